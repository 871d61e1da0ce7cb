/*
 * Tests ShiftHandoverService against a TempInstallation seeded by the Till fixture: three
 * accounts, one sale and one deposit. Till builds services and handover requests on a given
 * connection; the request carries its window from ShiftTotals and its serial from serialAt, both
 * at the installation clock's time. The tests cover the lists of shift names and next cashiers,
 * credential refusals, a full handover and the Including row it writes, the following shift's
 * window, two tills sharing one database, and a write failure that must leave no row.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/common/date_texts.h"
#include "core/frontdesk/shift_handover_service.h"
#include "core/shell/password_cipher.h"
#include "core/store/database.h"
#include "front_desk_shop.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Field = ShiftHandoverService::Field;

// Dereferences the parse Result without checking it, so only texts that parse may be passed.
QDateTime at(const QString& text)
{
    return *DateTexts::parseDateTime(text);
}

// Cashiers "lily" (password "1234") and "tom" ("5678"), and "boss", a
// manager with the password "1234". One sale of 12.5 in cash and a deposit
// of 100 since the first start, both of this installation's till. A
// service, a request or a sale given another till's connection is that
// till's.
struct Till {
    TempInstallation home;

    // Money is stored in hundredths: 1250 is the sale of 12.5 and Cash 10000 is the deposit of
    // 100.
    Till()
    {
        const Result<QString> first = EncryptString(u"1234"_s);
        const Result<QString> second = EncryptString(u"5678"_s);
        QVERIFY(first && second);
        // Values bind in order: lily and boss both get the first cipher text, tom gets the second.
        // Only lily and tom have the cashier department 收银员.
        exec(
            u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES "
            "('lily', ?, '收银员', '李丽'), ('boss', ?, '管理员', '王总'), "
            "('tom', ?, '收银员', '汤姆')"_s,
            {*first, *first, *second});
        sale(u"20140512090000"_s, 1250);
        exec(
            u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, Points, TillName) VALUES "
            "('20140512091000', 'M1', 10000, 0, ?)"_s,
            {Database::tillName(home.db())});
    }
    // Binds the values positionally; if the statement fails, the driver's error text is reported.
    void exec(const QString& sql, const QVariantList& values)
    {
        QSqlQuery query(home.db());
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // A default-constructed QSqlDatabase is invalid, so passing no connection means this
    // installation's own.
    QSqlDatabase tillOf(const QSqlDatabase& db) { return db.isValid() ? db : home.db(); }
    // The serial is "CP" plus the stamp and AddDatetime is the bare stamp. TillName is read from
    // the connection used, so a sale given another till's connection is tagged as that till's.
    void sale(const QString& stamp, qint64 cash, const QSqlDatabase& db = {})
    {
        exec(
            u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, CashPay, MCardPay, "
            "CreditCardPay, Points, AddDatetime, TillName) VALUES (?, '-', ?, 0, 0, 0, ?, ?)"_s,
            {QString(u"CP"_s + stamp), cash, stamp, Database::tillName(tillOf(db))});
    }
    // The service and its ShiftTotals use the same connection, with the default first start, which
    // the handover test shows as 2013/12/01 00:00:01.
    ShiftHandoverService service(const QString& operatorName = u"admin"_s,
                                 const QSqlDatabase& db = {})
    {
        return ShiftHandoverService(
            tillOf(db), operatorName,
            ShiftTotals(tillOf(db), false, ShiftTotals::defaultFirstStart()));
    }
    // If the window or the serial cannot be had, it is left empty rather than failing here, so the
    // refusal tests still get a request to hand in.
    ShiftHandoverRequest request(const QString& next, const QString& password,
                                 const QSqlDatabase& db = {})
    {
        ShiftHandoverRequest request;
        request.shiftName = u"早班"_s;
        request.nextOperator = next;
        request.password = password;
        request.remark = u"交接正常"_s;
        const Result<ShiftWindow> window =
            ShiftTotals(tillOf(db), false, ShiftTotals::defaultFirstStart())
                .window(home.clock().now());
        request.window = window ? *window : ShiftWindow{};
        // The serial is asked of an admin service on the same connection, taken at the same clock
        // time as the window.
        const Result<QString> serial = service(u"admin"_s, db).serialAt(home.clock().now());
        request.serial = serial ? *serial : QString();
        return request;
    }
    qint64 shifts() { return home.scalar(u"SELECT COUNT(*) FROM Including"_s).toLongLong(); }
};

}  // namespace

class TestShiftHandoverService : public QObject {
    Q_OBJECT

private slots:
    // boss is a manager, so he is absent from the next operators; only the cashier accounts lily
    // and tom are offered.
    void lists()
    {
        Till till;
        const Result<QStringList> names = till.service().shiftNames();
        QVERIFY(names);
        QCOMPARE(*names, (QStringList{u"早班"_s, u"中班"_s, u"晚班"_s}));
        const Result<QStringList> next = till.service().nextOperators();
        QVERIFY(next);
        QCOMPARE(*next, (QStringList{u"lily"_s, u"tom"_s}));
    }

    // The clock starts at 2014/05/12 09:30:00, so the first free serial is GZ plus that stamp;
    // once a handover row holds it, the next second is given.
    void serialTakesAFreeSecond()
    {
        Till till;
        const QDateTime now = till.home.clock().now();
        QCOMPARE(*till.service().serialAt(now), u"GZ20140512093000"_s);
        till.exec(
            u"INSERT INTO Including (SerialNo, EndTime) VALUES ('GZ20140512093000', "
            "'2014/05/12 09:30:00')"_s,
            {});
        QCOMPARE(*till.service().serialAt(now), u"GZ20140512093001"_s);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // Every credential failure names the user and puts focus on the password field. Only a
        // missing next cashier points at the NextOperator field.
        const QString lilyFailed = u"对不起! 用户 lily 验证失败!"_s;
        QTest::newRow("wrong password")
            << u"lily"_s << u"5678"_s << lilyFailed << int(Field::Password);
        QTest::newRow("empty password")
            << u"lily"_s << QString() << lilyFailed << int(Field::Password);
        QTest::newRow("no such user") << u"nobody"_s << u"1234"_s
                                      << u"对不起! 用户 nobody 验证失败!"_s << int(Field::Password);
        QTest::newRow("not a cashier")
            << u"boss"_s << u"1234"_s << u"对不起! 用户 boss 验证失败!"_s << int(Field::Password);
        QTest::newRow("no cashier chosen")
            << QString() << u"1234"_s << u"对不起, 没有可以接班的收银员帐户!"_s
            << int(Field::NextOperator);
    }
    // verify and handover refuse with the same message, and the refused handover writes no row to
    // Including.
    void refused()
    {
        QFETCH(QString, next);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Till till;
        const Result<> checked = till.service().verify(next, password);
        QVERIFY(!checked);
        QCOMPARE(checked.refusal().message, message);
        QCOMPARE(checked.refusal().focus, focus);
        QCOMPARE(checked.refusal().timeoutMs, 5000);

        const Result<ShiftHandoverOutcome> done =
            till.service().handover(till.request(next, password));
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, message);
        QCOMPARE(till.shifts(), 0);
    }

    void handover()
    {
        Till till;
        QVERIFY(till.service().verify(u"lily"_s, u"1234"_s));
        ShiftHandoverRequest request = till.request(u"lily"_s, u"1234"_s);
        // A 300-character remark is stored cut to 255 characters in Notes, as the expected row
        // below shows.
        request.remark = QString(300, u'备');
        // Recorded after the screen opened but stamped within its window:
        // written into this shift, not lost between two.
        till.sale(u"20140512093000"_s, 50);

        const Result<ShiftHandoverOutcome> done = till.service(u"admin"_s).handover(request);
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(done->session.LoginUser, u"lily"_s);
        QCOMPARE(done->session.DeptName, u"收银员"_s);
        QCOMPARE(done->session.EmployeeName, u"李丽"_s);
        QCOMPARE(done->serial, u"GZ20140512093000"_s);
        // 12.5 from the first sale plus 0.5 from the sale of 09:30:00 gives 13; adding the 100
        // deposit gives a cash income of 113.
        QCOMPARE(done->figures.consumptionTotal.toString(), u"13"_s);
        QCOMPARE(done->figures.cashIncome.toString(), u"113"_s);

        QSqlQuery row(till.home.db());
        QVERIFY(
            row.exec(u"SELECT SerialNo, ShiftName, StartTime, EndTime, TCMoney, TMoney, "
                     "TTMoney, TimeConsumer, TimePrepaid, GetPoint, CPoint, CashIncome, "
                     "CreditCIncome, operator, Notes, QueryDate FROM Including"_s));
        QVERIFY(row.next());
        // TCMoney 1300, TMoney 10000 and CashIncome 11300 are stored in hundredths. StartTime is
        // the first start and EndTime the clock's time. operator is the service's operator
        // (admin), not the incoming cashier. QueryDate is the end's date.
        const QVariantList expected{u"GZ20140512093000"_s,
                                    u"早班"_s,
                                    u"2013/12/01 00:00:01"_s,
                                    u"2014/05/12 09:30:00"_s,
                                    1300,
                                    10000,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    11300,
                                    0,
                                    u"admin"_s,
                                    QString(255, u'备'),
                                    u"2014/05/12"_s};
        // Each column is compared as text, so integer and text columns are checked alike.
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(row.value(i).toString(), expected.at(i).toString());
        }
        QVERIFY(!row.next());

        const ShiftHandoverReceipt receipt =
            done->receipt(u"早班"_s, u"admin"_s, u"交接正常"_s, true);
        QCOMPARE(receipt.serial, u"GZ20140512093000"_s);
        QCOMPARE(receipt.consumptionTotal, u"13"_s);
        QCOMPARE(receipt.end, u"2014/05/12 09:30:00"_s);

        // The next shift starts after this one's end.
        till.home.clock().set(at(u"2014/05/12 18:00:00"_s));
        till.sale(u"20140512120000"_s, 700);
        // lily's service hands over to tom at 18:00. The window starts at 09:30:00, which is
        // excluded, so only the 7.00 sale of 12:00 counts. The row's operator is lily.
        const Result<ShiftHandoverOutcome> next =
            till.service(u"lily"_s).handover(till.request(u"tom"_s, u"5678"_s));
        QVERIFY(next);
        QCOMPARE(next->session.LoginUser, u"tom"_s);
        QCOMPARE(next->figures.window.startText(), u"2014/05/12 09:30:00"_s);
        QVERIFY(!next->figures.window.startIncluded);
        QCOMPARE(next->figures.consumptionTotal.toString(), u"7"_s);
        QCOMPARE(till.home
                     .scalar(u"SELECT operator FROM Including WHERE SerialNo = "
                             "'GZ20140512180000'"_s)
                     .toString(),
                 u"lily"_s);
    }

    // Two tills on one database: a handover totals only its own till's
    // records, carries its till's name, and starts where its own till's
    // last handover ended, whatever the other till handed over meanwhile.
    void tillsHandOverTheirOwn()
    {
        Till till;
        // A second connection to the same database, opened as the till 二号收银台.
        Database second(u"tst-handover-second-till"_s);
        QVERIFY(openOtherTill(till.home, second, u"二号收银台"_s));
        const QSqlDatabase other = second.connection();
        // A 20.00 sale tagged with the second till's name.
        till.sale(u"20140512084000"_s, 2000, other);

        till.home.clock().set(at(u"2014/05/12 09:20:00"_s));
        const Result<ShiftHandoverOutcome> theirs =
            till.service(u"admin"_s, other).handover(till.request(u"lily"_s, u"1234"_s, other));
        QVERIFY2(theirs, qPrintable(theirs ? QString() : theirs.refusal().message));
        // The serial follows the shared clock (09:20) even on the other till's connection.
        QCOMPARE(theirs->serial, u"GZ20140512092000"_s);
        QCOMPARE(theirs->figures.consumptionTotal.toString(), u"20"_s);
        // The cash income is just that sale's 20: the deposit of 100 belongs to this
        // installation's till.
        QCOMPARE(theirs->figures.cashIncome.toString(), u"20"_s);

        // This till's shift still runs from the first start and holds its
        // sale of 09:00 and deposit of 09:10 only.
        till.home.clock().set(at(u"2014/05/12 09:30:00"_s));
        const Result<ShiftHandoverOutcome> ours =
            till.service().handover(till.request(u"tom"_s, u"5678"_s));
        QVERIFY2(ours, qPrintable(ours ? QString() : ours.refusal().message));
        QVERIFY(ours->figures.window.startIncluded);
        QCOMPARE(ours->figures.window.startText(), u"2013/12/01 00:00:01"_s);
        QCOMPARE(ours->figures.consumptionTotal.toString(), u"12.5"_s);
        QCOMPARE(ours->figures.cashIncome.toString(), u"112.5"_s);

        QSqlQuery rows(till.home.db());
        QVERIFY(
            rows.exec(u"SELECT SerialNo, TillName, TCMoney FROM Including ORDER BY SerialNo"_s));
        QStringList written;
        while (rows.next()) {
            written << rows.value(0).toString() + u' ' + rows.value(1).toString() + u' ' +
                           rows.value(2).toString();
        }
        // Each till's row carries its own name and its own total in hundredths: 2000 for the
        // second till, 1250 for this one.
        QCOMPARE(written, (QStringList{u"GZ20140512092000 二号收银台 2000"_s,
                                       u"GZ20140512093000 "_s + Database::tillName(till.home.db()) +
                                           u" 1250"_s}));

        // Each next shift starts at its own till's handover.
        const QDateTime evening = at(u"2014/05/12 18:00:00"_s);
        // The windows are computed straight from ShiftTotals at a later time, without a handover,
        // to show each till's next start.
        const Result<ShiftWindow> ourNext =
            ShiftTotals(till.home.db(), false, ShiftTotals::defaultFirstStart()).window(evening);
        const Result<ShiftWindow> theirNext =
            ShiftTotals(other, false, ShiftTotals::defaultFirstStart()).window(evening);
        QVERIFY(ourNext && theirNext);
        QCOMPARE(ourNext->startText(), u"2014/05/12 09:30:00"_s);
        QCOMPARE(theirNext->startText(), u"2014/05/12 09:20:00"_s);
    }

    void failedWriteLeavesNothing()
    {
        Till till;
        // Makes every INSERT into Including fail on this connection. The handover then reports the
        // generic failure message with the same 5000 ms timeout and writes no row.
        QVERIFY(injectFailure(till.home.db(), u"stop"_s, u"INSERT"_s, u"Including"_s));
        const Result<ShiftHandoverOutcome> done =
            till.service().handover(till.request(u"lily"_s, u"1234"_s));
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, u"对不起, 操作失败!"_s);
        QCOMPARE(done.refusal().timeoutMs, 5000);
        QCOMPARE(till.shifts(), 0);
    }

    void texts()
    {
        QCOMPARE(ShiftHandoverService::confirmQuestion(), u"您正在进行工作交班，是否继续?"_s);
        QCOMPARE(ShiftHandoverService::confirmTitle(), u"交班确认"_s);
        QCOMPARE(ShiftHandoverService::nextOperatorHint(), u"此交班权限只有收银员帐户"_s);
    }
};

QTEST_GUILESS_MAIN(TestShiftHandoverService)
#include "tst_shift_handover_service.moc"
