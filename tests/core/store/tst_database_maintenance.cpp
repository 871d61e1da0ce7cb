/*
 * Tests the database maintenance service against a temporary installation, which runs on a local
 * SQLite file or, when TestServer is active, on a PostgreSQL server. Shop owns that installation.
 * It fills tables with rows whose required columns get values made from a counter, reads rows and
 * counts back, and builds a service with chosen operator rights and the installation's clock. Each
 * test slot seeds rows and runs one clearing, backup, compaction or restore. It then checks the
 * returned outcome or refusal and what the live database still holds. Backup files are read back
 * through rowsOf, and foreignBackup writes files in the same engine format from arbitrary
 * statements.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

#include "core/shell/sysconfig.h"
#include "core/store/auto_backup_setting.h"
#include "core/store/database_maintenance.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

namespace {

using Maintenance = DatabaseMaintenance;

// Each Shop has its own TempInstallation. The counter lives for the whole Shop, so generated
// values differ across every addRow call on it.
struct Shop {
    TempInstallation home;

    // Values bind by position in list order. A failed prepare or exec marks the test failed with
    // the driver's error and the SQL. The macro returns only from exec, so the calling slot keeps
    // running.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(home.db());
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text() + u' ' + sql));
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        QVERIFY2(query.exec(), qPrintable(query.lastError().text() + u' ' + sql));
    }
    // Unprepared, for BEGIN and the like (a server prepares no BEGIN).
    void raw(const QString& sql)
    {
        // Runs the text directly with no prepare step.
        QSqlQuery query(home.db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + u' ' + sql));
    }
    // Table and condition are pasted into the SQL and only the values are bound. For example,
    // count("X", "A = 'M2'") runs SELECT COUNT(*) FROM X WHERE A = 'M2', and an empty condition
    // counts the whole table.
    qint64 count(const QString& table, const QString& where = {}, const QVariantList& values = {})
    {
        return home
            .scalar(u"SELECT COUNT(*) FROM "_s + table +
                        (where.isEmpty() ? QString() : u" WHERE "_s + where),
                    values)
            .toLongLong();
    }
    // Unlike exec, a failing query gives an empty list instead of failing the test, so the
    // following QCOMPARE shows the mismatch.
    QStringList column(const QString& sql)
    {
        QStringList values;
        QSqlQuery query(home.db());
        if (query.exec(sql)) {
            while (query.next()) {
                values.append(query.value(0).toString());
            }
        }
        return values;
    }
    // One row with the given column set and every other NOT NULL column
    // given a value of its kind, unique by the counter.
    void addRow(const QString& table, const QString& column = {}, const QVariant& value = {})
    {
        // name, NOT NULL without a default (and not a key the store numbers), INTEGER
        QSqlQuery info(home.db());
        // On the server the table name is lowered because PostgreSQL folds unquoted identifiers to
        // lowercase. Identity columns are left out, like primary keys on SQLite, because the store
        // numbers them.
        if (TestServer::active()) {
            info.prepare(
                u"SELECT column_name, is_nullable = 'NO' AND column_default IS NULL "
                "AND is_identity = 'NO', data_type = 'bigint' FROM information_schema.columns "
                "WHERE table_schema = current_schema() AND table_name = lower(?) "
                "ORDER BY ordinal_position"_s);
            info.addBindValue(table);
            QVERIFY(info.exec());
        } else {
            QVERIFY(
                info.exec(u"SELECT name, \"notnull\" AND dflt_value IS NULL AND NOT pk, "
                          "type = 'INTEGER' FROM pragma_table_info('%1')"_s.arg(table)));
        }
        QStringList names;
        QVariantList values;
        while (info.next()) {
            const QString name = info.value(0).toString();
            // The requested column is matched case-insensitively because the server reports
            // lowercase names. It is skipped here so it is not filled twice, and optional columns
            // are skipped as well.
            if (name.compare(column, Qt::CaseInsensitive) == 0 || !info.value(1).toBool()) {
                continue;
            }
            names.append(name);
            // Each filled column advances the counter. If the first required column is an integer
            // and the next is text, a fresh Shop fills them with 1 and "X2".
            ++m_counter;
            // Integer columns (bigint on the server) get the bare number and all others get the
            // text form, so unique constraints on either kind hold.
            values.append(info.value(2).toBool() ? QVariant(qint64(m_counter))
                                                 : QVariant(u"X%1"_s.arg(m_counter)));
        }
        // The caller's column goes last, and its value binds after the generated ones in the same
        // order.
        if (!column.isEmpty()) {
            names.append(column);
            values.append(value);
        }
        // This is reached when the table has no required column and no column was requested.
        if (names.isEmpty()) {
            exec(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table));
            return;
        }
        // One placeholder per name: names {A, B} give INSERT INTO T (A, B) VALUES (?, ?).
        exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                 table, names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s)),
             values);
    }
    // Builds a new service on each call from the installation's database, installation and clock.
    // Rights default to all, so only tests that pass fewer rights see refusals for missing rights.
    Maintenance service(OperatorRights rights = OperatorRights::all())
    {
        return Maintenance(home.context().database(), home.context().installation(), home.clock(),
                           std::move(rights));
    }
    QString backupFolder() { return home.context().installation().defaultBackupFolder(); }
    // Lists the files restore leaves in the default backup folder, which are named BeforeRestore_
    // followed by the timestamp.
    QStringList safetyCopies()
    {
        return QDir(backupFolder()).entryList({u"BeforeRestore_*"_s}, QDir::Files);
    }

private:
    // Shared by every addRow call on this Shop, starting at 0, so the first generated value is 1.
    int m_counter = 0;
};

// Returns the first column of every row as text. A failing query gives an empty list rather than a
// test failure.
QStringList rowsOfConnection(QSqlDatabase db, const QString& sql)
{
    QStringList values;
    QSqlQuery query(db);
    if (query.exec(sql)) {
        while (query.next()) {
            values.append(query.value(0).toString());
        }
    }
    return values;
}

// Waits up to 60 seconds. A timeout, a failure to start or a non-zero exit code logs the tool's
// standard error and returns false.
bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The rows a backup file holds: an SQLite file opened as it is, a pg_dump
// archive restored into a database of its own.
QStringList rowsOf(const QString& file, const QString& sql)
{
    // A fresh UUID names the connection so it cannot collide with the installation's own
    // connections.
    const QString name = QUuid::createUuid().toString();
    QStringList values;
    QString server;
    {
        QSqlDatabase db;
        if (TestServer::active()) {
            server = TestServer::newDatabase();
            if (!runTool(u"pg_restore"_s, {u"--no-owner"_s, u"--dbname="_s + server, file})) {
                TestServer::dropDatabase(server);
                // This marker matches no expected row list, so a failed pg_restore shows up as a
                // comparison failure with a clear value.
                return {u"<not restored>"_s};
            }
            db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
            db.setConnectOptions(server);
        } else {
            db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(file);
        }
        // If the file cannot be opened, values stays empty.
        if (db.open()) {
            values = rowsOfConnection(db, sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Only the server path created a database, so only that path drops one.
    if (!server.isEmpty()) {
        TestServer::dropDatabase(server);
    }
    return values;
}

// A backup of a database that is not one of ours: made of the statements,
// in the engine's own backup format.
void foreignBackup(const QString& file, const QStringList& statements)
{
    // On SQLite the statements run on the backup file itself. On the server they run in a fresh
    // database, which pg_dump then writes to the file in custom format.
    const QString name = QUuid::createUuid().toString();
    QString server;
    {
        QSqlDatabase db;
        if (TestServer::active()) {
            server = TestServer::newDatabase();
            db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
            db.setConnectOptions(server);
        } else {
            db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(file);
        }
        // A failing QVERIFY here returns from foreignBackup only, and the calling test is already
        // marked failed.
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& sql : statements) {
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        // The statement is finished before the connection closes.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!server.isEmpty()) {
        // The dump runs only after the connection is closed and removed.
        QVERIFY(runTool(u"pg_dump"_s,
                        {u"--format=custom"_s, u"--file="_s + file, u"--dbname="_s + server}));
        TestServer::dropDatabase(server);
    }
}

// One of the three clearings by its name in the tables below; `text` is the
// login user or the member number, the dates the period's.
Result<ClearOutcome> clearing(Maintenance& service, const QString& operation, const QString& text,
                              QDate from, QDate to)
{
    // Any operation name other than "initialise" or "member" falls through to period clearing. The
    // dates only matter there, and text only matters for the other two.
    if (operation == u"initialise"_s) {
        return service.initialise(text);
    }
    if (operation == u"member"_s) {
        return service.clearMember(text);
    }
    return service.clearPeriod(from, to);
}

}  // namespace

class TestDatabaseMaintenance : public QObject {
    Q_OBJECT

private slots:
    // The default start is three months before the given day, clamped to the end of a shorter
    // month. 31 May 2016 gives 29 Feb 2016, 31 May 2015 gives 28 Feb 2015, and 15 Jan 2014 crosses
    // the year to 15 Oct 2013.
    void startDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::newRow("same day") << QDate(2014, 5, 12) << QDate(2014, 2, 12);
        QTest::newRow("leap February") << QDate(2016, 5, 31) << QDate(2016, 2, 29);
        QTest::newRow("plain February") << QDate(2015, 5, 31) << QDate(2015, 2, 28);
        QTest::newRow("back over the year") << QDate(2014, 1, 15) << QDate(2013, 10, 15);
    }
    void startDate()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QCOMPARE(Maintenance::defaultStartDate(today), start);
    }

    // Every period table gets five rows. Three fall inside 1 to 31 January 2014, including a
    // last-day value with a time, and two sit on the days just outside.
    void periodClearingKeepsTheDaysAround()
    {
        Shop shop;
        const QStringList dates = {u"2013/12/31"_s, u"2014/01/01"_s, u"2014/01/31"_s,
                                   u"2014/02/01"_s, u"2014/01/31 23:59:59"_s};
        for (const ClearedTable& table : Maintenance::periodTables()) {
            for (const QString& date : dates) {
                // The date goes into the table's own date column as text in yyyy/MM/dd form. Other
                // required columns get counter values.
                shop.addRow(table.table, table.column, date);
            }
        }
        // Not a period table: its lines stay whatever their date.
        shop.addRow(u"CustomerReturnList"_s);
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M1"_s);

        // The test expects 16 entries in deleted, one per period table, and three rows from each:
        // 16 × 3 = 48.
        const Result<ClearOutcome> done =
            shop.service().clearPeriod(QDate(2014, 1, 1), QDate(2014, 1, 31));
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(done->message, u"数据清空成功!"_s);
        QCOMPARE(done->deleted.size(), 16);
        QCOMPARE(done->total(), 16 * 3);
        for (const ClearedTable& table : Maintenance::periodTables()) {
            // Only 31 December and 1 February remain, sorted as text.
            QCOMPARE(shop.column(u"SELECT %1 FROM %2 ORDER BY 1"_s.arg(table.column, table.table)),
                     QStringList({u"2013/12/31"_s, u"2014/02/01"_s}));
        }
        // These two tables are outside the period list, so each keeps its single row.
        QCOMPARE(shop.count(u"CustomerReturnList"_s), 1);
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);
    }

    // Without M1's CustomerInfo row, one table has nothing to delete, giving 15 instead of 16.
    // Surrounding blanks still match M1. A number full of quotes is bound as a plain value and
    // matches nothing.
    void memberClearing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("withInfoRow");
        QTest::addColumn<qint64>("deleted");
        QTest::newRow("member") << u"M1"_s << true << qint64(16);
        QTest::newRow("cancelled card's history") << u"M1"_s << false << qint64(15);
        QTest::newRow("blanks around") << u" M1 "_s << true << qint64(16);
        QTest::newRow("quotes are a value") << u"X'OR'1'='1"_s << true << qint64(0);
    }
    void memberClearing()
    {
        QFETCH(QString, number);
        QFETCH(bool, withInfoRow);
        QFETCH(qint64, deleted);
        Shop shop;
        for (const ClearedTable& table : Maintenance::memberTables()) {
            for (const QString& member : {u"M1"_s, u"M2"_s}) {
                // This leaves M1's customer row out for the cancelled-card case, while its other
                // history rows stay.
                if (table.table == u"CustomerInfo"_s && member == u"M1"_s && !withInfoRow) {
                    continue;
                }
                shop.addRow(table.table, table.column, member);
            }
        }
        // Sale and return lines name no member: they stay.
        shop.exec(
            u"INSERT INTO ConsumerRecordList (SerialNO, QueryDate) VALUES ('CP1', '2014/05/12')"_s);
        shop.exec(u"INSERT INTO CustomerReturnList (THCode, ProCode) VALUES ('TH1', 'P1')"_s);

        const Result<ClearOutcome> done = shop.service().clearMember(number);
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(done->message, u"数据清空成功!"_s);
        QCOMPARE(done->total(), deleted);
        // The list of cleared tables has 16 entries even when nothing matched.
        QCOMPARE(done->deleted.size(), 16);
        for (const ClearedTable& table : Maintenance::memberTables()) {
            QCOMPARE(shop.count(table.table, table.column + u" = 'M2'"_s), 1);
            // When the number matches nothing, every M1 row stays. In the cancelled-card case,
            // CustomerInfo never had M1, so 0 holds.
            QCOMPARE(shop.count(table.table, table.column + u" = 'M1'"_s), deleted ? 0 : 1);
        }
        QCOMPARE(shop.count(u"ConsumerRecordList"_s), 1);
        QCOMPARE(shop.count(u"CustomerReturnList"_s), 1);
    }

    // A refused clearing deletes nothing: a bad range, no member number, an
    // initialisation by anyone but admin.
    void refusedClearingsDeleteNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("timeoutMs");
        const QString badRange = Maintenance::StartAfterEndMessage;
        const QString noNumber = u"会员编号不允许为空!"_s;
        const QString notAdmin = u"对不起, 只有\"Admin\"用户有此数据库初始化权限!"_s;
        const int memberNo = int(Maintenance::Field::MemberNo);
        // An empty start date gives the same range message as start after end, but the focus moves
        // to the start field.
        QTest::newRow("period, start after end")
            << u"period"_s << QString() << QDate(2014, 2, 1) << QDate(2014, 1, 31) << badRange
            << int(Maintenance::Field::EndDate) << Refusal::Untimed;
        QTest::newRow("period, no start")
            << u"period"_s << QString() << QDate() << QDate(2014, 1, 31) << badRange
            << int(Maintenance::Field::StartDate) << Refusal::Untimed;
        QTest::newRow("member, empty") << u"member"_s << QString() << QDate() << QDate() << noNumber
                                       << memberNo << Refusal::Untimed;
        QTest::newRow("member, blanks") << u"member"_s << u"   "_s << QDate() << QDate() << noNumber
                                        << memberNo << Refusal::Untimed;
        QTest::newRow("initialise, manager") << u"initialise"_s << u"wang"_s << QDate() << QDate()
                                             << notAdmin << Refusal::NoField << 5000;
        QTest::newRow("initialise, capitalised") << u"initialise"_s << u"Admin"_s << QDate()
                                                 << QDate() << notAdmin << Refusal::NoField << 5000;
        QTest::newRow("initialise, nobody") << u"initialise"_s << QString() << QDate() << QDate()
                                            << notAdmin << Refusal::NoField << 5000;
    }
    void refusedClearingsDeleteNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(int, timeoutMs);
        Shop shop;
        // These rows sit in tables that any of the three clearings would empty, so a refusal that
        // still deleted would show up in the two counts at the end.
        shop.addRow(u"CustomerInfo"_s);
        shop.addRow(u"ConsumerRecord"_s, u"QueryDate"_s, u"2014/01/31"_s);
        shop.addRow(u"ConsumerRecord"_s, u"QueryDate"_s, u"2014/02/01"_s);
        Maintenance service = shop.service();
        const Result<ClearOutcome> done = clearing(service, operation, text, from, to);
        QVERIFY(done.isRefused());
        QCOMPARE(done.refusal().message, message);
        QCOMPARE(done.refusal().focus, focus);
        QCOMPARE(done.refusal().timeoutMs, timeoutMs);
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);
        QCOMPARE(shop.count(u"ConsumerRecord"_s), 2);
    }

    void initialisationClearsOnlyItsTables()
    {
        Shop shop;
        // The tag is read before clearing so it can be compared afterwards.
        const QString tag = shop.home.context().database().installationTag();
        for (const QString& table : Maintenance::initialisationTables()) {
            shop.addRow(table);
        }
        const QStringList untouched = {u"AdminInfo"_s,
                                       u"UserRights"_s,
                                       u"MembershipLevel"_s,
                                       u"DepositMethod"_s,
                                       u"RechargeWay"_s,
                                       u"ProductType"_s,
                                       u"MeasurementType"_s,
                                       u"UnitOfMeasurement"_s,
                                       u"AttendanceSet"_s,
                                       u"ConsumerTempTable"_s,
                                       u"AttendanceDetailsTemp"_s,
                                       u"MonthlySalaryTemp"_s,
                                       u"SalesYearList"_s,
                                       u"TimeSalesYearList"_s,
                                       u"IncomeAndExpenseItemsYearReport"_s,
                                       u"PointsAdd"_s};
        // Counts are taken after adding a row, not assumed to be 1, since these tables may already
        // hold rows from the fresh installation.
        QHash<QString, qint64> before;
        for (const QString& table : untouched) {
            shop.addRow(table);
            before.insert(table, shop.count(table));
        }

        // Expects one deleted entry per initialisation table, every such table empty, and every
        // untouched table at its earlier count.
        const Result<ClearOutcome> done = shop.service().initialise(u"admin"_s);
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(done->message, u"数据库初始化成功!"_s);
        QCOMPARE(done->deleted.size(), Maintenance::initialisationTables().size());
        for (const QString& table : Maintenance::initialisationTables()) {
            QVERIFY2(shop.count(table) == 0, qPrintable(table));
        }
        for (const QString& table : untouched) {
            QVERIFY2(shop.count(table) == before.value(table), qPrintable(table));
        }
        // The installation tag and schema version survive initialisation unchanged.
        QCOMPARE(shop.home.context().database().installationTag(), tag);
        QCOMPARE(shop.home.context().database().schemaVersion(), Database::CurrentSchemaVersion);
    }

    // Every clearing is all or nothing: a statement that fails late undoes
    // the deletes before it.
    void failureClearsNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stoppedTable");
        QTest::addColumn<QString>("message");
        QTest::newRow("initialisation, staff") << u"initialise"_s << u"admin"_s << u"StaffInfo"_s
                                               << Maintenance::InitialiseFailedMessage;
        QTest::newRow("member, last table")
            << u"member"_s << u"M1"_s << u"Prepaid"_s << Maintenance::ClearFailedMessage;
        QTest::newRow("period, last table")
            << u"period"_s << QString() << u"RewardsAndPunishmentList"_s
            << Maintenance::ClearFailedMessage;
    }
    // The injected failure stops DELETE on one table only. Each operation reaches that table after
    // deleting from others, and the counts show those earlier deletes were undone.
    void failureClearsNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, stoppedTable);
        QFETCH(QString, message);
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M1"_s);
        shop.addRow(u"ConsumerRecord"_s, u"MemberCode"_s, u"M1"_s);
        // This moves the record into January 2014, so period clearing would delete it too.
        shop.exec(u"UPDATE ConsumerRecord SET QueryDate = '2014/01/05'"_s);
        shop.addRow(u"StaffInfo"_s);
        shop.addRow(u"Prepaid"_s, u"MemberNo1"_s, u"M1"_s);
        shop.addRow(u"RewardsAndPunishmentList"_s, u"AddDate"_s, u"2014/01/05"_s);
        QVERIFY(injectFailure(shop.home.db(), u"stop"_s, u"DELETE"_s, stoppedTable));

        Maintenance service = shop.service();
        const Result<ClearOutcome> done =
            clearing(service, operation, text, QDate(2014, 1, 1), QDate(2014, 1, 31));
        // A failing statement is an error, not a refusal. Its message starts with the operation's
        // failure text and includes the name of the injected failure.
        QVERIFY(done.isError());
        QVERIFY2(done.refusal().message.startsWith(message), qPrintable(done.refusal().message));
        QVERIFY(done.refusal().message.contains(u"stop"_s));
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);
        QCOMPARE(shop.count(u"ConsumerRecord"_s), 1);
        QCOMPARE(shop.count(stoppedTable), 1);
        // Nothing left open: the next operation runs.
        QVERIFY(removeFailure(shop.home.db(), u"stop"_s, stoppedTable));
        QVERIFY(service.clearMember(u"M1"_s));
        QCOMPARE(shop.count(u"CustomerInfo"_s), 0);
    }

    void everyOperationNeedsTheRight()
    {
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M1"_s);
        // With no rights, every operation returns the same refusal message before touching data or
        // files.
        Maintenance service = shop.service(OperatorRights::none());
        const QString noRight = u"当前用户无此权限!"_s;
        QCOMPARE(service.clearMember(u"M1"_s).refusal().message, noRight);
        QCOMPARE(service.clearPeriod(QDate(2014, 1, 1), QDate(2014, 1, 2)).refusal().message,
                 noRight);
        QCOMPARE(service.initialise(u"admin"_s).refusal().message, noRight);
        QCOMPARE(service.compact().refusal().message, noRight);
        QCOMPARE(service.backup(shop.home.root() + u"/x.bak"_s).refusal().message, noRight);
        QCOMPARE(service.restore(shop.home.root() + u"/x.bak"_s).refusal().message, noRight);
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);
        QVERIFY(!QFile::exists(shop.home.root() + u"/x.bak"_s));
    }

    // The suffix is appended even when the name already ends in it, and an empty name stays empty.
    void backupAppendsItsSuffix()
    {
        QCOMPARE(Maintenance::backupFileFor(u"/tmp/a.bak"_s), u"/tmp/a.bak.bak"_s);
        QCOMPARE(Maintenance::backupFileFor(u"/tmp/a"_s), u"/tmp/a.bak"_s);
        QCOMPARE(Maintenance::backupFileFor(QString()), QString());

        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M1"_s);
        // A file already exists at the target, and the backup replaces it: rowsOf then reads the
        // member row, not the stray bytes.
        const QString file = Maintenance::backupFileFor(shop.home.root() + u"/a.bak"_s);
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file in the way");
        old.close();
        const Result<QString> done = shop.service().backup(file);
        QVERIFY(done);
        QCOMPARE(*done, u"数据库备份成功！"_s);
        QCOMPARE(rowsOf(file, u"SELECT CardsName1 FROM CustomerInfo"_s), QStringList{u"M1"_s});

        if (TestServer::active()) {
            return;  // no live file on a server
        }
        // The live file is never its own backup.
        const QString live = shop.home.context().database().filePath();
        // Backing up onto the live file is a refusal, while an unusable target directory is an
        // error. Both messages share the same prefix.
        const Result<QString> onto = shop.service().backup(live);
        QVERIFY(onto.isRefused());
        QVERIFY(onto.refusal().message.startsWith(u"对不起, 数据库备份失败, 请检查后重试！"_s));
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);

        const Result<QString> nowhere =
            shop.service().backup(shop.home.root() + u"/no/such/dir/b.bak"_s);
        QVERIFY(nowhere.isError());
        QVERIFY(nowhere.refusal().message.startsWith(u"对不起, 数据库备份失败, 请检查后重试！"_s));
    }

    void compactionKeepsTheData()
    {
        Shop shop;
        {
            // One transaction keeps the 300 inserts together. Deleting all but M7 afterwards
            // leaves space for compaction to reclaim.
            Transaction transaction(shop.home.db());
            for (int i = 0; i < 300; ++i) {
                shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M%1"_s.arg(i));
            }
            QVERIFY(transaction.commit());
        }
        shop.exec(u"DELETE FROM CustomerInfo WHERE CardsName1 <> 'M7'"_s);
        const Result<QString> done = shop.service().compact();
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(*done, u"数据库压缩/修复成功!"_s);
        QCOMPARE(shop.column(u"SELECT CardsName1 FROM CustomerInfo"_s), QStringList{u"M7"_s});
        // check() confirms the compacted database is still sound, not just readable.
        QVERIFY(shop.home.context().database().check());
    }

    void compactionFailureIsReported()
    {
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"M1"_s);
        // VACUUM cannot run inside an open transaction (on either engine).
        shop.raw(u"BEGIN"_s);
        const Result<QString> done = shop.service().compact();
        QVERIFY(done.isError());
        QVERIFY(done.refusal().message.startsWith(u"对不起, 数据库压缩/修复失败!"_s));
        // Rolling back ends the transaction, and the row inserted before it stays.
        shop.raw(u"ROLLBACK"_s);
        QCOMPARE(shop.count(u"CustomerInfo"_s), 1);
    }

    // Each kind prepares a file that restore must refuse. For "missing", no file is written at
    // all.
    void restoreRefusesWhatIsNotOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << u"text"_s;
        QTest::newRow("foreign SQLite file") << u"foreign"_s;
        QTest::newRow("other SQLite file with a version table") << u"versioned"_s;
        QTest::newRow("newer schema") << u"newer"_s;
        QTest::newRow("truncated backup") << u"truncated"_s;
        QTest::newRow("missing file") << u"missing"_s;
        QTest::newRow("single-till backup on a server") << u"single-till"_s;
    }
    void restoreRefusesWhatIsNotOurs()
    {
        QFETCH(QString, kind);
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"LIVE"_s);
        const QString file = shop.home.root() + u"/chosen.bak"_s;
        if (kind == u"text"_s) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // Text that only looks like a database header, repeated so the file is not tiny.
            text.write(QByteArray("SQLite format 3? no, a shopping list\n").repeated(200));
        } else if (kind == u"foreign"_s) {
            foreignBackup(
                file, {u"CREATE TABLE Notes (Text TEXT)"_s, u"INSERT INTO Notes VALUES ('x')"_s});
        } else if (kind == u"versioned"_s) {
            // Has a version table but none of the store's tables.
            foreignBackup(file, {u"CREATE TABLE SchemaVersion (Version INTEGER)"_s,
                                 u"INSERT INTO SchemaVersion VALUES (1)"_s});
        } else if (kind == u"newer"_s) {
            // The backup records version 99, and the live database goes back to the current
            // version straight after, so only the file is newer.
            shop.exec(u"UPDATE SchemaVersion SET Version = 99"_s);
            QVERIFY(shop.service().backup(file));
            shop.exec(u"UPDATE SchemaVersion SET Version = ?"_s, {Database::CurrentSchemaVersion});
        } else if (kind == u"single-till"_s) {
            if (!TestServer::active()) {
                // A plain SQLite database file, which a server restore does not accept.
                QSKIP("a server's restore takes only pg_dump archives");
            }
            Database single(u"single-till"_s);
            QVERIFY(single.open(file, Database::CreateIfMissing));
        } else if (kind == u"truncated"_s) {
            {
                Transaction transaction(shop.home.db());
                // 400 rows make the backup large enough that cutting it in half loses real
                // content.
                for (int i = 0; i < 400; ++i) {
                    shop.addRow(u"ConsumerRecord"_s, u"MemberCode"_s, u"LIVE"_s);
                }
                QVERIFY(transaction.commit());
            }
            QVERIFY(shop.service().backup(file));
            QFile backup(file);
            QVERIFY(backup.resize(backup.size() / 2));
        }
        // The live path is used below to check that no ".restoring" file was left behind.
        const QString live = shop.home.context().database().filePath();

        const Result<RestoreOutcome> done = shop.service().restore(file);
        QVERIFY(done.isRefused());
        QVERIFY2(done.refusal().message.startsWith(u"对不起, 恢复失败, 请检查后重试!\n"_s),
                 qPrintable(done.refusal().message));
        QCOMPARE(done.refusal().focus, int(Maintenance::Field::RestorePath));
        // After any refusal, the live database stays open with its own row, no safety copy and no
        // temporary file, and it still accepts writes.
        QVERIFY(shop.home.context().database().isOpen());
        QCOMPARE(shop.column(u"SELECT CardsName1 FROM CustomerInfo"_s), QStringList{u"LIVE"_s});
        QVERIFY(shop.safetyCopies().isEmpty());
        QVERIFY(!QFile::exists(live + u".restoring"_s));
        // The live file still takes writes.
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"AFTER"_s);
    }

    // The live log holds rows the backup lacks, and a reader keeps the log
    // from being folded into the file: none of them may reach the restored
    // file, and the safety copy keeps them.
    void restoreReplacesEvenUnfoldedRows()
    {
        if (TestServer::active()) {
            QSKIP("SQLite's write-ahead log; the server's restore is one transaction");
        }
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"OLD"_s);
        const QString backup = shop.home.root() + u"/a.bak"_s;
        QVERIFY(shop.service().backup(backup));
        const QString live = shop.home.context().database().filePath();

        const QString readerName = u"reader"_s;
        {
            // A second connection on the live file holds a read transaction open, so the
            // write-ahead log cannot be folded into the file while it lasts.
            QSqlDatabase reader = QSqlDatabase::addDatabase(u"QSQLITE"_s, readerName);
            reader.setDatabaseName(live);
            QVERIFY(reader.open());
            QSqlQuery read(reader);
            QVERIFY(read.exec(u"BEGIN"_s));
            QVERIFY(read.exec(u"SELECT COUNT(*) FROM CustomerInfo"_s));
            QVERIFY(read.next());

            // Automatic checkpoints are off, so NEW1 and NEW2 stay in the -wal file, as the size
            // check confirms.
            shop.exec(u"PRAGMA wal_autocheckpoint=0"_s);
            shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"NEW1"_s);
            shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"NEW2"_s);
            QVERIFY(QFileInfo(live + u"-wal"_s).size() > 0);

            // A fixed clock makes the safety copy's name predictable: 2014-05-12 10:11:12 gives
            // BeforeRestore_20140512101112.bak.
            shop.home.clock().set(QDateTime(QDate(2014, 5, 12), QTime(10, 11, 12)));
            const Result<RestoreOutcome> done = shop.service().restore(backup);
            QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
            QCOMPARE(done->message, u"成功恢复数据！"_s);
            QCOMPARE(done->safetyCopy,
                     QDir(shop.backupFolder()).filePath(u"BeforeRestore_20140512101112.bak"_s));
            // The reader's transaction ends before its connection is removed outside the block.
            QVERIFY(read.exec(u"ROLLBACK"_s));
        }
        QSqlDatabase::removeDatabase(readerName);

        QVERIFY(shop.home.context().database().isOpen());
        QCOMPARE(shop.column(u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s),
                 QStringList{u"OLD"_s});
        QVERIFY(shop.home.context().database().check());
        const QString safety =
            QDir(shop.backupFolder()).filePath(u"BeforeRestore_20140512101112.bak"_s);
        // The safety copy holds the rows that lived only in the log, so the copy was taken with
        // them included.
        QCOMPARE(rowsOf(safety, u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s),
                 QStringList({u"NEW1"_s, u"NEW2"_s, u"OLD"_s}));
        QVERIFY(!QFile::exists(live + u".restoring"_s));
    }

    // The chosen file passes the checks but cannot be brought up to date
    // once in place: the live file as it was comes back, its newest rows too.
    void failureAfterClosingReopensTheOldFile()
    {
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"OLD"_s);
        const QString backup = shop.home.root() + u"/stuck.bak"_s;
        // A version behind, with a trigger that refuses the version update.
        shop.exec(u"UPDATE SchemaVersion SET Version = ?"_s, {Database::CurrentSchemaVersion - 1});
        QVERIFY(injectFailure(shop.home.db(), u"stuck"_s, u"UPDATE"_s, u"SchemaVersion"_s));
        QVERIFY(shop.service().backup(backup));
        // The trigger and the version change are undone on the live database only. The backup
        // keeps both.
        QVERIFY(removeFailure(shop.home.db(), u"stuck"_s, u"SchemaVersion"_s));
        shop.exec(u"UPDATE SchemaVersion SET Version = ?"_s, {Database::CurrentSchemaVersion});
        if (!TestServer::active()) {
            // On SQLite the NEW row stays in the write-ahead log, so reopening the old file must
            // bring back unfolded rows too.
            shop.exec(u"PRAGMA wal_autocheckpoint=0"_s);
        }
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"NEW"_s);
        const QString tag = shop.home.context().database().installationTag();

        const Result<RestoreOutcome> done = shop.service().restore(backup);
        QVERIFY(done.isError());
        QVERIFY2(done.refusal().message.startsWith(u"对不起, 恢复失败, 请检查后重试!\n"_s),
                 qPrintable(done.refusal().message));
        QVERIFY(shop.home.context().database().isOpen());
        QCOMPARE(shop.column(u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s),
                 QStringList({u"NEW"_s, u"OLD"_s}));
        // The reopened database is the old live one: same tag, both rows, and it passes check().
        QCOMPARE(shop.home.context().database().installationTag(), tag);
        QVERIFY(shop.home.context().database().check());
    }

    // On a server the other tills stay connected: after the restore they
    // read the restored rows, and new rows number on past the restored ones.
    void restoreOnTheServerReachesEveryTill()
    {
        if (!TestServer::active()) {
            QSKIP("several tills share only a server");
        }
        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"OLD"_s);
        shop.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) VALUES ('CP1', 'OLD')"_s);
        const QString backup = shop.home.root() + u"/a.bak"_s;
        QVERIFY(shop.service().backup(backup));
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"NEW"_s);
        shop.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) VALUES ('CP2', 'NEW')"_s);

        // A second connection, like another till, opened with the live database's connection info
        // before the restore.
        Database till(u"other-till"_s);
        QVERIFY(till.openServer(shop.home.context().database().connInfo()));
        const auto members = [&] {
            return rowsOfConnection(till.connection(),
                                    u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s);
        };
        QCOMPARE(members(), QStringList({u"NEW"_s, u"OLD"_s}));

        const Result<RestoreOutcome> done = shop.service().restore(backup);
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        // The other till sees the restored rows without reconnecting.
        QCOMPARE(members(), QStringList{u"OLD"_s});
        QCOMPARE(rowsOf(done->safetyCopy, u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s),
                 QStringList({u"NEW"_s, u"OLD"_s}));
        QSqlQuery insert(till.connection());
        QVERIFY2(insert.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) "
                             "VALUES ('CP2', 'OTHER') RETURNING ID"_s) &&
                     insert.next(),
                 qPrintable(insert.lastError().text()));
        // The backup held only CP1 with ID 1, while the live table had reached 2 before the
        // restore. An ID of 2 shows numbering continues from the restored rows, not from the
        // sequence value before the restore.
        QCOMPARE(insert.value(0).toLongLong(), 2);
        QVERIFY(shop.home.context().database().check());
    }

    void restoredFileKeepsItsInstallationTag()
    {
        Shop other;
        other.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"THEIRS"_s);
        const QString theirTag = other.home.context().database().installationTag();
        const QString backup = other.home.root() + u"/theirs.bak"_s;
        QVERIFY(other.service().backup(backup));

        Shop shop;
        shop.addRow(u"CustomerInfo"_s, u"CardsName1"_s, u"OURS"_s);
        const QString ourTag = shop.home.context().database().installationTag();
        QVERIFY(ourTag != theirTag);
        const Result<RestoreOutcome> first = shop.service().restore(backup);
        QVERIFY2(first, qPrintable(first ? QString() : first.refusal().message));
        // The restored database takes the backup's tag, not the tag of the installation it
        // replaced.
        QCOMPARE(first->installationTag, theirTag);
        QCOMPARE(shop.home.context().database().installationTag(), theirTag);
        QCOMPARE(shop.column(u"SELECT CardsName1 FROM CustomerInfo"_s), QStringList{u"THEIRS"_s});

        // A second restore in the same second keeps the first safety copy.
        const Result<RestoreOutcome> second = shop.service().restore(backup);
        // The clock is not moved between the two restores, yet the second safety copy gets a
        // different name, so the first is not overwritten.
        QVERIFY(second);
        QVERIFY(second->safetyCopy != first->safetyCopy);
        QCOMPARE(shop.safetyCopies().size(), 2);
        QCOMPARE(rowsOf(first->safetyCopy, u"SELECT CardsName1 FROM CustomerInfo"_s),
                 QStringList{u"OURS"_s});
    }

    // "-" means the key is left out. A missing setting and the old "D:" path both show as enabled
    // with the default folder. Switched off with an empty path shows the default folder but
    // disabled. Only a real folder shows as given.
    void autoBackupShowsWhatExitDoes_data()
    {
        QTest::addColumn<QString>("autoBackup");  // "-": missing
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("defaultFolder");
        QTest::newRow("fresh installation") << u"-"_s << u"-"_s << true << true;
        QTest::newRow("old default D:") << u"1"_s << u"D:"_s << true << true;
        QTest::newRow("switched off") << u"0"_s << u""_s << false << true;
        QTest::newRow("own folder") << u"1"_s << u"/srv/backups"_s << true << false;
    }
    void autoBackupShowsWhatExitDoes()
    {
        QFETCH(QString, autoBackup);
        QFETCH(QString, path);
        QFETCH(bool, enabled);
        QFETCH(bool, defaultFolder);
        Shop shop;
        using namespace SysconfigKeys::BasicConfiguration;
        {
            Sysconfig config = shop.home.context().sysconfig();
            QVERIFY(config.remove(AutoBackup));
            QVERIFY(config.remove(AutoBackupPath));
        }
        if (autoBackup != u"-"_s) {
            shop.home.setConfig(AutoBackup, autoBackup);
        }
        if (path != u"-"_s) {
            shop.home.setConfig(AutoBackupPath, path);
        }
        const Installation& installation = shop.home.context().installation();
        const AutoBackupSetting setting =
            AutoBackupSetting::read(shop.home.context().sysconfig(), installation);
        QCOMPARE(setting.enabled, enabled);
        // The default folder is shown with native separators, and a chosen folder is shown exactly
        // as stored.
        QCOMPARE(setting.folder, defaultFolder
                                     ? QDir::toNativeSeparators(installation.defaultBackupFolder())
                                     : path);

        // Saved back as shown, the exit reads the same.
        Sysconfig config = shop.home.context().sysconfig();
        QVERIFY(AutoBackupSetting::save(config, installation, setting));
        const Sysconfig again = shop.home.context().sysconfig();
        QCOMPARE(again.readBool(AutoBackup, !enabled), enabled);
        QCOMPARE(again.readString(AutoBackupPath), defaultFolder ? QString() : path);
    }
};

// Runs the slots with a core application object only, since no GUI is needed.
QTEST_GUILESS_MAIN(TestDatabaseMaintenance)
#include "tst_database_maintenance.moc"
