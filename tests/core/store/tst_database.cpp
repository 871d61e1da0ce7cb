#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/menu_tree.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/temp_installation.h"

namespace {

// Child process mode: writes deposits in a loop until it is killed.
int runWriter(const QString& path)
{
    Database database(QStringLiteral("writer"));
    if (!database.open(path)) {
        return 1;
    }
    QSqlQuery query(database.connection());
    for (int i = 0;; ++i) {
        Transaction transaction(database.connection());
        query.prepare(
            QStringLiteral("INSERT INTO Deposit (SerialNO, MemberNO, Cash) VALUES (?, ?, ?)"));
        query.addBindValue(QStringLiteral("20140512093000"));
        query.addBindValue(QString::number(i));
        query.addBindValue(QStringLiteral("12.5"));
        query.exec();
        query.prepare(QStringLiteral("UPDATE UnitInfo SET UnitName = ?"));
        query.addBindValue(QString(QString(200, QLatin1Char('x')) + QString::number(i)));
        query.exec();
        transaction.commit();
        if (i == 50) {
            QFile ready(path + QStringLiteral(".ready"));
            ready.open(QIODevice::WriteOnly);
        }
    }
}

QStringList columnsOf(QSqlDatabase db, const QString& table)
{
    QStringList names;
    const QSqlRecord record = db.record(table);
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
    }
    return names;
}

}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void newDatabaseHasEveryTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("someColumns");
        const auto row = [](const char* table, QStringList columns) {
            QTest::newRow(table) << QString::fromLatin1(table) << columns;
        };
        row("CustomerInfo", {QStringLiteral("CardsName1"), QStringLiteral("pass1"),
                             QStringLiteral("Budget1"), QStringLiteral("MPhoto")});
        row("ConsumerRecord",
            {QStringLiteral("ID"), QStringLiteral("AddDatetime"), QStringLiteral("CreditCardPay")});
        row("Deposit", {QStringLiteral("querydate"), QStringLiteral("adddatetime")});
        row("CustomerReturn", {QStringLiteral("THDateTimt")});
        row("UnitInfo", {QStringLiteral("EManil")});
        row("IncomeAndExpenseItemsYearReport",
            {QStringLiteral("Months"), QStringLiteral("Income")});
        row("AttendanceSet", {QStringLiteral("StaffName"), QStringLiteral("Penalties")});
        row("PointsAdd", {QStringLiteral("TID")});
    }

    void newDatabaseHasEveryTable()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, someColumns);
        TempInstallation home;
        QVERIFY(home.isValid());
        const QStringList columns = columnsOf(home.db(), table);
        for (const QString& column : someColumns) {
            QVERIFY2(columns.contains(column), qPrintable(table + QLatin1Char('.') + column));
        }
    }

    void seedRows()
    {
        TempInstallation home;
        QVERIFY(home.isValid());
        QCOMPARE(
            home.scalar(QStringLiteral("SELECT DeptName FROM AdminInfo WHERE UserName = 'admin'"))
                .toString(),
            QStringLiteral("超级用户"));
        QCOMPARE(home.scalar(QStringLiteral("SELECT EmployeeName FROM AdminInfo")).toString(),
                 QStringLiteral("岚拓"));
        QVERIFY(home.scalar(QStringLiteral("SELECT PW FROM AdminInfo")).isNull());
        QCOMPARE(home.scalar(QStringLiteral(
                                 "SELECT ProType FROM ProductType WHERE ID = 1 AND ParentID = 0"))
                     .toString(),
                 QStringLiteral("全部类别"));
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM UnitInfo")).toInt(), 1);
        for (const char16_t* category : {u"计量单位", u"入库方式", u"出库方式", u"部门设置",
                                         u"职务设置", u"班次设置", u"收支项目"}) {
            QCOMPARE(
                home.scalar(QStringLiteral("SELECT COUNT(*) FROM MeasurementType WHERE MTypes = ?"),
                            {QString::fromUtf16(category)})
                    .toInt(),
                1);
            QVERIFY(home.scalar(QStringLiteral(
                                    "SELECT COUNT(*) FROM UnitOfMeasurement WHERE MTypes = ?"),
                                {QString::fromUtf16(category)})
                        .toInt() > 0);
        }
        for (const char16_t* entry :
             {u"采购入库", u"客户退货", u"销售出库", u"盘损出库", u"供应商退货"}) {
            QCOMPARE(home.scalar(QStringLiteral(
                                     "SELECT COUNT(*) FROM UnitOfMeasurement WHERE Units = ?"),
                                 {QString::fromUtf16(entry)})
                         .toInt(),
                     1);
        }
        // Every group × every caption of the rights tree, enabled.
        const QStringList captions =
            MenuTree::fromFile(home.context().installation().menuPath()).entryCaptions();
        QVERIFY(captions.contains(QStringLiteral("会员发卡")));
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM UserRights WHERE Rights = '1'"))
                     .toInt(),
                 3 * captions.size());
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM UserRights WHERE UserGroups = ?"),
                             {QStringLiteral("收银员")})
                     .toInt(),
                 captions.size());
    }

    void installationTagIsMadeOnceAndKept()
    {
        TempInstallation home;
        const QString tag = home.context().database().installationTag();
        QCOMPARE(tag.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(tag).hasMatch());
        QCOMPARE(home.context().database().installationTag(), tag);

        Database reopened(QStringLiteral("again"));
        QVERIFY(reopened.open(home.context().installation().databasePath()));
        QCOMPARE(reopened.installationTag(), tag);
    }

    void refusesFilesOfOtherKinds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("foreignSqlite");
        QTest::newRow("text file")
            << QByteArray("this is not a database at all, just text\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("another program's database") << QByteArray() << true;
    }

    void refusesFilesOfOtherKinds()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, foreignSqlite);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SoftBase.mdb"));
        if (foreignSqlite) {
            Database other(QStringLiteral("other"));
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        Database database;
        QVERIFY(!database.open(path));
        QVERIFY(!database.errorString().isEmpty());
        QVERIFY(!database.isOpen());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);  // left as it was
    }

    void refusesANewerSchema()
    {
        TempInstallation home;
        QSqlQuery(home.db()).exec(QStringLiteral("UPDATE SchemaVersion SET Version = 99"));
        Database database(QStringLiteral("newer"));
        QVERIFY(!database.open(home.context().installation().databasePath()));
    }

    void transactionRollsBackUnlessCommitted()
    {
        TempInstallation home;
        {
            Transaction transaction(home.db());
            QVERIFY(transaction.isActive());
            QSqlQuery(home.db()).exec(
                QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('1')"));
        }
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM Deposit")).toInt(), 0);
        {
            Transaction transaction(home.db());
            QSqlQuery(home.db()).exec(
                QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('1')"));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM Deposit")).toInt(), 1);
    }

    void boundValuesAndDatePeriods()
    {
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(
            QStringLiteral("INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES (?, ?, ?)"));
        const QList<QStringList> rows = {
            {QStringLiteral("O'Brien"), QStringLiteral("10"), QStringLiteral("2014/04/30")},
            {QStringLiteral("O'Brien"), QStringLiteral("12.5"), QStringLiteral("2014/05/01")},
            {QStringLiteral("2"), QStringLiteral("-30"), QStringLiteral("2014/05/01")},
            {QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("2014/05/02")}};
        for (const QStringList& row : rows) {
            for (const QString& value : row) {
                insert.addBindValue(value);
            }
            QVERIFY(insert.exec());
        }
        // A one-day period holds the whole day, both ends inclusive.
        QCOMPARE(home.scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM Deposit WHERE querydate BETWEEN ? AND ?"),
                             {QStringLiteral("2014/05/01"), QStringLiteral("2014/05/01")})
                     .toInt(),
                 2);
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM Deposit WHERE MemberNO = ?"),
                             {QStringLiteral("O'Brien")})
                     .toInt(),
                 2);
        // Decimal texts compare as numbers.
        QCOMPARE(
            home.scalar(QStringLiteral("SELECT COUNT(*) FROM Deposit WHERE Cash <= 0")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("SELECT COUNT(*) FROM Deposit WHERE Cash > 9")).toInt(),
                 2);
    }

    void backupIsAConsistentCopyWhileOpen()
    {
        TempInstallation home;
        QSqlQuery(home.db()).exec(QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('1')"));
        const QString target = home.root() + QStringLiteral("/copy.bak");
        QFile stale(target);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old backup");
        stale.close();
        QVERIFY2(home.context().database().backupTo(target),
                 qPrintable(home.context().database().errorString()));
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.open(target));
        QVERIFY(copy.check());
        QCOMPARE(QSqlQuery(copy.connection()).exec(QStringLiteral("SELECT 1 FROM Deposit")), true);
        QSqlQuery count(copy.connection());
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM Deposit")) && count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }

    void backupIntoMissingFolderFails()
    {
        TempInstallation home;
        QVERIFY(!home.context().database().backupTo(home.root() + QStringLiteral("/none/x.bak")));
        QVERIFY(!home.context().database().errorString().isEmpty());
    }

    void killedWriterLeavesASoundDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SoftBase.mdb"));
        {
            Database create(QStringLiteral("create"));
            QVERIFY(create.open(path));
        }
        for (int round = 0; round < 3; ++round) {
            QFile::remove(path + QStringLiteral(".ready"));
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--writer"), path});
            QVERIFY(writer.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path + QStringLiteral(".ready")), 20000);
            QTest::qWait(30 * (round + 1));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            Database check(QStringLiteral("check"));
            QVERIFY2(check.open(path), qPrintable(check.errorString()));
            QVERIFY2(check.check(), qPrintable(check.errorString()));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database.moc"
