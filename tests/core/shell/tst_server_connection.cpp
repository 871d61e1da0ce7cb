#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

#include "core/members/member_lookup.h"
#include "core/points/points_adjustment_service.h"
#include "core/points/points_rates.h"
#include "core/points/points_redemption_query.h"
#include "core/points/points_redemption_service.h"
#include "core/shell/database_settings.h"
#include "core/shell/shell_lifecycle.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// A till against the server: a server that cannot be reached at start-up,
// and the connection lost between two operations or in the middle of one.
// The file of a single till has no connection to lose.
class TestServerConnection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unreachableServerStopsTheStart_data();
    void unreachableServerStopsTheStart();
    void lostBetweenOperations();
    void lostDuringAnOperation();
    void keptStatementsAfterReconnecting();
    void keptStatementsInsideAnOperation();

private:
    // A second connection to the till's database, the other till or the
    // server's administrator.
    QSqlDatabase other();
    bool otherExec(const QString& sql);
    qint64 pointsOf(const QString& number);
    // Ends the till's connection from the server's side and waits until it
    // is gone, as a restarted server or a network cut leaves it.
    bool dropTillConnection();
    PointsRedemptionService cashRedemption();

    std::unique_ptr<TempInstallation> m_shop;
};

void TestServerConnection::init()
{
    if (!TestServer::active()) {
        QSKIP("a single till's file has no server connection to lose");
    }
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    QSqlQuery query(m_shop->db());
    QVERIFY2(query.exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
                        "Budget1, Points1) VALUES ('M1', '张三', '储值/折扣卡', 1050, 0, 320)"_s),
             qPrintable(query.lastError().text()));
}

void TestServerConnection::cleanup()
{
    if (QSqlDatabase::contains(u"other-till"_s)) {
        QSqlDatabase::database(u"other-till"_s, false).close();
        QSqlDatabase::removeDatabase(u"other-till"_s);
    }
    m_shop.reset();
}

QSqlDatabase TestServerConnection::other()
{
    if (QSqlDatabase::contains(u"other-till"_s)) {
        return QSqlDatabase::database(u"other-till"_s);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"other-till"_s);
    db.setConnectOptions(m_shop->context().database().connInfo());
    if (!db.open()) {
        qWarning() << db.lastError().text();
    }
    return db;
}

bool TestServerConnection::otherExec(const QString& sql)
{
    QSqlQuery query(other());
    if (!query.exec(sql)) {
        qWarning() << query.lastError().text();
        return false;
    }
    return true;
}

qint64 TestServerConnection::pointsOf(const QString& number)
{
    QSqlQuery query(other());
    query.prepare(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = ?"_s);
    query.addBindValue(number);
    if (!query.exec() || !query.next()) {
        qWarning() << query.lastError().text();
        return -1;
    }
    return query.value(0).toLongLong();
}

bool TestServerConnection::dropTillConnection()
{
    if (!otherExec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                   "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s)) {
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QSqlQuery left(other());
        if (!left.exec(u"SELECT COUNT(*) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s) ||
            !left.next()) {
            return false;
        }
        if (left.value(0).toLongLong() == 0) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

PointsRedemptionService TestServerConnection::cashRedemption()
{
    PointsRates rates;
    rates.cash.points = 100;
    rates.cash.value = 5;
    rates.cash.pointsText = u"100"_s;
    rates.cash.valueText = u"5"_s;
    rates.cashOn = true;
    return PointsRedemptionService(m_shop->db(), m_shop->clock(), u"admin"_s,
                                   PointsRedemptionService::Kind::Cash, rates);
}

void TestServerConnection::unreachableServerStopsTheStart_data()
{
    QTest::addColumn<QString>("connInfo");  // "-": an empty database of the test server
    QTest::addColumn<QString>("reason");    // part of the reason shown; empty: the server's own

    QTest::newRow("no server there")
        << u"host=/nonexistent dbname=x connect_timeout=5"_s << QString();
    QTest::newRow("no such database on the server") << u"nosuch"_s << QString();
    QTest::newRow("a database of no shop") << u"-"_s << u"中没有本系统的数据"_s;
}

void TestServerConnection::unreachableServerStopsTheStart()
{
    QFETCH(QString, connInfo);
    QFETCH(QString, reason);

    // The server named by the test installation, for a database it lacks.
    QString serverConnInfo = m_shop->context().database().connInfo();
    static const QRegularExpression dbname(u"dbname=\\w+"_s);
    QString emptyDatabase;
    if (connInfo == u"nosuch"_s) {
        connInfo = serverConnInfo.replace(dbname, u"dbname=corvantis_nosuch"_s);
    } else if (connInfo == u"-"_s) {
        emptyDatabase = TestServer::newDatabase();
        QVERIFY(!emptyDatabase.isEmpty());
        connInfo = emptyDatabase;
    }

    QTemporaryDir dir;
    {
        Installation installation(dir.path());
        QVERIFY(installation.complete());
        Sysconfig config(installation.sysconfigPath());
        QVERIFY(DatabaseSettings::writeServer(config, connInfo));
    }
    AppContext context(Installation(dir.path()), std::make_shared<FixedClock>(QDateTime(
                                                     QDate(2014, 5, 12), QTime(9, 30, 0))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".+"_s));
    const Result<QStringList> store = ShellLifecycle::openStore(context);
    if (!emptyDatabase.isEmpty()) {
        TestServer::dropDatabase(emptyDatabase);
    }
    QVERIFY(store.isError());
    const QString message = store.refusal().message;
    const QString refusal = u"数据库连接失败, 程序即将退出!\n"_s;
    QVERIFY2(message.startsWith(refusal), qPrintable(message));
    QVERIFY2(message.size() > refusal.size(), "the operator is told why");
    if (!reason.isEmpty()) {
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
    QVERIFY(!context.database().isOpen());
    QVERIFY(context.SDID.isEmpty());
}

// Lost while the till waited: the next operation opens the connection again
// before it begins, and runs as if nothing happened.
void TestServerConnection::lostBetweenOperations()
{
    m_shop->context().database().setTillName(u"二号收银台"_s);
    QVERIFY(dropTillConnection());

    PointsAdjustmentService adjustment(m_shop->db());
    const Result<qint64> adjusted = adjustment.adjust(u"M1"_s, u"300"_s);
    QVERIFY2(adjusted.ok(), qPrintable(adjusted ? QString() : adjusted.refusal().message));
    QCOMPARE(pointsOf(u"M1"_s), 300);

    // The connection opened again is still this till's.
    QVERIFY(cashRedemption().redeem(u"M1"_s, u"100"_s).ok());
    QCOMPARE(pointsOf(u"M1"_s), 200);
    QSqlQuery row(other());
    QVERIFY(row.exec(u"SELECT TillName FROM PointCashback"_s));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), u"二号收银台"_s);
}

// Lost inside an operation: that operation fails with its own message and
// leaves nothing behind; the next one opens the connection again.
void TestServerConnection::lostDuringAnOperation()
{
    // The server ends the till's connection in the middle of the update,
    // as a restart would.
    QVERIFY(
        otherExec(u"CREATE FUNCTION corvantis_lose_connection() RETURNS trigger "
                  "LANGUAGE plpgsql AS $$ BEGIN "
                  "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                  "RETURN NEW; END $$"_s));
    QVERIFY(
        otherExec(u"CREATE TRIGGER lose_connection BEFORE UPDATE ON CustomerInfo "
                  "FOR EACH ROW EXECUTE FUNCTION corvantis_lose_connection()"_s));

    PointsAdjustmentService adjustment(m_shop->db());
    const Result<qint64> failed = adjustment.adjust(u"M1"_s, u"0"_s);
    QVERIFY(failed.isError());
    QCOMPARE(failed.refusal().message, PointsAdjustmentService::failureMessage(u"M1"_s));
    QCOMPARE(failed.refusal().timeoutMs, PointsAdjustmentService::FailureTimeoutMs);
    QCOMPARE(pointsOf(u"M1"_s), 320);

    const Result<PointsRedemptionOutcome> redeemed = cashRedemption().redeem(u"M1"_s, u"300"_s);
    QVERIFY(redeemed.isError());
    QVERIFY2(redeemed.refusal().message.startsWith(u"对不起, 会员 ''M1'' 的积分返现失败!"_s),
             qPrintable(redeemed.refusal().message));
    QCOMPARE(pointsOf(u"M1"_s), 320);
    QSqlQuery history(other());
    QVERIFY(history.exec(u"SELECT COUNT(*) FROM PointCashback"_s));
    QVERIFY(history.next());
    QCOMPARE(history.value(0).toLongLong(), 0);

    QVERIFY(otherExec(u"DROP TRIGGER lose_connection ON CustomerInfo"_s));
    const Result<qint64> adjusted = adjustment.adjust(u"M1"_s, u"0"_s);
    QVERIFY2(adjusted.ok(), qPrintable(adjusted ? QString() : adjusted.refusal().message));
    QCOMPARE(pointsOf(u"M1"_s), 0);
}

// A query that keeps its statement prepared answers again once the
// connection has been opened anew, although the server forgot the
// statement with the old connection.
void TestServerConnection::keptStatementsAfterReconnecting()
{
    QVERIFY(cashRedemption().redeem(u"M1"_s, u"100"_s).ok());
    const PointsRedemptionQuery query(m_shop->db());
    const RedemptionFilter filter{RedemptionFilter::Type::Cash, QString(), QDate(2014, 5, 1),
                                  QDate(2014, 5, 31)};
    const Result<GridRows> before = query.rows(filter);
    QVERIFY(before.ok());
    QCOMPARE(before->rowCount(), 1);

    QVERIFY(dropTillConnection());
    QVERIFY(PointsAdjustmentService(m_shop->db()).adjust(u"M1"_s, u"50"_s).ok());

    const Result<GridRows> after = query.rows(filter);
    QVERIFY2(after.ok(), qPrintable(after ? QString() : after.refusal().message));
    QCOMPARE(after->rowCount(), 1);
}

// Kept statements used inside an operation: the first use after the
// reconnection must not find the statement gone, or it would fail the
// whole operation (on the server a failed statement ends the transaction).
void TestServerConnection::keptStatementsInsideAnOperation()
{
    const QSqlDatabase db = m_shop->db();
    const MemberLookup lookup(db);
    const ColumnMove points(db, u"CustomerInfo"_s, u"Points1"_s, u"CardsName1"_s);
    const qint64 start = pointsOf(u"M1"_s);
    const auto operation = [&] {
        Transaction transaction(db);
        return transaction.isActive() && lookup.byNumber(u"M1"_s).ok() &&
               points.add(u"M1"_s, 1).ok() && transaction.commit();
    };
    QVERIFY(operation());
    QVERIFY(dropTillConnection());
    QVERIFY(operation());
    QCOMPARE(pointsOf(u"M1"_s), start + 2);
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_server_connection.moc"
