/*
 * Drives the member maintenance service through cancelling a card, renewing validity, changing a
 * card number and changing a password. The shop has a fixed clock and one member, M1, who starts
 * with zero balance and counts, 50 points, validity 2014/01/31 and password OLD. Successful runs
 * are verified row by row in CustomerInfo and the history tables. Refusals and injected write
 * failures are verified by comparing a text dump of nine tables taken before and after, and the
 * two dumps must be identical. Several refusal cases also require the matching check method to
 * refuse.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/members/member_maintenance_service.h"
#include "core/shell/password_cipher.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Service = MemberMaintenanceService;
using Field = Service::Field;

// Today is 2014/05/12 (the installation's fixed clock).
struct Shop {
    // Fresh temporary installation per Shop, so each data row starts from the single member M1.
    TempInstallation home;

    Shop()
    {
        exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Levels, Balance, "
            "Budget1, Points1, Validity1, pass1) VALUES "
            "('M1', '张三', '储值/折扣卡', '金卡', 0, 0, 50, '2014/01/31', 'OLD')"_s);
    }

    // Runs raw SQL; the failure text includes the statement itself, since several callers build it
    // with arg.
    void exec(const QString& sql)
    {
        QSqlQuery query(home.db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + u' ' + sql));
    }
    // Builds a new service on each call, all sharing the installation's database and fixed clock;
    // cashier01 is the operator name expected in every history row.
    Service service() { return Service(home.db(), home.clock(), u"cashier01"_s); }
    // Reads the first column of the query's result as a number, for COUNT queries.
    qint64 count(const QString& sql) { return home.scalar(sql).toLongLong(); }
    QString member(const QString& column, const QString& no = u"M1"_s)
    {
        // The column name is spliced into the SQL while the member number is bound, so callers
        // must pass a real column name.
        return home.scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(column), {no})
            .toString();
    }
    // Everything the operations may touch, to prove a refusal wrote nothing.
    QString fingerprint()
    {
        // Concatenates every value of every row, table by table, with separators, so any inserted,
        // deleted or changed row alters the string; a table that cannot be read yields a marker
        // naming it in place of a dump.
        QString all;
        for (const QString& table :
             {u"CustomerInfo"_s, u"MemberAddAndDelRecords"_s, u"ChangingCardRecord"_s,
              u"MembershipRenewalList"_s, u"ConsumerRecord"_s, u"ConsumerTimeRecord"_s,
              u"Deposit"_s, u"Prepaid"_s, u"PointCashback"_s}) {
            QSqlQuery query(home.db());
            if (!query.exec(u"SELECT * FROM %1"_s.arg(table))) {
                return u"unreadable "_s + table;
            }
            all += table + u':';
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i) {
                    all += query.value(i).toString() + u'|';
                }
                all += u';';
            }
        }
        return all;
    }
};

}  // namespace

class TestMemberMaintenance : public QObject {
    Q_OBJECT

private slots:
    void cancelChecksStoredFigures_data()
    {
        QTest::addColumn<qint64>("balance");  // fen
        QTest::addColumn<qint64>("counts");
        QTest::addColumn<QString>("message");  // empty: cancelled

        const QString balanceLeft = Service::BalanceLeftMessage;
        // Points are left at 50 from the seed, so this row shows that remaining points do not
        // block a cancel.
        QTest::newRow("zero with points left") << qint64(0) << qint64(0) << QString();
        QTest::newRow("one fen") << qint64(1) << qint64(0) << balanceLeft;
        // Any nonzero balance blocks, negative included, and a single fen is enough.
        QTest::newRow("negative") << qint64(-500) << qint64(0) << balanceLeft;
        QTest::newRow("one count") << qint64(0) << qint64(1) << Service::CountsLeftMessage;
        // With both balance and counts left the balance message wins, so balance is checked first.
        QTest::newRow("balance before counts") << qint64(500) << qint64(3) << balanceLeft;
    }
    void cancelChecksStoredFigures()
    {
        QFETCH(qint64, balance);
        QFETCH(qint64, counts);
        QFETCH(QString, message);
        Shop shop;
        // The figures are written straight into the store, so the service must judge what is
        // stored, since cancel receives only the number.
        shop.exec(u"UPDATE CustomerInfo SET Balance = %1, Budget1 = %2"_s.arg(balance).arg(counts));
        const QString before = shop.fingerprint();

        // On success the member row is deleted and one history row is written, with both its date
        // and date-time taken from the fixed clock.
        const Result<QString> done = shop.service().cancel(u"M1"_s);
        if (message.isEmpty()) {
            QVERIFY(done);
            QCOMPARE(*done, u"恭喜您, 会员销卡成功!"_s);
            // Zero rows left in CustomerInfo shows that the only member is gone.
            QCOMPARE(shop.count(u"SELECT COUNT(*) FROM CustomerInfo"_s), 0);
            QSqlQuery row(shop.home.db());
            QVERIFY(
                row.exec(u"SELECT CardNO, Behavior, Operator, ADDDate, Datetimes FROM "
                         "MemberAddAndDelRecords"_s));
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toString(), u"M1"_s);
            QCOMPARE(row.value(1).toString(), u"销卡"_s);
            QCOMPARE(row.value(2).toString(), u"cashier01"_s);
            QCOMPARE(row.value(3).toString(), u"2014/05/12"_s);
            QCOMPARE(row.value(4).toString(), u"2014/05/12 09:30:00"_s);
            QVERIFY(!row.next());
        } else {
            QVERIFY(done.isRefused());
            QCOMPARE(done.refusal().message, message);
            // checkCancel must refuse what cancel refuses, and the dump comparison proves the
            // refusal wrote nothing.
            QVERIFY(shop.service().checkCancel(u"M1"_s).isRefused());
            QCOMPARE(shop.fingerprint(), before);
        }
    }

    void cancelWithoutMember_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("none loaded") << QString();
        // A number with no stored row gets the same message and focus as an empty number.
        QTest::newRow("gone meanwhile") << u"M9"_s;
    }
    void cancelWithoutMember()
    {
        QFETCH(QString, number);
        Shop shop;
        const QString before = shop.fingerprint();
        const Result<QString> done = shop.service().cancel(number);
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, u"对不起, 未查询到会员信息, 请核查后再操作!"_s);
        QCOMPARE(done.refusal().focus, int(Field::MemberNo));
        QCOMPARE(shop.fingerprint(), before);
    }

    void renewedDates_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("until");
        // The day of the month is kept but clamped to the month's last day: 2014/01/31 plus one
        // month has no February 31, so it becomes 2014/02/28.
        QTest::newRow("end of January, short February")
            << u"2014/01/31"_s << u"1"_s << u"2014/02/28"_s;
        QTest::newRow("end of January, leap year") << u"2016/01/31"_s << u"1"_s << u"2016/02/29"_s;
        QTest::newRow("over the year end") << u"2014/08/31"_s << u"6"_s << u"2015/02/28"_s;
        // 999 months is 83 years and 3 months, so 2099/01/01 moves to 2182/04/01; 999 is the
        // largest accepted count.
        QTest::newRow("longest renewal") << u"2099/01/01"_s << u"999"_s << u"2182/04/01"_s;
        // Months are added to the stored validity, not to today: 2013/01/10 plus one month is
        // 2013/02/10, still before the shop's 2014/05/12.
        QTest::newRow("expired stays expired") << u"2013/01/10"_s << u"1"_s << u"2013/02/10"_s;
        // 012 is read as twelve months and, as the expected history row shows, recorded as 12.
        QTest::newRow("leading zeros") << u"2014/05/12"_s << u"012"_s << u"2015/05/12"_s;
    }
    void renewedDates()
    {
        QFETCH(QString, from);
        QFETCH(QString, months);
        QFETCH(QString, until);
        Shop shop;
        // Only the validity changes between rows; the other member fields stay as seeded and are
        // copied into the renewal history.
        shop.exec(u"UPDATE CustomerInfo SET Validity1 = '%1'"_s.arg(from));

        const Result<RenewalOutcome> done = shop.service().renew(u"M1"_s, months);
        QVERIFY(done);
        QCOMPARE(done->message, u"恭喜您, 会员 ''M1'' 续期成功!"_s);
        QCOMPARE(shop.member(u"Validity1"_s), until);
        QSqlQuery row(shop.home.db());
        QVERIFY(
            row.exec(u"SELECT MemberNO, MemberName, CardType, MemberLevel, Renewal, ValidDate, "
                     "operator, QueryDate, SetDate FROM MembershipRenewalList"_s));
        QVERIFY(row.next());
        // Values are in the order selected. Renewal holds the month count turned into an integer
        // and back into text, and QueryDate and SetDate come from the fixed clock.
        const QStringList expected{u"M1"_s,
                                   u"张三"_s,
                                   u"储值/折扣卡"_s,
                                   u"金卡"_s,
                                   QString::number(months.toInt()),
                                   until,
                                   u"cashier01"_s,
                                   u"2014/05/12"_s,
                                   u"2014/05/12 09:30:00"_s};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(row.value(i).toString(), expected.at(i));
        }
        // Exactly one renewal history row is written.
        QVERIFY(!row.next());
    }

    void renewalRefusals_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("message");  // empty: refused without one
        QTest::addColumn<int>("focus");

        const int months = int(Field::Months);
        const QString bad = Service::BadMonthsMessage;
        QTest::newRow("no member")
            << QString() << u"2014/01/31"_s << u"1"_s
            << u"对不起, 未查询到会员信息, 请核查后再操作!"_s << int(Field::MemberNo);
        QTest::newRow("empty months")
            << u"M1"_s << u"2014/01/31"_s << QString() << u"对不起, 请先输入续期月数!"_s << months;
        // Zero months, however it is written, is refused with focus on the months field but with
        // no message.
        QTest::newRow("zero months") << u"M1"_s << u"2014/01/31"_s << u"0"_s << QString() << months;
        QTest::newRow("000") << u"M1"_s << u"2014/01/31"_s << u"000"_s << QString() << months;
        // Three digits is the limit, so 1000 is refused as a bad count, as are overflowing,
        // negative and non-digit input.
        QTest::newRow("four digits") << u"M1"_s << u"2014/01/31"_s << u"1000"_s << bad << months;
        QTest::newRow("overflowing")
            << u"M1"_s << u"2014/01/31"_s << u"99999999999999999999"_s << bad << months;
        QTest::newRow("negative") << u"M1"_s << u"2014/01/31"_s << u"-1"_s << bad << months;
        QTest::newRow("letters") << u"M1"_s << u"2014/01/31"_s << u"1a"_s << bad << months;
        // A missing or impossible stored validity is reported with focus -1, pointing at no input
        // field.
        QTest::newRow("valid-until empty")
            << u"M1"_s << QString() << u"1"_s << Service::BadValidUntilMessage << -1;
        QTest::newRow("valid-until no date")
            << u"M1"_s << u"2014/02/30"_s << u"1"_s << Service::BadValidUntilMessage << -1;
        // 999 months from 9999/01/01 would pass year 9999, and this is reported as a bad month
        // count rather than as a bad date.
        QTest::newRow("beyond year 9999")
            << u"M1"_s << u"9999/01/01"_s << u"999"_s << bad << months;
    }
    void renewalRefusals()
    {
        QFETCH(QString, member);
        QFETCH(QString, validity);
        QFETCH(QString, months);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Shop shop;
        // An empty validity is stored as NULL, not as an empty string.
        shop.exec(validity.isEmpty() ? u"UPDATE CustomerInfo SET Validity1 = NULL"_s
                                     : u"UPDATE CustomerInfo SET Validity1 = '%1'"_s.arg(validity));
        const QString before = shop.fingerprint();
        // The check and the operation must both refuse, and the dump proves neither of them wrote
        // anything.
        QVERIFY(!shop.service().checkRenewal(member, months));
        const Result<RenewalOutcome> done = shop.service().renew(member, months);
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, message);
        QCOMPARE(done.refusal().focus, focus);
        QCOMPARE(shop.fingerprint(), before);
    }

    void numberChangeMovesTheFourTables()
    {
        Shop shop;
        // Seeds one M1 row in each table a number change might touch, plus an M2 consumer record
        // that must stay as it is.
        for (const QString& sql : {
                 u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) VALUES ('CP1', 'M1'), "
                 "('CP2', 'M2')"_s,
                 u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1) VALUES ('T1', 'M1')"_s,
                 u"INSERT INTO Deposit (SerialNO, MemberNO, Cash) VALUES ('D1', 'M1', 100)"_s,
                 u"INSERT INTO Prepaid (SerialNO1, MemberNo1) VALUES ('P1', 'M1')"_s,
                 u"INSERT INTO PointCashback (MemberTID, Behavior) VALUES ('M1', '积分返现')"_s,
                 u"INSERT INTO MemberAddAndDelRecords (CardNO, Behavior) VALUES ('M1', '发卡')"_s,
                 u"INSERT INTO MembershipRenewalList (MemberNO) VALUES ('M1')"_s,
                 u"INSERT INTO MembershipInfoSetList (MemberNO) VALUES ('M1')"_s,
             }) {
            shop.exec(sql);
        }
        // The new number n 2 is normalized by dropping blanks and upper-casing, so N2 is what the
        // store and the message show.
        QVERIFY(shop.service().checkNumberChange(u"M1"_s, u"n 2"_s));
        const Result<QString> done = shop.service().changeNumber(u"M1"_s, u"n 2"_s);
        // The refusal is read only when the result failed, so a failure's message appears in the
        // test log.
        QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
        QCOMPARE(*done, u"恭喜您, 会员编号更改成功! 新编号为: ''N2''."_s);
        QCOMPARE(shop.member(u"CName1"_s, u"N2"_s), u"张三"_s);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'M1'"_s), 0);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM ConsumerRecord WHERE MemberCode = 'N2'"_s), 1);
        // The other member's consumer record must keep its own number.
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM ConsumerRecord WHERE MemberCode = 'M2'"_s), 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM ConsumerTimeRecord WHERE CardName1 = 'N2'"_s),
                 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM Deposit WHERE MemberNO = 'N2'"_s), 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM Prepaid WHERE MemberNo1 = 'N2'"_s), 1);
        // Points records and history lists keep the number they were written with.
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM PointCashback WHERE MemberTID = 'M1'"_s), 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM MemberAddAndDelRecords WHERE CardNO = 'M1'"_s),
                 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM MembershipRenewalList WHERE MemberNO = 'M1'"_s),
                 1);
        QCOMPARE(shop.count(u"SELECT COUNT(*) FROM MembershipInfoSetList WHERE MemberNO = 'M1'"_s),
                 1);
        // The change is logged once in ChangingCardRecord with both numbers, the cashier and the
        // clock's date and date-time.
        QSqlQuery row(shop.home.db());
        QVERIFY(
            row.exec(u"SELECT OriginalCard, NewCard, Operator, QueryDate, SETDate FROM "
                     "ChangingCardRecord"_s));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), u"M1"_s);
        QCOMPARE(row.value(1).toString(), u"N2"_s);
        QCOMPARE(row.value(2).toString(), u"cashier01"_s);
        QCOMPARE(row.value(3).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(4).toString(), u"2014/05/12 09:30:00"_s);
    }

    void numberChangeRefusals_data()
    {
        QTest::addColumn<QString>("oldNo");
        QTest::addColumn<QString>("newNo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        const int newField = int(Field::NewNumber);
        QTest::newRow("no member loaded")
            << QString() << u"N2"_s << u"对不起, 未查询到原会员信息, 请核查后再操作!"_s
            << int(Field::MemberNo);
        QTest::newRow("member gone")
            << u"M9"_s << u"N2"_s << u"对不起, 未查询到原会员信息, 请核查后再操作!"_s
            << int(Field::MemberNo);
        QTest::newRow("new empty")
            << u"M1"_s << QString() << u"对不起, 当前未输入新会员卡号, 请输入后再操作!"_s
            << newField;
        // A number made only of blanks normalizes to empty and gets the empty-input message.
        QTest::newRow("new blanks")
            << u"M1"_s << u"   "_s << u"对不起, 当前未输入新会员卡号, 请输入后再操作!"_s
            << newField;
        // m1 normalizes to M1, the member's own number, which already exists, so it is refused
        // like another member's number.
        QTest::newRow("new = old")
            << u"M1"_s << u"m1"_s << u"对不起, 当前输入新会员卡号已经存在, 请核对后再输入!"_s
            << newField;
        QTest::newRow("another member's")
            << u"M1"_s << u"E1"_s << u"对不起, 当前输入新会员卡号已经存在, 请核对后再输入!"_s
            << newField;
        // Nineteen characters is over the accepted length, and any control character is also
        // refused; both get BadNewNumberMessage.
        QTest::newRow("19 characters")
            << u"M1"_s << u"1234567890123456789"_s << Service::BadNewNumberMessage << newField;
        QTest::newRow("control character")
            << u"M1"_s << u"N\u00012"_s << Service::BadNewNumberMessage << newField;
    }
    void numberChangeRefusals()
    {
        QFETCH(QString, oldNo);
        QFETCH(QString, newNo);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Shop shop;
        // E1 is a second member, whose number the another member's row tries to take.
        shop.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('E1')"_s);
        const QString before = shop.fingerprint();
        const Result<QString> done = shop.service().changeNumber(oldNo, newNo);
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, message);
        QCOMPARE(done.refusal().focus, focus);
        // A refused change carries a 5000 ms timeout, while a failed write of the same operation
        // carries 10000, as checked in failureWritesNothing.
        QCOMPARE(done.refusal().timeoutMs, 5000);
        QVERIFY(!shop.service().checkNumberChange(oldNo, newNo));
        QCOMPARE(shop.fingerprint(), before);
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("stored");   // clear text; "OLD" when unchanged
        QTest::addColumn<QString>("message");  // empty: changed
        QTest::addColumn<int>("focus");

        // An empty password clears the stored one and ignores the confirmation entirely.
        QTest::newRow("empty clears despite a confirmation")
            << QString() << u"x"_s << QString() << QString() << -1;
        QTest::newRow("both empty clear") << QString() << QString() << QString() << QString() << -1;
        QTest::newRow("matching") << u"ab"_s << u"ab"_s << u"ab"_s << QString() << -1;
        QTest::newRow("mismatch") << u"ab"_s << u"ac"_s << u"OLD"_s << Service::MismatchMessage
                                  << int(Field::Password);
        // Passwords made only of blanks are refused, but a mismatch is checked first, as the next
        // row shows.
        QTest::newRow("blanks") << u"   "_s << u"   "_s << u"OLD"_s << Service::BlankPasswordMessage
                                << int(Field::Password);
        QTest::newRow("blanks mismatching")
            << u"  "_s << u" "_s << u"OLD"_s << Service::MismatchMessage << int(Field::Password);
    }
    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Shop shop;
        const Result<QString> done = shop.service().changePassword(u"M1"_s, password, confirmation);
        if (message.isEmpty()) {
            QVERIFY(done);
            QCOMPARE(*done, u"恭喜您, 会员 ''M1'' 的密码修改成功!"_s);
            // A cleared password is stored as an empty string rather than NULL; a password that is
            // set is stored encrypted and must decrypt back to the typed text.
            const QVariant pass = shop.home.scalar(u"SELECT pass1 FROM CustomerInfo"_s);
            QVERIFY(!pass.isNull());
            if (stored.isEmpty()) {
                QCOMPARE(pass.toString(), QString());
            } else {
                const Result<QString> clear = DecryptString(pass.toString());
                QVERIFY(clear);
                QCOMPARE(*clear, stored);
            }
        } else {
            QVERIFY(done.isRefused());
            QCOMPARE(done.refusal().message, message);
            QCOMPARE(done.refusal().focus, focus);
            // A refusal leaves pass1 at its raw seeded value, compared without decryption.
            QCOMPARE(shop.member(u"pass1"_s), u"OLD"_s);
        }
    }

    void passwordWithoutMember()
    {
        Shop shop;
        // An empty member number gets the same message and focus as a cancel or renewal without a
        // member.
        const Result<QString> done = shop.service().changePassword(QString(), u"a"_s, u"a"_s);
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, u"对不起, 未查询到会员信息, 请核查后再操作!"_s);
        QCOMPARE(done.refusal().focus, int(Field::MemberNo));
    }

    // A write that fails midway leaves member and records as they were and
    // reports the operation's own failure.
    void failureWritesNothing_data()
    {
        // event and table tell injectFailure which write in the store should fail; the failure is
        // registered under the name stop so that removeFailure can take it away.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel history") << u"INSERT"_s << u"MemberAddAndDelRecords"_s << u"cancel"_s
                                        << u"对不起, 会员销卡失败!"_s;
        QTest::newRow("number change history")
            << u"INSERT"_s << u"ChangingCardRecord"_s << u"change"_s
            << u"对不起, 会员 ''M1'' 编号更改失败!!!"_s;
        // Failing the Prepaid update shows that a failure in one of the moved record tables also
        // leaves the member row and the other tables untouched.
        QTest::newRow("number change, a record table") << u"UPDATE"_s << u"Prepaid"_s << u"change"_s
                                                       << u"对不起, 会员 ''M1'' 编号更改失败!!!"_s;
        QTest::newRow("renewal history") << u"INSERT"_s << u"MembershipRenewalList"_s << u"renew"_s
                                         << u"对不起, 会员 ''M1'' 续期失败!"_s;
        QTest::newRow("password update")
            << u"UPDATE OF pass1"_s << u"CustomerInfo"_s << u"password"_s
            << u"对不起, 会员 ''M1'' 的密码修改失败!"_s;
    }
    void failureWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, message);
        Shop shop;
        // Gives the number change rows to move in ConsumerRecord and Prepaid.
        shop.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) VALUES ('CP1', 'M1')"_s);
        shop.exec(u"INSERT INTO Prepaid (SerialNO1, MemberNo1) VALUES ('P1', 'M1')"_s);
        QVERIFY(injectFailure(shop.home.db(), u"stop"_s, event, table));
        // Taken once the failure is in place, so it is compared with the state after the failing
        // operation.
        const QString before = shop.fingerprint();

        // One service object serves both the failing operation and the retry at the end.
        Service service = shop.service();
        Refusal refusal;
        if (operation == u"cancel"_s) {
            const Result<QString> done = service.cancel(u"M1"_s);
            // A failed write is an Error rather than a refusal, and it carries the operation's own
            // message.
            QVERIFY(done.isError());
            refusal = done.refusal();
        } else if (operation == u"change"_s) {
            const Result<QString> done = service.changeNumber(u"M1"_s, u"N2"_s);
            QVERIFY(done.isError());
            refusal = done.refusal();
            // The failed number change carries a 10000 ms timeout, twice that of its refusals.
            QCOMPARE(refusal.timeoutMs, 10000);
        } else if (operation == u"renew"_s) {
            const Result<RenewalOutcome> done = service.renew(u"M1"_s, u"1"_s);
            QVERIFY(done.isError());
            refusal = done.refusal();
        } else {
            const Result<QString> done = service.changePassword(u"M1"_s, u"ab"_s, u"ab"_s);
            QVERIFY(done.isError());
            refusal = done.refusal();
        }
        QCOMPARE(refusal.message, message);
        QCOMPARE(shop.fingerprint(), before);

        // Nothing half-written blocks the next try once the store is sound.
        QVERIFY(removeFailure(shop.home.db(), u"stop"_s, table));
        // The retry is a renewal whatever operation failed, made through the same service object,
        // so anything left behind by any of the four paths would surface here.
        QVERIFY(service.renew(u"M1"_s, u"1"_s));
    }
};

QTEST_GUILESS_MAIN(TestMemberMaintenance)
#include "tst_member_maintenance.moc"
