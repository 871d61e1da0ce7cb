/*
 * Tests the store's database layer against either an SQLite file or, when TestServer::active() is
 * true, a PostgreSQL server database. The areas covered are the schema of a new database, nested
 * Transaction behaviour and write locking, splitting SQL scripts into statements, migration steps
 * and upgrades from older schema versions, seed rows, the installation tag, refusing files it
 * should not open, bound values, backups, and surviving a killed writer. Most slots build a
 * TempInstallation and query it through home.db() or home.scalar(). Upgrade tests build an
 * OlderDatabase from the built-in migration steps up to a chosen version, then reopen it through
 * Database so the remaining steps run. The catalog helpers map both backends to one form,
 * lower-case "table.column" with SQLite type names, so the same expectations serve both. main()
 * either runs the test suite or, given "--writer <path>", becomes the child process that the crash
 * test kills.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/database_settings.h"
#include "core/shell/menu_tree.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "core/store/migration_step.h"
#include "core/store/money.h"
#include "core/store/sql_engine.h"
#include "core/store/sql_script.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

namespace {

// Child process mode: writes deposits in a loop until it is killed.
int runWriter(const QString& path)
{
    // Opened without CreateIfMissing, so a missing file makes open() fail. The child then exits
    // with 1, which the parent's running-state check turns into a test failure.
    Database database(u"writer"_s);
    if (!database.open(path)) {
        return 1;
    }
    // One query object is re-prepared on every pass. Each pass therefore binds exactly three
    // values for the insert and one for the update.
    QSqlQuery query(database.connection());
    // The loop has no exit. The process only ends when the parent kills it, so no return follows
    // the loop.
    for (int i = 0;; ++i) {
        // Each pass puts the insert and the update in one transaction. After a kill, a pass is
        // either fully present or fully absent.
        Transaction transaction(database.connection());
        query.prepare(u"INSERT INTO Deposit (SerialNO, MemberNO, Cash) VALUES (?, ?, ?)"_s);
        query.addBindValue(u"20140512093000"_s);
        query.addBindValue(QString::number(i));
        // 12.5 goes through Money::toColumn. The crash test's check SUM(Cash = 1250) shows it is
        // stored as 1250 fen in an INTEGER column.
        query.addBindValue(*Money::toColumn(*Decimal::parse(u"12.5")));
        query.exec();
        query.prepare(u"UPDATE UnitInfo SET UnitName = ?"_s);
        // Rewrites the UnitInfo row with 200 'x' characters plus the counter. Each commit
        // therefore touches a second table with a longer value, giving a kill more pages to
        // interrupt.
        query.addBindValue(QString(QString(200, QLatin1Char('x')) + QString::number(i)));
        query.exec();
        transaction.commit();
        // The marker file is created after the commit of pass 50, so at least 51 deposits (i =
        // 0..50) are committed before the parent starts its kill timer.
        if (i == 50) {
            QFile ready(path + u".ready"_s);
            // Opening for writing creates the empty marker. The QFile closes it when it leaves the
            // block.
            ready.open(QIODevice::WriteOnly);
        }
    }
}

// Dereferences the parse result without checking. It is only called with literal amounts that
// parse.
Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The data model, table by table: every column with its kind. Money is
// INTEGER fen; points, counts and quantities INTEGER; the discount factor its
// decimal text; dates, times and the rest TEXT; the member photo a BLOB.
struct TableColumns {
    // Table name as written in the expected schema. It is lower-cased only when compared.
    QString table;
    // Comma-and-space separated "name kind" pairs. The kind must be one of text, money, integer,
    // factor or picture; newDatabaseHasTheWholeDataModel rejects anything else.
    QString columns;
};

// Built once, on first call, as a function-local static. Every test gets a reference to the same
// list.
const QList<TableColumns>& dataModel()
{
    static const QList<TableColumns> model = {
        {u"CustomerInfo"_s,
         u"CardsName1 text, pass1 text, CardsType1 text, Levels text, CName1 text, "
         u"sex1 text, Birthday1 text, IDNumber1 text, TEL1 text, Email1 text, "
         u"Add1 text, Balance money, Budget1 integer, Discount factor, "
         u"Points1 integer, ActivationDate1 text, Validity1 text, Operator1 text, "
         u"Description1 text, MPhoto picture"_s},
        {u"MembershipLevel"_s, u"ID integer, CardCode text, MLevel text, Discount factor"_s},
        {u"Deposit"_s,
         u"SerialNO text, MemberNO text, Cash money, AmountCash money, "
         u"Points integer, Operator text, querydate text, adddatetime text, TillName text"_s},
        {u"DepositMethod"_s, u"Moneys money, Account money"_s},
        {u"Prepaid"_s,
         u"SerialNO1 text, MemberNo1 text, RechargeWay1 text, Times1 integer, "
         u"Amounts1 money, Points1 integer, Operator text, QueryDate text, "
         u"datetimes1 text, TillName text"_s},
        {u"RechargeWay"_s, u"ID integer, Amounts1 money, Times1 integer, Notes1 text"_s},
        {u"ConsumerTempTable"_s,
         u"TillName text, ProCode text, ProName text, Barcode text, MeasurementUnit text, "
         u"Qs integer, UnitPrice money"_s},
        {u"ConsumerRecord"_s,
         u"ID integer, SerialNO text, MemberCode text, MemberName text, "
         u"SumMoney money, FavorableMoney money, PaidMoney money, Points integer, "
         u"CashPay money, MCardPay money, CreditCardPay money, Cashier text, "
         u"QueryDate text, AddDatetime text, TillName text"_s},
        {u"ConsumerRecordList"_s,
         u"SerialNO text, ProCode text, ProName text, Barcode text, "
         u"MeasurementUnit text, Qs integer, UnitPrice money, QueryDate text"_s},
        {u"ConsumerTimeRecord"_s,
         u"SerialNO text, CardName1 text, MemberName text, CardType text, "
         u"CTimes integer, Operator1 text, QueryDate text, AddDateTime text, TillName text"_s},
        {u"MemberAddAndDelRecords"_s,
         u"CardNO text, Behavior text, Operator text, ADDDate text, Datetimes text"_s},
        {u"ChangingCardRecord"_s,
         u"OriginalCard text, NewCard text, Operator text, QueryDate text, "
         u"SETDate text"_s},
        {u"MembershipInfoSetList"_s,
         u"MemberNO text, MemberName text, CardType text, MemberLevel text, "
         u"operator text, QueryDate text, SetDate text"_s},
        {u"MembershipRenewalList"_s,
         u"MemberNO text, MemberName text, CardType text, MemberLevel text, "
         u"Renewal integer, ValidDate text, operator text, QueryDate text, "
         u"SetDate text"_s},
        {u"PointCashback"_s,
         u"MemberTID text, Behavior text, HowPoint text, CashBack text, "
         u"Operator text, SerialNO text, QueryDate text, DateTimes text, TillName text"_s},
        {u"PointProSet"_s,
         u"PID text, PName text, Quantity integer, Points integer, Explanation text"_s},
        {u"Including"_s,
         u"SerialNo text, ShiftName text, StartTime text, EndTime text, "
         u"TCMoney money, TMoney money, TTMoney money, TimeConsumer integer, "
         u"TimePrepaid integer, GetPoint integer, CPoint integer, CashIncome money, "
         u"CreditCIncome money, operator text, Notes text, QueryDate text, TillName text"_s},
        {u"PointSetRecord"_s, u"TID text, OperatorTime text"_s},
        {u"PointsAdd"_s, u"TID text"_s},
        {u"ProductInfo"_s,
         u"ProCode text, ProName text, PinyinCode text, Barcode text, ProType text, "
         u"Inventory integer, MeasurementUnit text, Cost money, Price money, "
         u"MemberPrice money, Notes text"_s},
        {u"ProductType"_s, u"ID integer, ParentID integer, ProType text"_s},
        {u"Suppliers"_s,
         u"SupplierCode text, VendorName text, Contacts text, Phone text, Fax text, "
         u"Mailbox text, SupplierAdd text, BankName text, BankBranch text, "
         u"AccountName text, BankAccount text, Notes text"_s},
        {u"CommodityWarehousing"_s,
         u"ID integer, RKCode text, RKMode text, RKTate text, Notes text, "
         u"Audit text, Buyers text, PurchaseMoney money"_s},
        {u"CommodityWarehousingList"_s,
         u"RKCode text, ProCode text, ProName text, ProType text, "
         u"MeasurementUnit text, Inventory integer, Cost money, VendorName text, "
         u"ProductionDate text"_s},
        {u"CommodityOutOfLibrary"_s,
         u"ID integer, RKCode text, RKMode text, RKTate text, Notes text, "
         u"Audit text, Buyers text, PurchaseMoney money"_s},
        {u"CommodityOutOfLibraryList"_s,
         u"RKCode text, ProCode text, ProName text, ProType text, "
         u"MeasurementUnit text, Inventory integer, Cost money, VendorName text, "
         u"ProductionDate text"_s},
        {u"CustomerReturn"_s,
         u"ID integer, THCode text, MCode text, CName text, RefundAmount money, "
         u"THdate text, THDateTimt text, Audit text, Operator text, Notes text"_s},
        {u"CustomerReturnList"_s,
         u"THCode text, ProCode text, ProName text, ProType text, "
         u"MeasurementUnit text, Inventory integer, Cost money"_s},
        {u"MeasurementType"_s, u"ID integer, ParentID integer, MTypes text"_s},
        {u"UnitOfMeasurement"_s, u"MTypes text, Units text"_s},
        {u"StaffInfo"_s,
         u"StaffID text, StaffName text, DeptName text, Duties text, Sex text, "
         u"BDate text, UID text, Phone text, CAdd text, Salary money, "
         u"InductionDate text, ExitDate text, Status text, Notes text"_s},
        {u"AttendanceSet"_s, u"StaffName text, StartTime text, EndTime text, Penalties money"_s},
        {u"AttendanceDetails"_s,
         u"SNOCODE text, SCode text, SName text, Shifts text, GoWork text, "
         u"AfterWork text, Status text, KPDate text"_s},
        {u"AttendanceDetailsTemp"_s,
         u"SNOCODE text, SCode text, SName text, Shifts text, GoWork text, "
         u"AfterWork text, Status text, EndMoment text"_s},
        {u"RewardsAndPunishmentList"_s,
         u"SCode text, SName text, Penalties text, Moneys money, Status text, "
         u"AddDate text, Operator text"_s},
        {u"MonthlySalary"_s,
         u"StaffName text, YearMonth text, Salary money, Reward money, Punish money, "
         u"ActualPay money, Dates text"_s},
        {u"MonthlySalaryTemp"_s,
         u"StaffName text, YearMonth text, Salary money, Reward money, Punish money, "
         u"Dates text, TillName text"_s},
        {u"DetailsOfRewardAndPunishment"_s, u"QueryDate text"_s},
        {u"IncomeAndExpenseItems"_s,
         u"ItemName text, IEType text, DoingThing text, Moneys money, AddDate text, "
         u"Operator text"_s},
        {u"MemberBirthdayReminder"_s,
         u"CardsName1 text, CName1 text, Levels text, CardsType1 text, sex1 text, "
         u"Birthday1 text, TEL1 text, Email1 text, Add1 text, ActivationDate1 text, "
         u"Validity1 text, TillName text"_s},
        {u"MemberConsumerRanking"_s,
         u"MemberCode text, MemberName text, PaidMoney money, TillName text"_s},
        {u"DepositRanking"_s, u"MemberNO text, MemberName text, Cash money, TillName text"_s},
        {u"ProductSaleRanking"_s,
         u"ProCode text, ProName text, MeasurementUnit text, Qs integer, "
         u"Aggregate money, TillName text"_s},
        {u"SalesYearList"_s,
         u"Months text, MemberDeposit money, MemberTDeposit money, TimeMoney money, "
         u"MConsumerMoney money, ConsumerMoney money, TillName text"_s},
        {u"TimeSalesYearList"_s,
         u"Months text, MemberPTime integer, MemberCTime integer, CTime integer, "
         u"TillName text"_s},
        {u"IncomeAndExpenseItemsYearReport"_s,
         u"Months text, Income money, Expense money, TillName text"_s},
        {u"AdminInfo"_s, u"UserName text, PW text, DeptName text, EmployeeName text"_s},
        {u"UserRights"_s, u"UserGroups text, MenuCaptions text, Rights text"_s},
        {u"UnitInfo"_s, u"UnitName text, Address text, Manager text, Tel text, EManil text"_s},
        {u"InstallationTag"_s, u"SDID text"_s},
        {u"SchemaVersion"_s, u"Version integer"_s},
        {u"HistoryGap"_s, u"MemberNO text, FromDate text, ToDate text, SetDate text"_s},
    };
    return model;
}

// Turns a model kind into the SQLite type name that schemaColumns reports. For example "money" and
// "integer" give INTEGER, "picture" gives BLOB, and "factor" falls through to TEXT.
QString typeOfKind(const QString& kind)
{
    if (kind == u"money" || kind == u"integer") {
        return u"INTEGER"_s;
    }
    if (kind == u"picture") {
        return u"BLOB"_s;
    }
    return u"TEXT"_s;  // text, dates and the discount factor
}

// Counts through the installation's own connection. Inside an open transaction it therefore also
// sees that connection's uncommitted rows.
int depositCount(TempInstallation& home)
{
    return home.scalar(u"SELECT COUNT(*) FROM Deposit"_s).toInt();
}

// Only MemberNO is bound; every other Deposit column takes its default. It returns the exec result
// so callers can assert that the write went through.
bool insertDeposit(QSqlDatabase db, const QString& memberNo)
{
    QSqlQuery query(db);
    query.prepare(u"INSERT INTO Deposit (MemberNO) VALUES (?)"_s);
    query.addBindValue(memberNo);
    return query.exec();
}

// Every column of the open database as "table.column TYPE", lower case, in
// SQLite's type names; the server's extra rowid column is left out.
QStringList schemaColumns(QSqlDatabase db)
{
    QStringList columns;
    QSqlQuery query(db);
    // On the server, information_schema data types are renamed to SQLite's names (bigint to
    // INTEGER, bytea to BLOB, text to TEXT), so one expected list fits both backends. Any other
    // type passes through unchanged.
    if (SqlDialect::isPostgres(db)) {
        query.exec(
            u"SELECT table_name, column_name, CASE data_type WHEN 'bigint' THEN 'INTEGER' "
            "WHEN 'bytea' THEN 'BLOB' WHEN 'text' THEN 'TEXT' ELSE data_type END "
            "FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND column_name <> 'rowid'"_s);
    } else {
        query.exec(
            u"SELECT m.name, c.name, c.type FROM sqlite_master m, pragma_table_info(m.name) c "
            "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"_s);
    }
    while (query.next()) {
        // Only "table.column" is lower-cased; the type keeps its case. For example, Deposit's Cash
        // column becomes "deposit.cash INTEGER".
        columns.append((query.value(0).toString() + u'.' + query.value(1).toString()).toLower() +
                       u' ' + query.value(2).toString());
    }
    return columns;
}

// The names of the indexes, lower case; with `uniqueOnly` only the unique ones.
QStringList indexNames(QSqlDatabase db, bool uniqueOnly = false)
{
    QSqlQuery query(db);
    if (SqlDialect::isPostgres(db)) {
        // The LIKE pattern becomes 'CREATE UNIQUE %' for unique-only, or '%' for all. The server's
        // stored index definition is matched that way.
        query.exec(
            u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
            "AND indexdef LIKE '%1'"_s.arg(uniqueOnly ? u"CREATE UNIQUE %"_s : u"%"_s));
    } else {
        // Indexes SQLite makes for UNIQUE or PRIMARY KEY constraints have no sql text. COALESCE
        // treats them as unique, so they are listed in both modes.
        query.exec(
            u"SELECT lower(name) FROM sqlite_master WHERE type = 'index' "
            "AND COALESCE(sql, 'UNIQUE') LIKE '%1'"_s.arg(uniqueOnly ? u"%UNIQUE%"_s : u"%"_s));
    }
    QStringList names;
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    return names;
}

bool tableExists(QSqlDatabase db, const QString& table)
{
    QSqlQuery query(db);
    // The server branch lower-cases the bound name, e.g. "Half" is looked up as "half". SQLite
    // compares the name exactly as given.
    query.prepare(SqlDialect::isPostgres(db)
                      ? u"SELECT 1 FROM information_schema.tables "
                        "WHERE table_schema = current_schema() AND table_name = lower(?)"_s
                      : u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    query.addBindValue(table);
    // True only when the query ran and returned at least one row.
    return query.exec() && query.next();
}

// The installation's database opened once more, as the program opens it.
bool reopen(TempInstallation& home, Database& database)
{
    // Goes through the installation's database settings, read from its sysconfig. The reopened
    // connection takes the same path the program would.
    return DatabaseSettings::read(home.context().sysconfig())
        .open(database, home.context().installation());
}

// A database of an older version, as a shop still has it: made by the
// program's own steps up to `version` only, then opened by the program.
class OlderDatabase {
public:
    // Each instance gets its own connection name ("older-1", "older-2", …) from the shared
    // counter. m_raw is constructed with that name and later migrates the connection this
    // constructor registers under it.
    explicit OlderDatabase(int version)
        : m_name(u"older-"_s + QString::number(++s_count)), m_raw(m_name)
    {
        // Keeps only the built-in steps whose version is at most the one asked for. For example,
        // OlderDatabase(3) runs steps 1 to 3 and none later.
        QList<MigrationStep> steps = MigrationStep::builtIn();
        steps.removeIf([version](const MigrationStep& step) { return step.version > version; });
        {
            // The QSqlDatabase handle lives only in this block. Afterwards the registered
            // connection is reached through m_raw.
            QSqlDatabase db;
            if (TestServer::active()) {
                // The connection info is kept in m_connInfo. A non-empty value is what later
                // selects the server branches of upgrade() and the destructor.
                m_connInfo = TestServer::newDatabase();
                db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
                db.setConnectOptions(m_connInfo);
            } else {
                db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
                db.setDatabaseName(m_dir.filePath(u"SoftBase.mdb"_s));
            }
            if (!db.open()) {
                qWarning("%s", qPrintable(db.lastError().text()));
                // Returns with m_valid still false, so the test's isValid() check fails.
                return;
            }
            // The result is not checked.
            QSqlQuery(db).exec(u"SET client_min_messages = warning"_s);
        }
        // Valid only if every chosen step ran and the recorded version is exactly the one asked
        // for. The test then really starts from that older schema.
        m_valid = m_raw.migrate(steps) && m_raw.schemaVersion() == version;
        if (!m_valid) {
            qWarning("%s", qPrintable(m_raw.errorString()));
        }
    }
    ~OlderDatabase()
    {
        // The connection is closed before the server database is dropped.
        m_raw.close();
        if (!m_connInfo.isEmpty()) {
            TestServer::dropDatabase(m_connInfo);
        }
    }

    bool isValid() const { return m_valid; }
    QSqlDatabase db() const { return m_raw.connection(); }
    // Closes the old connection and opens the database as the program does,
    // which brings it up to date.
    bool upgrade(Database& database)
    {
        m_raw.close();
        // For a file, Database::open runs on the same path the raw connection used; for the server
        // it uses the kept connection info. Either way the program's open brings the schema up to
        // date.
        return m_connInfo.isEmpty() ? database.open(m_dir.filePath(u"SoftBase.mdb"_s))
                                    : database.openServer(m_connInfo);
    }

private:
    // Shared by all instances, so connection names never repeat within one test run.
    static inline int s_count = 0;
    // Declared before m_raw so it is already initialised when m_raw is constructed from it.
    QString m_name;
    // Declared before m_raw, so it is destroyed after m_raw. The database file is closed before
    // the temporary folder is removed.
    QTemporaryDir m_dir;
    QString m_connInfo;
    Database m_raw;
    // Stays false if the connection fails to open or the migration falls short.
    bool m_valid = false;
};

}  // namespace

// Each slot builds its own installation or database, so slots do not depend on each other's data.
// Where SQLite and the server differ, a slot branches on TestServer::active().
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Builds the expected "table.column TYPE" list from dataModel() and compares it with the live
    // schema in both directions. Both a missing column and an extra one therefore fail, each named
    // in the message.
    void newDatabaseHasTheWholeDataModel()
    {
        TempInstallation home;
        QVERIFY(home.isValid());
        const QStringList kinds = {u"text"_s, u"money"_s, u"integer"_s, u"factor"_s, u"picture"_s};
        QStringList expected;
        for (const TableColumns& table : dataModel()) {
            for (const QString& column : table.columns.split(u", "_s)) {
                const QStringList parts = column.split(u' ');
                // A column written without a kind, or with an unknown kind, fails here with the
                // column text as the message.
                QVERIFY2(parts.size() == 2 && kinds.contains(parts.at(1)), qPrintable(column));
                expected.append((table.table + u'.' + parts.at(0)).toLower() + u' ' +
                                typeOfKind(parts.at(1)));
            }
        }
        const QStringList actual = schemaColumns(home.db());
        for (const QString& column : std::as_const(expected)) {
            QVERIFY2(actual.contains(column), qPrintable(u"missing: "_s + column));
        }
        for (const QString& column : std::as_const(actual)) {
            QVERIFY2(expected.contains(column), qPrintable(u"not in the data model: "_s + column));
        }
        // The two contains() loops cannot see a duplicated entry; comparing the sizes catches it.
        QCOMPARE(actual.size(), expected.size());
    }

    void newRowsStartAtZeroAndWholeFactor()
    {
        TempInstallation home;
        QSqlQuery query(home.db());
        // Only the key column is given, so every other value comes from the column defaults.
        QVERIFY(query.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('1001')"_s));
        QVERIFY(query.exec(u"INSERT INTO MembershipLevel (CardCode) VALUES ('01')"_s));
        // The sum of the three numeric defaults is 0 only if each of them is 0.
        QCOMPARE(home.scalar(u"SELECT Balance + Points1 + Budget1 FROM CustomerInfo"_s).toInt(), 0);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM CustomerInfo WHERE Balance = 0 AND "
                             "Points1 = 0 AND Budget1 = 0 AND Discount = '1'"_s)
                     .toInt(),
                 1);
        // typeof() exists only in SQLite. On the server the declared column types already fix the
        // storage type.
        if (!TestServer::active()) {
            // Stored as numbers, not texts that read as numbers.
            QCOMPARE(home.scalar(u"SELECT typeof(Balance) || ' ' || typeof(Points1) || ' ' || "
                                 "typeof(Budget1) || ' ' || typeof(Discount) FROM CustomerInfo"_s)
                         .toString(),
                     u"integer integer integer text"_s);
        }
        QCOMPARE(home.scalar(u"SELECT Discount FROM MembershipLevel"_s).toString(), u"1"_s);
        // The discount factor is stored as decimal text, so '0.85' comes back unchanged rather
        // than as a float.
        QVERIFY(query.exec(u"UPDATE CustomerInfo SET Discount = '0.85'"_s));
        QCOMPARE(home.scalar(u"SELECT Discount FROM CustomerInfo"_s).toString(), u"0.85"_s);
    }

    // A Transaction that goes out of scope without commit() rolls back. A second commit() on the
    // same object returns false.
    void transactionRollsBackUnlessCommitted()
    {
        TempInstallation home;
        {
            Transaction transaction(home.db());
            QVERIFY(transaction.isActive());
            // No outer transaction exists on this connection, so this one is the outermost.
            QVERIFY(!transaction.isJoined());
            QVERIFY(insertDeposit(home.db(), u"1"_s));
        }
        QCOMPARE(depositCount(home), 0);
        {
            Transaction transaction(home.db());
            QVERIFY(insertDeposit(home.db(), u"1"_s));
            QVERIFY(transaction.commit());
            QVERIFY(!transaction.commit());  // once only
        }
        QCOMPARE(depositCount(home), 1);
    }

    void innerTransactionsJoinTheOuter()
    {
        TempInstallation home;
        // A second connection to the same installation. It only ever sees committed rows.
        Database reader(u"reader"_s);
        QVERIFY(reopen(home, reader));
        // Returns -1 when the count query fails, so a failure cannot pass for an empty table.
        const auto committed = [&] {
            QSqlQuery count(reader.connection());
            return count.exec(u"SELECT COUNT(*) FROM Deposit"_s) && count.next()
                       ? count.value(0).toInt()
                       : -1;
        };
        {
            Transaction outer(home.db());
            QVERIFY(insertDeposit(home.db(), u"1"_s));
            {
                Transaction inner(home.db());
                QVERIFY(inner.isActive());
                // A Transaction opened while another is active on the same connection joins it
                // instead of starting its own.
                QVERIFY(inner.isJoined());
                QVERIFY(insertDeposit(home.db(), u"2"_s));
                QVERIFY(inner.commit());
            }
            // The inner commit committed nothing: others see no row yet.
            QCOMPARE(committed(), 0);
            // The writing connection sees both of its own uncommitted rows, while the reader above
            // saw none.
            QCOMPARE(depositCount(home), 2);
            QVERIFY(outer.commit());
        }
        // The reader sees both rows only once the outermost transaction commits.
        QCOMPARE(committed(), 2);
    }

    // The two ways a joined transaction can fail: it is dropped without commit(), or rollback() is
    // called.
    void innerFailureRollsTheOperationBack_data()
    {
        QTest::addColumn<bool>("explicitRollback");
        QTest::newRow("inner ended without commit") << false;
        QTest::newRow("inner rolled back") << true;
    }

    // Either failure marks the whole operation failed. Later joined transactions and the outer one
    // then refuse to commit, and the rows written before and inside the inner one are gone.
    void innerFailureRollsTheOperationBack()
    {
        QFETCH(bool, explicitRollback);
        TempInstallation home;
        {
            Transaction outer(home.db());
            QVERIFY(insertDeposit(home.db(), u"1"_s));
            {
                Transaction inner(home.db());
                QVERIFY(insertDeposit(home.db(), u"2"_s));
                if (explicitRollback) {
                    inner.rollback();
                    // After rollback() the inner object is no longer active, though the outer one
                    // still exists.
                    QVERIFY(!inner.isActive());
                }
            }
            {
                // A later step of the same operation learns it has failed.
                Transaction later(home.db());
                QVERIFY(later.isJoined());
                QVERIFY(!later.commit());
            }
            // The outer commit fails because a joined part failed, and it reports why through
            // errorString().
            QVERIFY(!outer.commit());
            QVERIFY(!outer.errorString().isEmpty());
        }
        // Rows "1" and "2" are both gone, although the outer transaction wrote row "1" itself and
        // never failed.
        QCOMPARE(depositCount(home), 0);
        // The next operation starts afresh.
        {
            Transaction next(home.db());
            // The failed state ended with the outer transaction, so this one is the outermost
            // again and can commit.
            QVERIFY(!next.isJoined());
            QVERIFY(insertDeposit(home.db(), u"3"_s));
            QVERIFY(next.commit());
        }
        QCOMPARE(depositCount(home), 1);
    }

    void writersBeginImmediate()
    {
        TempInstallation home;
        // The server has no SQLite-style write lock. Transactions take an advisory lock instead,
        // counted from a second connection.
        if (TestServer::active()) {
            // The shop's write lock is held from the first statement to the end.
            Database other(u"other-till"_s);
            QVERIFY(reopen(home, other));
            // Counts granted advisory locks in the current database only. Returns -1 if the query
            // fails.
            const auto locksHeld = [&] {
                QSqlQuery locks(other.connection());
                return locks.exec(
                           u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' "
                           "AND granted AND database = (SELECT oid FROM pg_database "
                           "WHERE datname = current_database())"_s) &&
                               locks.next()
                           ? locks.value(0).toInt()
                           : -1;
            };
            QCOMPARE(locksHeld(), 0);
            {
                Transaction transaction(home.db());
                QCOMPARE(depositCount(home), 0);
                // The lock is held once the transaction's first statement, a read, has run.
                QCOMPARE(locksHeld(), 1);
                Transaction inner(home.db());
                // A joined inner transaction takes no second lock.
                QCOMPARE(locksHeld(), 1);
                QVERIFY(insertDeposit(home.db(), u"1"_s));
                QVERIFY(inner.commit());
                QVERIFY(transaction.commit());
            }
            // Ending the outermost transaction releases the lock.
            QCOMPARE(locksHeld(), 0);
            QCOMPARE(depositCount(home), 1);
            return;
        }
        const QString name = u"other-writer"_s;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            other.setDatabaseName(home.context().installation().databasePath());
            // A busy timeout of 0 makes a lock conflict fail at once with a "locked" error instead
            // of waiting.
            other.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
            QVERIFY(other.open());
            QSqlQuery otherQuery(other);

            // Control: a deferred BEGIN holds no lock, so another writer gets in.
            QVERIFY(QSqlQuery(home.db()).exec(u"BEGIN"_s));
            QVERIFY(otherQuery.exec(u"BEGIN IMMEDIATE"_s));
            QVERIFY(otherQuery.exec(u"ROLLBACK"_s));
            QVERIFY(QSqlQuery(home.db()).exec(u"ROLLBACK"_s));

            {
                Transaction transaction(home.db());
                QCOMPARE(depositCount(home), 0);  // read first, as operations do
                // The other writer is refused although this transaction has only read so far. The
                // transaction therefore holds the write lock from its start, unlike the plain
                // BEGIN above.
                QVERIFY(!otherQuery.exec(u"BEGIN IMMEDIATE"_s));
                QVERIFY2(otherQuery.lastError().text().contains(u"locked"_s),
                         qPrintable(otherQuery.lastError().text()));
                // Our write after the read never waits on a lock upgrade.
                QVERIFY(insertDeposit(home.db(), u"1"_s));
                QVERIFY(transaction.commit());
            }
            // After the commit the write lock is free again for the other connection.
            QVERIFY(otherQuery.exec(u"BEGIN IMMEDIATE"_s));
            QVERIFY(otherQuery.exec(u"ROLLBACK"_s));
            // The query is released and the connection closed before removeDatabase(), which Qt
            // expects once nothing still uses the connection.
            otherQuery = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(depositCount(home), 1);
    }

    void scriptStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Each statement keeps its terminating semicolon, and the whitespace between statements is
        // dropped.
        QTest::newRow("plain") << u"CREATE TABLE A (x TEXT);\nCREATE TABLE B (y TEXT);\n"_s
                               << QStringList{u"CREATE TABLE A (x TEXT);"_s,
                                              u"CREATE TABLE B (y TEXT);"_s};
        // Semicolons inside single quotes (including a doubled '' escape), double quotes and
        // square brackets do not end a statement.
        QTest::newRow("semicolons in quotes")
            << u"INSERT INTO A VALUES ('a;b', 'it''s;');\nSELECT \"c;\", [d;];"_s
            << QStringList{u"INSERT INTO A VALUES ('a;b', 'it''s;');"_s, u"SELECT \"c;\", [d;];"_s};
        // A leading comment stays attached to the statement it precedes. Trailing comments and a
        // comment-only tail are dropped, semicolons in them included.
        QTest::newRow("semicolons in comments")
            << u"-- one; two\nCREATE TABLE A (x TEXT); /* three; */\n-- four;\n"_s
            << QStringList{u"-- one; two\nCREATE TABLE A (x TEXT);"_s};
        // A trigger's BEGIN … END body stays in one statement, although its inner statements end
        // in semicolons.
        QTest::newRow("trigger")
            << u"CREATE TRIGGER t AFTER INSERT ON A BEGIN\n  INSERT INTO B VALUES (1);\n"
               "  UPDATE B SET y = 2;\nEND;\nSELECT 1;"_s
            << QStringList{
                   u"CREATE TRIGGER t AFTER INSERT ON A BEGIN\n  INSERT INTO B VALUES "
                   "(1);\n  UPDATE B SET y = 2;\nEND;"_s,
                   u"SELECT 1;"_s};
        // Lower-case keywords are recognised. The CASE … END inside the trigger body does not
        // close the trigger early. A last statement without a semicolon is kept as written.
        QTest::newRow("case inside a temporary trigger")
            << u"create temp trigger t after insert on A begin select case when 1 then 2 end; "
               "select 3; end; select 4"_s
            << QStringList{
                   u"create temp trigger t after insert on A begin select case when 1 "
                   "then 2 end; select 3; end;"_s,
                   u"select 4"_s};
        // BEGIN followed by a semicolon is a statement of its own, not the start of a trigger
        // body.
        QTest::newRow("transaction statements")
            << u"BEGIN; SELECT 1; END;"_s << QStringList{u"BEGIN;"_s, u"SELECT 1;"_s, u"END;"_s};
        // A script of comments alone yields no statements at all.
        QTest::newRow("only comments") << u"-- nothing; here\n/* nor; here */\n"_s << QStringList{};
    }

    void scriptStatements()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(SqlScript::statements(script), statements);
    }

    void migrationStepsRunWhole()
    {
        TempInstallation home;
        Database& database = home.context().database();
        // The step's version is one above the current schema, so migrate() applies it. Its script
        // mixes a comment, a STRICT table, a semicolon inside a quoted value and an index.
        MigrationStep first{Database::CurrentSchemaVersion + 1,
                            u"-- A log of balance moves.\n"
                            "CREATE TABLE BalanceLog (CardsName1 TEXT, Change INTEGER, Kind TEXT) "
                            "STRICT;\n"
                            "INSERT INTO BalanceLog VALUES ('none', 0, 'a; b');\n"
                            "CREATE INDEX BalanceLog_CardsName1 ON BalanceLog (CardsName1);\n"_s};
        // The trigger syntax used here is SQLite's, so this part of the step is added only for a
        // file database.
        if (!TestServer::active()) {
            // A trigger body has statements of its own.
            first.script +=
                u"CREATE TRIGGER CustomerInfo_BalanceLog AFTER UPDATE OF Balance ON CustomerInfo\n"
                "BEGIN\n"
                "  INSERT INTO BalanceLog VALUES (new.CardsName1, new.Balance - old.Balance,\n"
                "    CASE WHEN new.Balance < old.Balance THEN 'out; down' ELSE 'in' END);\n"
                "  UPDATE CustomerInfo SET Description1 = 'moved' WHERE CardsName1 = "
                "new.CardsName1;\n"
                "END;\n"_s;
        }
        QVERIFY2(database.migrate({first}), qPrintable(database.errorString()));
        QCOMPARE(database.schemaVersion(), first.version);
        // 'a; b' came through whole, so the semicolon inside quotes did not split the INSERT.
        QCOMPARE(home.scalar(u"SELECT Kind FROM BalanceLog"_s).toString(), u"a; b"_s);
        if (!TestServer::active()) {
            QVERIFY(QSqlQuery(home.db()).exec(
                u"INSERT INTO CustomerInfo (CardsName1, Balance) VALUES ('1001', 500)"_s));
            // Moves 200 out of card 1001's Balance of 500. The trigger then logs 300 − 500 = −200
            // with the CASE kind 'out; down', and its second statement sets Description1.
            QVERIFY(ColumnMove(home.db(), u"CustomerInfo"_s, u"Balance"_s, u"CardsName1"_s)
                        .take(u"1001"_s, 200, Refusal::refused(u"不足"_s))
                        .ok());
            QCOMPARE(home.scalar(u"SELECT Change || ' ' || Kind FROM BalanceLog "
                                 "WHERE CardsName1 = '1001'"_s)
                         .toString(),
                     u"-200 out; down"_s);
            QCOMPARE(home.scalar(u"SELECT Description1 FROM CustomerInfo"_s).toString(),
                     u"moved"_s);
        }

        // A step that fails half-way leaves nothing of itself, its version unwritten.
        const MigrationStep failing{
            first.version + 1, u"CREATE TABLE Half (A TEXT);\nINSERT INTO Nowhere VALUES (1);\n"_s};
        // first is already applied and is skipped. failing runs and is undone as a whole: Half
        // disappears and the recorded version stays at first.version.
        QVERIFY(!database.migrate({first, failing}));
        QVERIFY(!database.errorString().isEmpty());
        QCOMPARE(database.schemaVersion(), first.version);
        QVERIFY(!tableExists(home.db(), u"Half"_s));
    }

    // A document holds one line per product; a database of the first
    // version gets the rule when it is opened.
    void oneLinePerProductFromVersion2_data()
    {
        // Each row names a document-line table and its document code column. The unique rule
        // covers code plus ProCode.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        QTest::newRow("stock-in") << u"CommodityWarehousingList"_s << u"RKCode"_s;
        QTest::newRow("stock-out") << u"CommodityOutOfLibraryList"_s << u"RKCode"_s;
        QTest::newRow("return") << u"CustomerReturnList"_s << u"THCode"_s;
    }
    void oneLinePerProductFromVersion2()
    {
        QFETCH(QString, table);
        QFETCH(QString, code);
        // Both values are bound, so the same lambda serves every table and every connection.
        const QString insert = u"INSERT INTO %1 (%2, ProCode) VALUES (?, ?)"_s.arg(table, code);
        const auto line = [&](QSqlDatabase db, const QString& document, const QString& product) {
            QSqlQuery query(db);
            query.prepare(insert);
            query.addBindValue(document);
            query.addBindValue(product);
            return query.exec();
        };
        {
            TempInstallation home;
            QVERIFY(line(home.db(), u"D1"_s, u"P1"_s));
            QVERIFY(line(home.db(), u"D1"_s, u"P2"_s));
            QVERIFY(line(home.db(), u"D2"_s, u"P1"_s));
            // On a current database the same document/product pair is refused the second time,
            // while D1/P2 and D2/P1 pass.
            QVERIFY(!line(home.db(), u"D1"_s, u"P1"_s));
        }

        OlderDatabase older(1);
        QVERIFY(older.isValid());
        QVERIFY(line(older.db(), u"D1"_s, u"P1"_s));
        QVERIFY(line(older.db(), u"D1"_s, u"P1"_s));  // what version 1 let through
        // Deletes the newest of the two D1/P1 rows, by highest rowid. The upgrade's unique index
        // can then be built over the remaining rows.
        QVERIFY(
            QSqlQuery(older.db())
                .exec(u"DELETE FROM %1 WHERE rowid = (SELECT MAX(rowid) FROM %1)"_s.arg(table)));
        // Added before the upgrade, so after the upgrade a second D2/P1 is refused while D2/P2
        // passes.
        QVERIFY(line(older.db(), u"D2"_s, u"P1"_s));

        Database database(u"upgrade"_s);
        QVERIFY2(older.upgrade(database), qPrintable(database.errorString()));
        QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        QVERIFY(!line(database.connection(), u"D2"_s, u"P1"_s));
        QVERIFY(line(database.connection(), u"D2"_s, u"P2"_s));
        // The index name is "<table>_<code>_procode" in lower case, e.g.
        // "customerreturnlist_thcode_procode".
        QVERIFY(indexNames(database.connection(), true)
                    .contains(u"%1_%2_procode"_s.arg(table, code).toLower()));
    }

    // Version 4: an open attendance row keeps its shift's end moment; a row
    // left open by version 3 survives the upgrade with no end stored.
    void attendanceEndMomentFromVersion4()
    {
        // A version-3 row with AfterWork set, written before the EndMoment column exists.
        OlderDatabase older(3);
        QVERIFY(older.isValid());
        QVERIFY(QSqlQuery(older.db())
                    .exec(u"INSERT INTO AttendanceDetailsTemp (SNOCODE, SCode, AfterWork) "
                          "VALUES ('20140512085500', '001', '17:00:00')"_s));

        Database database(u"upgrade4"_s);
        QVERIFY2(older.upgrade(database), qPrintable(database.errorString()));
        QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        QSqlQuery again(database.connection());
        QVERIFY(again.exec(u"SELECT SCode, AfterWork, EndMoment FROM AttendanceDetailsTemp"_s));
        QVERIFY(again.next());
        QCOMPARE(again.value(0).toString(), u"001"_s);
        QCOMPARE(again.value(1).toString(), u"17:00:00"_s);
        // The added column has no value for the row written before the upgrade.
        QVERIFY(again.value(2).isNull());
        const QStringList indexes = indexNames(database.connection());
        // Written in lower case because indexNames() lower-cases SQLite names.
        for (const char* index :
             {"attendancedetails_snocode", "attendancedetailstemp_scode",
              "rewardsandpunishmentlist_scode_adddate", "attendancedetails_sname_kpdate",
              "pointcashback_behavior_querydate"}) {
            QVERIFY2(indexes.contains(QLatin1String(index)), index);
        }
    }

    // Version 5 adds indexes only: a version-4 file gets them on opening, its
    // rows untouched, and the birthday query can use the expression index.
    void reportIndexesFromVersion5()
    {
        // Names are listed in their mixed case and compared lower-cased against indexNames().
        const QStringList indexes{u"ConsumerRecord_QueryDate_Member"_s,
                                  u"ConsumerRecordList_QueryDate_Product"_s,
                                  u"Deposit_querydate_MemberNO_Cash"_s,
                                  u"Prepaid_QueryDate_Amounts1_Times1"_s,
                                  u"ConsumerTimeRecord_QueryDate_CardName1_CTimes"_s,
                                  u"CustomerInfo_Balance"_s,
                                  u"CustomerInfo_Budget1"_s,
                                  u"CustomerInfo_BirthdayMonthDay"_s,
                                  u"ChangingCardRecord_NewCard"_s,
                                  u"PointsAdd_TID"_s,
                                  u"PointSetRecord_TID"_s,
                                  u"PointSetRecord_OperatorTime"_s,
                                  u"DetailsOfRewardAndPunishment_QueryDate"_s};
        OlderDatabase older(4);
        QVERIFY(older.isValid());
        for (const QString& index : indexes) {
            // None of these exist at version 4, so any found later were made by the upgrade.
            QVERIFY(!indexNames(older.db()).contains(index.toLower()));
        }
        QVERIFY(QSqlQuery(older.db())
                    .exec(u"INSERT INTO CustomerInfo (CardsName1, Birthday1) "
                          "VALUES ('A1', '1990/03/07')"_s));

        Database database(u"upgrade5"_s);
        QVERIFY2(older.upgrade(database), qPrintable(database.errorString()));
        QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        const QStringList made = indexNames(database.connection());
        for (const QString& index : indexes) {
            QVERIFY2(made.contains(index.toLower()), qPrintable(index));
        }
        QSqlQuery again(database.connection());
        // substr(Birthday1, 6, 5) of '1990/03/07' is '03/07', which lies between '03/01' and
        // '03/31'. Row A1 therefore matches.
        const QString birthdays =
            u"SELECT CardsName1 FROM CustomerInfo "
            "WHERE substr(Birthday1, 6, 5) BETWEEN '03/01' AND '03/31'"_s;
        if (TestServer::active()) {
            // A one-row table is read whole unless that is ruled out.
            QVERIFY(again.exec(u"SET enable_seqscan = off"_s));
        }
        // The two backends spell the plan request differently: "EXPLAIN" on the server, "EXPLAIN
        // QUERY PLAN" on SQLite.
        QVERIFY(again.exec((TestServer::active() ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) +
                           birthdays));
        QString plan;
        while (again.next()) {
            // The last column of each plan row holds its text. All rows are joined so the index
            // name is found wherever it appears.
            plan += again.value(again.record().count() - 1).toString();
        }
        QVERIFY2(plan.contains(u"CustomerInfo_BirthdayMonthDay"_s, Qt::CaseInsensitive),
                 qPrintable(plan));
        QVERIFY(again.exec(birthdays));
        QVERIFY(again.next());
        QCOMPARE(again.value(0).toString(), u"A1"_s);
    }

    // Version 6, several tills: the records a shift totals and the scratch
    // tables name their till (empty for the rows made before), the basket is
    // kept per till, and a serial cannot be written twice.
    void tillNamesFromVersion6()
    {
        // The tables that should gain a TEXT TillName column at version 6.
        const QStringList tillTables{u"ConsumerRecord"_s,
                                     u"ConsumerTimeRecord"_s,
                                     u"Deposit"_s,
                                     u"Prepaid"_s,
                                     u"PointCashback"_s,
                                     u"Including"_s,
                                     u"ConsumerTempTable"_s,
                                     u"MemberBirthdayReminder"_s,
                                     u"MemberConsumerRanking"_s,
                                     u"DepositRanking"_s,
                                     u"ProductSaleRanking"_s,
                                     u"SalesYearList"_s,
                                     u"TimeSalesYearList"_s,
                                     u"IncomeAndExpenseItemsYearReport"_s,
                                     u"MonthlySalaryTemp"_s};
        OlderDatabase older(5);
        QVERIFY(older.isValid());
        QSqlQuery old(older.db());
        // Rows written at version 5, with amounts in fen: PaidMoney 1250 is 12.50, Cash 5000 is
        // 50.00.
        for (const char* sql :
             {"INSERT INTO ConsumerRecord (SerialNO, MemberCode, PaidMoney) "
              "VALUES ('CP20140512093000', 'M1', 1250)",
              "INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, CTimes) "
              "VALUES ('JC20140512093000', 'M1', 2)",
              "INSERT INTO Deposit (SerialNO, MemberNO, Cash) VALUES ('CZ1', 'M1', 5000)",
              "INSERT INTO ConsumerTempTable (ProCode, ProName, Qs, UnitPrice) "
              "VALUES ('P1', 'Tea', 2, 300)",
              "INSERT INTO ConsumerTempTable (ProCode, ProName, Qs, UnitPrice) "
              "VALUES ('P2', 'Cake', 1, 800)"}) {
            QVERIFY2(old.exec(QString::fromLatin1(sql)), qPrintable(old.lastError().text()));
        }
        // Releases the open result before upgrade() closes the connection.
        old.finish();
        for (const QString& table : tillTables) {
            // Confirms that no listed table has TillName yet, so the upgrade is what adds it.
            QVERIFY2(!schemaColumns(older.db()).contains(table.toLower() + u".tillname TEXT"_s),
                     qPrintable(table));
        }

        Database database(u"upgrade6"_s);
        QVERIFY2(older.upgrade(database), qPrintable(database.errorString()));
        QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        QSqlDatabase db = database.connection();
        const QStringList columns = schemaColumns(db);
        for (const QString& table : tillTables) {
            QVERIFY2(columns.contains(table.toLower() + u".tillname TEXT"_s), qPrintable(table));
        }
        QSqlQuery query(db);
        QVERIFY(
            query.exec(u"SELECT ProCode, ProName, Qs, UnitPrice, TillName "
                       "FROM ConsumerTempTable ORDER BY ProCode"_s));
        QStringList basket;
        while (query.next()) {
            basket.append(u"%1 %2 %3 %4 [%5]"_s.arg(
                query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(4).toString()));
        }
        // The basket rows keep their values, and their new TillName is empty, shown as "[]".
        QCOMPARE(basket, QStringList({u"P1 Tea 2 300 []"_s, u"P2 Cake 1 800 []"_s}));
        // Each of these tables had exactly one row before the upgrade, and that row now has the
        // empty till name.
        for (const char* table : {"ConsumerRecord", "ConsumerTimeRecord", "Deposit"}) {
            QVERIFY(query.exec(
                u"SELECT COUNT(*) FROM %1 WHERE TillName = ''"_s.arg(QLatin1String(table))));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
        }
        // A new row without a till name gets the empty one.
        QVERIFY(query.exec(u"INSERT INTO Prepaid (SerialNO1, MemberNo1) VALUES ('CC1', 'M1')"_s));
        QVERIFY(query.exec(u"SELECT TillName FROM Prepaid"_s) && query.next());
        // An empty TillName reads back equal to QString().
        QCOMPARE(query.value(0).toString(), QString());

        // Serials are unique; the same product sits once in each till's basket.
        QVERIFY(
            !query.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) "
                        "VALUES ('CP20140512093000', 'M2')"_s));
        QVERIFY(
            !query.exec(u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1) "
                        "VALUES ('JC20140512093000', 'M2')"_s));
        // P1 is already in the empty-named till's basket and is refused. The same product under
        // 'till 2' is accepted.
        QVERIFY(!query.exec(u"INSERT INTO ConsumerTempTable (ProCode) VALUES ('P1')"_s));
        QVERIFY(query.exec(
            u"INSERT INTO ConsumerTempTable (TillName, ProCode) VALUES ('till 2', 'P1')"_s));
        QVERIFY(query.exec(u"SELECT COUNT(*) FROM ConsumerRecord"_s) && query.next());
        // The refused insert left ConsumerRecord with its one earlier row.
        QCOMPARE(query.value(0).toInt(), 1);
    }

    void seedRows()
    {
        TempInstallation home;
        QVERIFY(home.isValid());
        // The admin account comes with fixed department and employee names and no password (PW is
        // NULL).
        QCOMPARE(
            home.scalar(u"SELECT DeptName FROM AdminInfo WHERE UserName = 'admin'"_s).toString(),
            u"超级用户"_s);
        QCOMPARE(home.scalar(u"SELECT EmployeeName FROM AdminInfo"_s).toString(), u"岚拓"_s);
        QVERIFY(home.scalar(u"SELECT PW FROM AdminInfo"_s).isNull());
        // The root product category has ID 1 and ParentID 0.
        QCOMPARE(home.scalar(u"SELECT ProType FROM ProductType WHERE ID = 1 AND ParentID = 0"_s)
                     .toString(),
                 u"全部类别"_s);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM UnitInfo"_s).toInt(), 1);
        // Each of the seven seeded categories appears exactly once in MeasurementType and has at
        // least one entry in UnitOfMeasurement.
        for (const char16_t* category : {u"计量单位", u"入库方式", u"出库方式", u"部门设置",
                                         u"职务设置", u"班次设置", u"收支项目"}) {
            QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM MeasurementType WHERE MTypes = ?"_s,
                                 {QString::fromUtf16(category)})
                         .toInt(),
                     1);
            QVERIFY(home.scalar(u"SELECT COUNT(*) FROM UnitOfMeasurement WHERE MTypes = ?"_s,
                                {QString::fromUtf16(category)})
                        .toInt() > 0);
        }
        // Each of these five entries is seeded exactly once.
        for (const char16_t* entry :
             {u"采购入库", u"客户退货", u"销售出库", u"盘损出库", u"供应商退货"}) {
            QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM UnitOfMeasurement WHERE Units = ?"_s,
                                 {QString::fromUtf16(entry)})
                         .toInt(),
                     1);
        }
        // Every group × every caption of the rights tree, enabled.
        const QStringList captions =
            MenuTree::fromFile(home.context().installation().menuPath()).entryCaptions();
        QVERIFY(captions.contains(u"会员发卡"_s));
        // Three user groups each get every caption enabled. For example, 40 captions give 120 rows
        // with Rights '1'.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM UserRights WHERE Rights = '1'"_s).toInt(),
                 3 * captions.size());
        // The group named here has exactly one row per caption.
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM UserRights WHERE UserGroups = ?"_s, {u"收银员"_s})
                .toInt(),
            captions.size());
    }

    void installationTagIsMadeWithTheDatabase()
    {
        TempInstallation home;
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM InstallationTag"_s).toInt(), 1);
        const QString tag = home.scalar(u"SELECT SDID FROM InstallationTag"_s).toString();
        // The tag is 32 upper-case hexadecimal characters.
        QVERIFY(QRegularExpression(u"^[0-9A-F]{32}$"_s).match(tag).hasMatch());
        QVERIFY(tag != QString(32, u'0'));
        // Database::installationTag() returns the stored tag, not a new one.
        QCOMPARE(home.context().database().installationTag(), tag);

        Database reopened(u"again"_s);
        // Reopening the installation keeps the existing tag; the row count below confirms no
        // second tag was made.
        QVERIFY(reopen(home, reopened));
        QCOMPARE(reopened.installationTag(), tag);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM InstallationTag"_s).toInt(), 1);
    }

    void installationTagThatCannotBeMade()
    {
        TempInstallation home;
        QSqlQuery query(home.db());
        // The tag row is removed first, so the next installationTag() call has to create one.
        QVERIFY(query.exec(u"DELETE FROM InstallationTag"_s));
        // Makes the INSERT into InstallationTag fail with the text "NoTag", as the errorString
        // check below relies on.
        QVERIFY(injectFailure(home.db(), u"NoTag"_s, u"INSERT"_s, u"InstallationTag"_s));
        // With the insert failing, installationTag() returns an empty string and keeps the error.
        QCOMPARE(home.context().database().installationTag(), QString());
        QVERIFY2(home.context().database().errorString().contains(u"NoTag"_s),
                 qPrintable(home.context().database().errorString()));
    }

    void missingFileIsMadeOnlyWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"SoftBase.mdb"_s);
        Database database(u"missing"_s);
        // Without CreateIfMissing a missing file is refused, with the path in the message and no
        // file left behind.
        QVERIFY(!database.open(path));
        QVERIFY(database.errorString().contains(path));
        QVERIFY(!database.isOpen());
        QVERIFY(!QFile::exists(path));
        // With CreateIfMissing the file is made with a full schema that passes check().
        QVERIFY(database.open(path, Database::CreateIfMissing));
        QVERIFY(database.check());
        database.close();
        if (TestServer::active()) {
            // An empty server database is the missing file of a server.
            const QString server = TestServer::newDatabase();
            // The guard closes and drops the server database even when a QVERIFY returns early.
            const auto drop = qScopeGuard([&] {
                database.close();
                TestServer::dropDatabase(server);
            });
            // An empty server database is refused unless CreateIfMissing is passed. With it, the
            // schema is built up to the current version.
            QVERIFY(!database.openServer(server));
            QVERIFY(!database.isOpen());
            QVERIFY2(database.openServer(server, Database::CreateIfMissing),
                     qPrintable(database.errorString()));
            QVERIFY(database.check());
            QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        }
    }

    void journalModeNotice()
    {
        TempInstallation home;
        // An empty notice means the database is running in the journal mode the program expects.
        QCOMPARE(home.context().database().journalNotice(), QString());
        if (!TestServer::active()) {
            QCOMPARE(home.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
        }

        // A file SQLite cannot share in WAL mode answers another mode.
        Database memory(u"memory"_s);
        // An in-memory database cannot use WAL, so open() succeeds but the notice names both
        // "memory" and "WAL".
        QVERIFY2(memory.open(u":memory:"_s, Database::CreateIfMissing),
                 qPrintable(memory.errorString()));
        QVERIFY(memory.journalNotice().contains(u"memory"_s));
        QVERIFY(memory.journalNotice().contains(u"WAL"_s));
    }

    void refusesFilesOfOtherKinds_data()
    {
        // content is written as-is when foreignSqlite is false. The last row builds a real SQLite
        // file holding only an unrelated table.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("foreignSqlite");
        QTest::newRow("text file")
            << QByteArray("this is not a database at all, just text\n") << false;
        // An empty QByteArray with foreignSqlite false writes a zero-length file.
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("another program's database") << QByteArray() << true;
    }

    void refusesFilesOfOtherKinds()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, foreignSqlite);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"SoftBase.mdb"_s);
        if (foreignSqlite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(u"CREATE TABLE Notes (Text TEXT)"_s);
            db.close();
            // The handle is dropped before removeDatabase() so the connection is no longer in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"foreign"_s);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Takes the file's bytes before opening, to prove that even CreateIfMissing changes
        // nothing in a refused file.
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        Database database;
        // A file that exists but is not this program's database is refused, not overwritten.
        QVERIFY(!database.open(path, Database::CreateIfMissing));
        QVERIFY(!database.errorString().isEmpty());
        QVERIFY(!database.isOpen());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);  // left as it was
        // The server counterpart: a database already holding another program's table is refused.
        if (TestServer::active() && foreignSqlite) {
            // A server database with tables of another program stays theirs.
            const QString server = TestServer::newDatabase();
            const auto drop = qScopeGuard([&] {
                database.close();
                TestServer::dropDatabase(server);
            });
            {
                Database other(u"other-program"_s);
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"other-program"_s);
                db.setConnectOptions(server);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(u"CREATE TABLE Notes (Text TEXT)"_s));
            }
            QVERIFY(!database.openServer(server, Database::CreateIfMissing));
            QVERIFY(!database.errorString().isEmpty());
            Database look(u"look"_s);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"look"_s);
            db.setConnectOptions(server);
            QVERIFY(db.open());
            // Afterwards the server database holds only the foreign table's column. Nothing was
            // added to it.
            QCOMPARE(schemaColumns(db), QStringList{u"notes.text TEXT"_s});
            // Drops the handle before the scope guard closes and drops the server database.
            db = QSqlDatabase();
        }
    }

    void refusesANewerSchema()
    {
        TempInstallation home;
        // 99 is above any version this build knows, so opening must refuse the database.
        QVERIFY(QSqlQuery(home.db()).exec(u"UPDATE SchemaVersion SET Version = 99"_s));
        Database database(u"newer"_s);
        QVERIFY(!reopen(home, database));
        // The error message names the version found.
        QVERIFY(database.errorString().contains(u"99"_s));
    }

    void boundValuesAndDatePeriods()
    {
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES (?, ?, ?)"_s);
        // Amounts in yuan: 10, 12.5, −30 and 7 become 1000, 1250, −3000 and 700 fen. The quote in
        // O'Brien only works because values are bound, not spliced into SQL.
        const QList<std::tuple<QString, const char*, QString>> rows = {
            {u"O'Brien"_s, "10", u"2014/04/30"_s},
            {u"O'Brien"_s, "12.5", u"2014/05/01"_s},
            {u"2"_s, "-30", u"2014/05/01"_s},
            {u"3"_s, "7", u"2014/05/02"_s}};
        // The one prepared statement is reused. Each pass binds three fresh values before exec.
        for (const auto& [member, cash, date] : rows) {
            insert.addBindValue(member);
            insert.addBindValue(*Money::toColumn(dec(cash)));
            insert.addBindValue(date);
            QVERIFY(insert.exec());
        }
        // A one-day period holds the whole day, both ends inclusive.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE querydate BETWEEN ? AND ?"_s,
                             {u"2014/05/01"_s, u"2014/05/01"_s})
                     .toInt(),
                 2);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE MemberNO = ?"_s, {u"O'Brien"_s})
                     .toInt(),
                 2);
        // Amounts compare as numbers, against bound fen.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE Cash <= 0"_s).toInt(), 1);
        // 9.99 binds as 999 fen. Only the 1000 and 1250 rows are above it; 700 and −3000 are not.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE Cash > ?"_s,
                             {*Money::toColumn(dec("9.99"))})
                     .toInt(),
                 2);
    }

    void backupIsAConsistentCopyWhileOpen()
    {
        TempInstallation home;
        QVERIFY(insertDeposit(home.db(), u"1"_s));
        const QString target = home.root() + u"/copy.bak"_s;
        // A stale file at the target must be replaced by the backup, not appended to or refused.
        QFile stale(target);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old backup");
        stale.close();
        QVERIFY2(home.context().database().backupTo(target),
                 qPrintable(home.context().database().errorString()));
        Database copy(u"copy"_s);
        QString restored;
        // A server backup is a pg_dump archive. It is restored with pg_restore into a fresh
        // database, waiting up to 60 seconds.
        if (TestServer::active()) {
            // A pg_dump archive: restored into a database of its own.
            restored = TestServer::newDatabase();
            QProcess restore;
            restore.start(u"pg_restore"_s, {u"--no-owner"_s, u"--dbname="_s + restored, target});
            QVERIFY(restore.waitForFinished(60000));
            QCOMPARE(restore.exitCode(), 0);
            // Opening the restored copy checks that the archive holds this program's schema.
            QVERIFY(copy.openServer(restored));
        } else {
            QVERIFY(copy.open(target));
        }
        // Closes the copy and drops any restored server database even if a check below returns
        // early.
        const auto dropRestored = qScopeGuard([&] {
            copy.close();
            if (!restored.isEmpty()) {
                TestServer::dropDatabase(restored);
            }
        });
        QVERIFY(copy.check());
        QSqlQuery count(copy.connection());
        QVERIFY(count.exec(u"SELECT COUNT(*) FROM Deposit"_s) && count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        // No temporary ".part" file is left beside the finished backup.
        QVERIFY(!QFile::exists(target + u".part"_s));
    }

    void backupIntoMissingFolderFails()
    {
        TempInstallation home;
        // A target in a folder that does not exist makes backupTo() return false with a message.
        QVERIFY(!home.context().database().backupTo(home.root() + u"/none/x.bak"_s));
        QVERIFY(!home.context().database().errorString().isEmpty());
    }

    void killedWriterLeavesASoundDatabase()
    {
        // Only an SQLite file is checked here; the test is skipped against the server.
        if (TestServer::active()) {
            QSKIP("the SQLite file's own crash safety; the server keeps its own files");
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(u"SoftBase.mdb"_s);
        {
            // The file is created once, up front, because the child opens it without
            // CreateIfMissing.
            Database create(u"create"_s);
            QVERIFY(create.open(path, Database::CreateIfMissing));
        }
        int rowsBefore = 0;
        // Three rounds on the same file. Rows accumulate, so each round starts from the previous
        // round's count.
        for (int round = 0; round < 3; ++round) {
            // Removes the last round's marker so that the wait below sees only this round's
            // writer.
            QFile::remove(path + u".ready"_s);
            QProcess writer;
            // Starts this same test program in writer mode; main() checks for "--writer".
            writer.start(QCoreApplication::applicationFilePath(), {u"--writer"_s, path});
            QVERIFY(writer.waitForStarted());
            // Waits up to 20 seconds for the writer's marker, or for the writer to end by itself.
            QTRY_VERIFY_WITH_TIMEOUT(
                QFile::exists(path + u".ready"_s) || writer.state() == QProcess::NotRunning, 20000);
            // A writer that could not open the file ends by itself: that fails here.
            QCOMPARE(writer.state(), QProcess::Running);
            // Kills after 30, 60, then 90 ms, so the kill lands at a different point of the loop
            // in each round.
            QTest::qWait(30 * (round + 1));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            // CrashExit confirms that the kill ended the writer; it did not leave its loop.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            Database check(u"check"_s);
            QVERIFY2(check.open(path), qPrintable(check.errorString()));
            // check() must report a sound file after the kill.
            QVERIFY2(check.check(), qPrintable(check.errorString()));
            // The writer's committed deposits are all there, each whole.
            QSqlQuery query(check.connection());
            QVERIFY(query.exec(u"SELECT COUNT(*), SUM(Cash = 1250) FROM Deposit"_s) &&
                    query.next());
            const int rows = query.value(0).toInt();
            // Each writer commits at least 51 rows before its marker appears, so the total must
            // exceed the previous round's count by more than 50.
            QVERIFY2(rows > rowsBefore + 50, qPrintable(QString::number(rows)));
            // Every row has Cash 1250. No deposit was left half-written, nor with another amount.
            QCOMPARE(query.value(1).toInt(), rows);
            rowsBefore = rows;
        }
    }
};

int main(int argc, char** argv)
{
    // Writer mode is chosen before QTest sees the arguments, since "--writer <path>" is not an
    // option QTest knows.
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    // Normal run: the TestDatabase slots are run by QTest, which reads the remaining command-line
    // options.
    QCoreApplication app(argc, argv);
    TestDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database.moc"
