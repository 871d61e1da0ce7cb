#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/shell/single_instance.h"
#include "core/store/installation.h"

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

// A shop made by `corvantis-cli init`, two members with a deposit each.
// Every look at the file opens its own connection: a restore replaces the
// file under any connection kept open.
class Shop {
public:
    Shop()
    {
        m_home = m_dir.filePath(u"shop"_s);
        m_valid = run({u"init"_s}).code == 0 &&
                  exec({u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M1'), ('M2')"_s,
                        u"INSERT INTO Deposit (SerialNO, MemberNO, querydate) VALUES "
                        "('D1', 'M1', '2014/01/05'), ('D2', 'M2', '2014/02/05')"_s});
    }

    bool isValid() const { return m_valid; }
    QString home() const { return m_home; }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    Run run(QStringList arguments)
    {
        arguments << u"--home"_s << m_home;
        QProcess process;
        process.start(QStringLiteral(CORVANTIS_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    bool exec(const QStringList& statements)
    {
        bool ok = true;
        withConnection([&](QSqlDatabase db) {
            QSqlQuery query(db);
            for (const QString& sql : statements) {
                ok = ok && query.exec(sql);
            }
        });
        return ok;
    }

    QString value(const QString& sql)
    {
        QString result = u"<none>"_s;
        withConnection([&](QSqlDatabase db) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next()) {
                result = query.value(0).toString();
            }
        });
        return result;
    }

    QString members()
    {
        return value(
            u"SELECT group_concat(CardsName1, ' ') FROM (SELECT CardsName1 FROM CustomerInfo ORDER BY 1)"_s);
    }
    QString deposits()
    {
        return value(
            u"SELECT group_concat(SerialNO, ' ') FROM (SELECT SerialNO FROM Deposit ORDER BY 1)"_s);
    }

private:
    template <typename F>
    void withConnection(F use)
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(Installation(m_home).databasePath());
            if (db.open()) {
                use(db);
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_dir;
    QString m_home;
    bool m_valid = false;
};

}  // namespace

class TestMaintenanceCommand : public QObject {
    Q_OBJECT

private slots:
    void badArgumentsDoNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("member without --yes") << QStringList{u"clear"_s, u"--member"_s, u"M1"_s};
        QTest::newRow("period without --yes")
            << QStringList{u"clear"_s, u"--from"_s, u"2014/01/01"_s, u"--to"_s, u"2014/12/31"_s};
        QTest::newRow("period and member")
            << QStringList{u"clear"_s,      u"--member"_s, u"M1"_s,         u"--from"_s,
                           u"2014/01/01"_s, u"--to"_s,     u"2014/12/31"_s, u"--yes"_s};
        QTest::newRow("period without end")
            << QStringList{u"clear"_s, u"--from"_s, u"2014/01/01"_s, u"--yes"_s};
        QTest::newRow("not a date") << QStringList{u"clear"_s, u"--from"_s,     u"2014/13/01"_s,
                                                   u"--to"_s,  u"2014/12/31"_s, u"--yes"_s};
        QTest::newRow("initialise without --yes") << QStringList{u"initialise"_s};
        QTest::newRow("restore without file") << QStringList{u"restore"_s};
        QTest::newRow("compact with argument") << QStringList{u"compact"_s, u"now"_s};
    }
    void badArgumentsDoNothing()
    {
        QFETCH(QStringList, arguments);
        Shop shop;
        QVERIFY(shop.isValid());
        const Run run = shop.run(arguments);
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(u"usage:"_s));
        QCOMPARE(shop.members(), u"M1 M2"_s);
        QCOMPARE(shop.deposits(), u"D1 D2"_s);
    }

    void clearing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("deposits");
        QTest::newRow("member, typed in small letters")
            << QStringList{u"clear"_s, u"--member"_s, u"m1"_s, u"--yes"_s} << 0
            << u"数据清空成功!"_s << u"M2"_s << u"D2"_s;
        QTest::newRow("quotes clear nothing else")
            << QStringList{u"clear"_s, u"--member"_s, u"X'OR'1'='1"_s, u"--yes"_s} << 0
            << u"数据清空成功!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("empty member number")
            << QStringList{u"clear"_s, u"--member"_s, u""_s, u"--yes"_s} << 1
            << u"会员编号不允许为空!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("January") << QStringList{u"clear"_s, u"--from"_s,     u"2014/01/01"_s,
                                                u"--to"_s,  u"2014-01-31"_s, u"--yes"_s}
                                 << 0 << u"数据清空成功!"_s << u"M1 M2"_s << u"D2"_s;
        QTest::newRow("start after end")
            << QStringList{u"clear"_s, u"--from"_s,     u"2014/02/01"_s,
                           u"--to"_s,  u"2014/01/01"_s, u"--yes"_s}
            << 1 << u"对不起, 开始日期不能晚于结束日期, 请重新选择!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("initialise") << QStringList{u"initialise"_s, u"--yes"_s} << 0
                                    << u"数据库初始化成功!"_s << QString() << QString();
        QTest::newRow("initialise as another user")
            << QStringList{u"initialise"_s, u"--yes"_s, u"--operator"_s, u"wang"_s} << 1
            << u"对不起, 只有\"Admin\"用户有此数据库初始化权限!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("compact") << QStringList{u"compact"_s} << 0 << u"数据库压缩/修复成功!"_s
                                 << u"M1 M2"_s << u"D1 D2"_s;
    }
    void clearing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, firstLine);
        QFETCH(QString, members);
        QFETCH(QString, deposits);
        Shop shop;
        QVERIFY(shop.isValid());
        const Run run = shop.run(arguments);
        QCOMPARE(run.code, code);
        QCOMPARE((code == 0 ? run.out : run.err).section(u'\n', 0, 0), firstLine);
        QCOMPARE(shop.members(), members);
        QCOMPARE(shop.deposits(), deposits);
    }

    void clearingNamesWhatWent()
    {
        Shop shop;
        QVERIFY(shop.isValid());
        const Run run = shop.run({u"clear"_s, u"--member"_s, u"M1"_s, u"--yes"_s});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 17);
        QVERIFY(lines.contains(u"CustomerInfo\t1"_s));
        QVERIFY(lines.contains(u"Deposit\t1"_s));
        QVERIFY(lines.contains(u"Prepaid\t0"_s));
    }

    void restore()
    {
        Shop shop;
        QVERIFY(shop.isValid());
        const QString backup = shop.file(u"a.bak"_s);
        QCOMPARE(shop.run({u"backup"_s, u"--to"_s, backup}).code, 0);
        QVERIFY(shop.exec({u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s}));

        const Run run = shop.run({u"restore"_s, u"--from"_s, backup});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), u"成功恢复数据！"_s);
        QVERIFY(lines.value(1).startsWith(u"还原前备份\t"_s));
        const QString safety = lines.value(1).section(u'\t', 1);
        QCOMPARE(QFileInfo(safety).absolutePath(),
                 QFileInfo(Installation(shop.home()).defaultBackupFolder()).absoluteFilePath());
        QVERIFY(QFileInfo(safety).fileName().startsWith(u"BeforeRestore_"_s));
        QCOMPARE(shop.members(), u"M1 M2"_s);
        QCOMPARE(shop.run({u"check"_s}).code, 0);
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << u"text"_s << QString();
        QTest::newRow("desktop program running") << u"running"_s << u"会员卡务中心正在运行"_s;
    }
    void restoreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Shop shop;
        QVERIFY(shop.isValid());
        const QString file = shop.file(u"chosen.bak"_s);
        std::optional<SingleInstance> desktop;
        if (kind == u"text"_s) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("a shopping list\n");
        } else {
            QCOMPARE(shop.run({u"backup"_s, u"--to"_s, file}).code, 0);
            // As the desktop program holds it while it runs.
            desktop.emplace();
            QVERIFY(desktop->acquire());
        }
        QVERIFY(shop.exec({u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s}));

        const Run run = shop.run({u"restore"_s, u"--from"_s, file});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.startsWith(u"对不起, 恢复失败, 请检查后重试!\n"_s), qPrintable(run.err));
        QVERIFY(run.err.contains(reason));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(shop.members(), u"M1 M2 M3"_s);
        QVERIFY(QDir(Installation(shop.home()).defaultBackupFolder())
                    .entryList({u"BeforeRestore_*"_s}, QDir::Files)
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCommand)
#include "tst_maintenance_command.moc"
