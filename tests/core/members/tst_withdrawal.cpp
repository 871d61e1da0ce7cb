/*
 * Tests WithdrawalService against a temporary installation database seeded with three cards.
 * amountOf parses the typed amount into a Decimal with at most two decimals, check validates a
 * WithdrawalInput without writing, and withdraw validates again, then lowers Balance in
 * CustomerInfo and inserts one Deposit row with a negative Cash. A refusal carries a message and a
 * focus that names the field to return to. Balance is checked before the password, and withdraw
 * decides on the stored balance, not on an earlier check. Injected database failures show that the
 * two writes happen together or not at all.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/members/withdrawal_service.h"
#include "core/shell/password_cipher.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Field = WithdrawalService::Field;

// M1 has 100 yuan and no password, M2 has 63.4 yuan and the password
// "8888", M3 is a count card with 20 yuan.
struct Shop {
    // A fresh database and clock for each Shop; each data row builds its own Shop, so no row sees
    // another row's writes.
    TempInstallation home;

    Shop()
    {
        // Only the encrypted form of 8888 is stored, and the "right password" row shows that
        // typing 8888 passes.
        const Result<QString> cipher = EncryptString(u"8888"_s);
        QVERIFY(cipher);
        QSqlQuery query(home.db());
        // Balances are in fen, so 10000 is 100 yuan. M1's NULL and M3's empty pass1 both mean that
        // no password is needed, as passwordRequired confirms.
        query.prepare(
            u"INSERT INTO CustomerInfo (CardsName1, CardsType1, Balance, pass1) VALUES "
            "('M1', '储值/折扣卡', 10000, NULL), ('M2', '储值/折扣/计次卡', 6340, ?), "
            "('M3', '计次卡', 2000, '')"_s);
        query.addBindValue(*cipher);
        QVERIFY(query.exec());
    }

    // Every service acts as operator admin, which the Deposit row then records.
    WithdrawalService service() { return WithdrawalService(home.db(), home.clock(), u"admin"_s); }
    qint64 balance(const QString& no)
    {
        return home.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"_s, {no})
            .toLongLong();
    }
    qint64 records() { return home.scalar(u"SELECT COUNT(*) FROM Deposit"_s).toLongLong(); }
};

}  // namespace

class TestWithdrawal : public QObject {
    Q_OBJECT

private slots:
    // An accepted amount is shown in normalized form: 12.340 becomes 12.34, "5." becomes 5, ".5"
    // becomes 0.5 and 0.00 becomes 0. Zero is accepted here; only withdraw refuses it.
    void amount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");  // empty: refused
        QTest::addColumn<QString>("message");
        const QString wrong = u"对不起, 提现金额输入错误, 请重新输入!"_s;
        const QString decimals = u"对不起, 提现金额最多只能有两位小数!"_s;
        QTest::newRow("whole") << u"50"_s << u"50"_s << QString();
        QTest::newRow("two decimals") << u"12.34"_s << u"12.34"_s << QString();
        QTest::newRow("trailing zero") << u"12.340"_s << u"12.34"_s << QString();
        QTest::newRow("point last") << u"5."_s << u"5"_s << QString();
        QTest::newRow("point first") << u".5"_s << u"0.5"_s << QString();
        QTest::newRow("zero point zero") << u"0.00"_s << u"0"_s << QString();
        // 12.340 passes but 12.345 does not, so trailing zeros are dropped before decimals are
        // counted, and too many decimals gets its own message.
        QTest::newRow("three decimals") << u"12.345"_s << QString() << decimals;
        QTest::newRow("empty") << QString() << QString() << u"对不起, 请输入提现金额!"_s;
        QTest::newRow("point alone") << u"."_s << QString() << wrong;
        QTest::newRow("two points") << u"1.2.3"_s << QString() << wrong;
        QTest::newRow("negative") << u"-5"_s << QString() << wrong;
        QTest::newRow("letters") << u"12a"_s << QString() << wrong;
    }
    void amount()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const Result<Decimal> amount = WithdrawalService::amountOf(text);
        // An empty value column means refused, and every refusal here puts the focus on the Amount
        // field.
        QCOMPARE(amount.ok(), !value.isEmpty());
        if (amount) {
            QCOMPARE(amount->toString(), value);
        } else {
            QCOMPARE(amount.refusal().message, message);
            QCOMPARE(amount.refusal().focus, int(Field::Amount));
        }
    }

    // A row whose cash column is 0 expects a refusal; any other row expects success. For example,
    // "two decimals" leaves 10000 - 1234 = 8766 fen and records Cash -1234.
    void withdraw_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty with a focus: refused silently
        QTest::addColumn<int>("focus");
        QTest::addColumn<qint64>("balance");  // fen after
        QTest::addColumn<qint64>("cash");     // fen of the record; 0 for none

        // Success carries no field to focus.
        const int none = Refusal::NoField;
        const QString done = u"恭喜您, 会员提现成功!"_s;
        const QString shortfall = u"对不起, 提现余额不足,请核查后再操作!"_s;
        const QString wrongPassword = u"对不起, 密码验证错误,请核证后重新输入!"_s;
        const QString noMember = u"对不起, 未查询到会员信息, 请核查后再操作!"_s;
        QTest::newRow("whole balance leaves 0")
            << u"M1"_s << u"100"_s << QString() << done << none << qint64(0) << qint64(-10000);
        QTest::newRow("two decimals")
            << u"M1"_s << u"12.34"_s << QString() << done << none << qint64(8766) << qint64(-1234);
        QTest::newRow("trailing zero normalized")
            << u"M1"_s << u"0.50"_s << QString() << done << none << qint64(9950) << qint64(-50);
        QTest::newRow("count card with a balance")
            << u"M3"_s << u"20"_s << QString() << done << none << qint64(0) << qint64(-2000);
        QTest::newRow("a fen too much") << u"M1"_s << u"100.01"_s << QString() << shortfall
                                        << int(Field::Amount) << qint64(10000) << qint64(0);
        QTest::newRow("three decimals")
            << u"M1"_s << u"12.345"_s << QString() << u"对不起, 提现金额最多只能有两位小数!"_s
            << int(Field::Amount) << qint64(10000) << qint64(0);
        // Zero in any written form is refused with no message, only focus on Amount.
        QTest::newRow("zero") << u"M1"_s << u"0"_s << QString() << QString() << int(Field::Amount)
                              << qint64(10000) << qint64(0);
        QTest::newRow("0.0 is zero") << u"M1"_s << u"0.0"_s << QString() << QString()
                                     << int(Field::Amount) << qint64(10000) << qint64(0);
        QTest::newRow("0.00 is zero") << u"M1"_s << u"0.00"_s << QString() << QString()
                                      << int(Field::Amount) << qint64(10000) << qint64(0);
        QTest::newRow("right password")
            << u"M2"_s << u"63.4"_s << u"8888"_s << done << none << qint64(0) << qint64(-6340);
        QTest::newRow("wrong password") << u"M2"_s << u"10"_s << u"8889"_s << wrongPassword
                                        << int(Field::Password) << qint64(6340) << qint64(0);
        QTest::newRow("no password typed") << u"M2"_s << u"10"_s << QString() << wrongPassword
                                           << int(Field::Password) << qint64(6340) << qint64(0);
        // 8889 is the wrong password, but 70 yuan is more than M2's 63.40, and the shortfall is
        // reported instead.
        QTest::newRow("balance before password") << u"M2"_s << u"70"_s << u"8889"_s << shortfall
                                                 << int(Field::Amount) << qint64(6340) << qint64(0);
        // A balance of -1 skips the per-member balance check, because there is no row to read.
        QTest::newRow("no member") << QString() << u"10"_s << QString() << noMember
                                   << int(Field::MemberNo) << qint64(-1) << qint64(0);
        QTest::newRow("unknown member") << u"M9"_s << u"10"_s << QString() << noMember
                                        << int(Field::MemberNo) << qint64(-1) << qint64(0);
    }
    void withdraw()
    {
        QFETCH(QString, member);
        QFETCH(QString, amount);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(qint64, balance);
        QFETCH(qint64, cash);
        Shop shop;
        // A till of several: its record names it.
        shop.home.context().database().setTillName(u"二号收银台"_s);
        WithdrawalService service = shop.service();
        const WithdrawalInput input{member, amount, password};
        // check and withdraw must agree: both succeed exactly when a record is expected, and a
        // refused check gives the same message as withdraw.
        const Result<> checked = service.check(input);
        const Result<WithdrawalOutcome> done = service.withdraw(input);
        QCOMPARE(checked.ok(), cash != 0);
        QCOMPARE(done.ok(), cash != 0);
        if (done) {
            QCOMPARE(done->message, message);
            // The outcome reports what remains and the positive sum withdrawn, so the record's
            // negative cash is negated before comparing.
            QCOMPARE(done->balance, Money::fromFen(balance));
            QCOMPARE(done->amount, Money::fromFen(-cash));
        } else {
            QCOMPARE(checked.refusal().message, message);
            QCOMPARE(done.refusal().message, message);
            QCOMPARE(done.refusal().focus, focus);
        }
        if (balance >= 0) {
            QCOMPARE(shop.balance(member), balance);
        }
        QCOMPARE(shop.records(), qint64(cash != 0 ? 1 : 0));
        if (cash == 0) {
            // 18340 = 10000 + 6340 + 2000, the three seeded balances, so a refusal left every card
            // as it was.
            QCOMPARE(shop.home.scalar(u"SELECT SUM(Balance) FROM CustomerInfo"_s).toLongLong(),
                     qint64(18340));
            return;
        }
        // The record holds what left the balance.
        QSqlQuery row(shop.home.db());
        QVERIFY(
            row.exec(u"SELECT SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
                     "querydate, adddatetime, TillName FROM Deposit"_s));
        QVERIFY(row.next());
        // SerialNO is the same moment as adddatetime, written as bare digits, and both come from
        // the test clock.
        QCOMPARE(row.value(0).toString(), u"20140512093000"_s);
        QCOMPARE(row.value(1).toString(), member);
        QCOMPARE(row.value(2).toLongLong(), cash);
        // A withdrawal records nothing in AmountCash or Points.
        QCOMPARE(row.value(3).toLongLong(), qint64(0));
        QCOMPARE(row.value(4).toLongLong(), qint64(0));
        QCOMPARE(row.value(5).toString(), u"admin"_s);
        QCOMPARE(row.value(6).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(7).toString(), u"2014/05/12 09:30:00"_s);
        QCOMPARE(row.value(8).toString(), u"二号收银台"_s);
    }

    // Each valueOr default is the opposite of the expected answer, so a failed lookup cannot pass
    // by accident; an unknown member comes back as not-found, not as an error.
    void passwordRequired()
    {
        Shop shop;
        WithdrawalService service = shop.service();
        QCOMPARE(service.passwordRequired(u"M1"_s).valueOr(true), false);
        QCOMPARE(service.passwordRequired(u"M2"_s).valueOr(false), true);
        QCOMPARE(service.passwordRequired(u"M3"_s).valueOr(true), false);
        QVERIFY(service.passwordRequired(u"M9"_s).isNotFound());
        // The confirmation text puts the member number between doubled single quotes.
        QCOMPARE(WithdrawalService::question(u"M1"_s),
                 u"您正在给会员 ''M1'' 进行提现, 是否继续?"_s);
    }

    // Between check and withdraw the stored balance drops from 10000 to 5000 fen, so 80 yuan is
    // refused and nothing is written, while 50 yuan then leaves exactly zero.
    void storedBalanceDecides()
    {
        Shop shop;
        WithdrawalService service = shop.service();
        const WithdrawalInput input{u"M1"_s, u"80"_s, QString()};
        QVERIFY(service.check(input).ok());
        // Another till paid out while the question was up.
        QVERIFY(QSqlQuery(shop.home.db())
                    .exec(u"UPDATE CustomerInfo SET Balance = 5000 WHERE CardsName1 = 'M1'"_s));
        const Result<WithdrawalOutcome> done = service.withdraw(input);
        QVERIFY(done.isRefused());
        QCOMPARE(done.refusal().message, u"对不起, 提现余额不足,请核查后再操作!"_s);
        QCOMPARE(shop.balance(u"M1"_s), qint64(5000));
        QCOMPARE(shop.records(), qint64(0));

        const Result<WithdrawalOutcome> rest = service.withdraw({u"M1"_s, u"50"_s, QString()});
        QVERIFY(rest);
        QCOMPARE(rest->balance, Decimal());
    }

    void failureInTheMiddleWritesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        // One trigger fails the balance update itself; the other fails the Deposit insert, which
        // comes after the balance has already changed. In both cases the balance must stay 10000,
        // so the two writes are undone together.
        QTest::newRow("balance") << u"UPDATE OF Balance"_s << u"CustomerInfo"_s;
        QTest::newRow("record, after the balance") << u"INSERT"_s << u"Deposit"_s;
    }
    void failureInTheMiddleWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        Shop shop;
        QVERIFY(injectFailure(shop.home.db(), u"stop"_s, event, table));
        const Result<WithdrawalOutcome> done = shop.service().withdraw({u"M1"_s, u"30"_s, {}});
        // A database failure is an error, not a refusal, and it carries a general failure message.
        QVERIFY(done.isError());
        QCOMPARE(done.refusal().message, u"对不起, 会员提现失败!"_s);
        QCOMPARE(shop.balance(u"M1"_s), qint64(10000));
        QCOMPARE(shop.records(), qint64(0));

        // With the trigger gone, the same withdrawal goes through: 10000 - 3000 = 7000 fen.
        QVERIFY(removeFailure(shop.home.db(), u"stop"_s, table));
        QVERIFY(shop.service().withdraw({u"M1"_s, u"30"_s, {}}).ok());
        QCOMPARE(shop.balance(u"M1"_s), qint64(7000));
    }
};

QTEST_GUILESS_MAIN(TestWithdrawal)
#include "tst_withdrawal.moc"
