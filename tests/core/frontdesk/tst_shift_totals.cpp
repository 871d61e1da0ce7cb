/*
 * Tests how ShiftTotals chooses a shift's window and sums the sales, deposits, recharges, count
 * uses and point redemptions that fall inside it. The Till fixture writes each kind of record
 * directly, tagged with the till name in `name`; changing `name` makes later rows another till's.
 * totals() builds a ShiftTotals from the installation's sysconfig file, so values set with
 * setConfig beforehand take effect. figuresAt computes the figures at an end time, and line()
 * picks one labelled value out of them.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/common/date_texts.h"
#include "core/frontdesk/shift_totals.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "front_desk_shop.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Dereferences the parse Result without checking it, so only texts that parse may be passed.
QDateTime at(const QString& text)
{
    return *DateTexts::parseDateTime(text);
}

// Records as the writers store them: money in fen, the window column as the
// bare 14-digit stamp, the till's name (`name`, this installation's till
// unless a test writes as another).
struct Till {
    TempInstallation home;
    // Initialised from this installation's connection. Tests assign another till's name to make
    // later rows that till's.
    QString name = Database::tillName(home.db());

    void exec(const QString& sql, const QVariantList& values)
    {
        QSqlQuery query(home.db());
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // PaidMoney is the sum of the three parts. card goes to MCardPay (the member card) and bank to
    // CreditCardPay (the bank card). The stamp becomes both the serial suffix and AddDatetime.
    void sale(const QString& stamp, qint64 cash, qint64 card, qint64 bank, qint64 points = 0)
    {
        exec(
            u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, PaidMoney, Points, "
            "CashPay, MCardPay, CreditCardPay, AddDatetime, TillName) VALUES (?, '-', '非会员制', "
            "?, ?, ?, ?, ?, ?, ?)"_s,
            {QString(u"CP"_s + stamp), cash + card + bank, points, cash, card, bank, stamp, name});
    }
    // The deposit's serial is the bare stamp. Cash and AmountCash get the same amount; a negative
    // amount is a withdrawal.
    void deposit(const QString& stamp, qint64 cash, qint64 points = 0)
    {
        exec(
            u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, TillName) "
            "VALUES (?, 'M1', ?, ?, ?, ?)"_s,
            {stamp, cash, cash, points, name});
    }
    // A count recharge of `times` counts for `amount`, serial being the bare stamp.
    void recharge(const QString& stamp, qint64 amount, qint64 times, qint64 points = 0)
    {
        exec(
            u"INSERT INTO Prepaid (SerialNO1, MemberNo1, Times1, Amounts1, Points1, TillName) "
            "VALUES (?, 'M1', ?, ?, ?, ?)"_s,
            {stamp, times, amount, points, name});
    }
    // Writes a count use of `times` counts, serial "TCP" plus the stamp.
    void uses(const QString& stamp, qint64 times)
    {
        exec(
            u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, CTimes, AddDateTime, "
            "TillName) VALUES (?, 'M1', ?, ?, ?)"_s,
            {QString(u"TCP"_s + stamp), times, stamp, name});
    }
    // The redeemed points are bound as text.
    void redeem(const QString& stamp, const QString& points)
    {
        exec(
            u"INSERT INTO PointCashback (MemberTID, HowPoint, SerialNO, TillName) VALUES "
            "('M1', ?, ?, ?)"_s,
            {points, stamp, name});
    }
    // A handover row on this till: its serial and its end time as text, possibly unreadable.
    void shift(const QString& serial, const QString& end)
    {
        exec(u"INSERT INTO Including (SerialNo, EndTime, TillName) VALUES (?, ?, ?)"_s,
             {serial, end, name});
    }
    // The totals of this installation's till, or of the till on `db`.
    ShiftTotals totals(QSqlDatabase db = {})
    {
        const Sysconfig config(home.context().installation().sysconfigPath());
        return ShiftTotals(db.isValid() ? db : home.db(), config);
    }
    // On failure it logs the refusal and returns default figures, so the test's later comparisons
    // fail instead.
    ShiftFigures figuresAt(const QString& end, QSqlDatabase db = {})
    {
        const Result<ShiftFigures> figures = totals(db).at(at(end));
        if (!figures) {
            qWarning() << figures.refusal().message;
            return {};
        }
        return *figures;
    }
};

QString line(const ShiftFigures& figures, const QString& name)
{
    for (const auto& [label, value] : figures.lines()) {
        if (label == name) {
            return value;
        }
    }
    return u"<none>"_s;
}

}  // namespace

class TestShiftTotals : public QObject {
    Q_OBJECT

private slots:
    void windowStart_data()
    {
        QTest::addColumn<QString>("configured");  // empty: key absent
        QTest::addColumn<QStringList>("shifts");  // serial, end, ...
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("included");
        QTest::newRow("no shift, key absent")
            << QString() << QStringList() << u"2013/12/01 00:00:01"_s << true;
        QTest::newRow("no shift, key set")
            << u"2014/01/02 08:00:00"_s << QStringList() << u"2014/01/02 08:00:00"_s << true;
        // A configured start that does not parse falls back to the default first start, like a
        // missing key.
        QTest::newRow("no shift, key unreadable")
            << u"2014-01-02"_s << QStringList() << u"2013/12/01 00:00:01"_s << true;
        // The three shifts are inserted out of order; the one with the greatest serial gives the
        // start, which is then excluded from the window.
        QTest::newRow("newest shift by serial")
            << u"2014/01/02 08:00:00"_s
            << QStringList{u"GZ20140511180000"_s, u"2014/05/11 18:00:00"_s,
                           u"GZ20140512080000"_s, u"2014/05/12 08:00:00"_s,
                           u"GZ20140510180000"_s, u"2014/05/10 18:00:00"_s}
            << u"2014/05/12 08:00:00"_s << false;
    }
    void windowStart()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, shifts);
        QFETCH(QString, start);
        QFETCH(bool, included);
        Till till;
        if (!configured.isEmpty()) {
            till.home.setConfig(SysconfigKeys::UserConfiguration::StartTime, configured);
        }
        // The list holds serial and end in pairs.
        for (int i = 0; i + 1 < shifts.size(); i += 2) {
            till.shift(shifts.at(i), shifts.at(i + 1));
        }
        const Result<ShiftWindow> window = till.totals().window(at(u"2014/05/12 09:30:00"_s));
        QVERIFY(window);
        QCOMPARE(window->startText(), start);
        QCOMPARE(window->startIncluded, included);
        // The end is given as a 14-digit stamp, and the period joins start and end with " - ".
        QCOMPARE(window->endStamp(), u"20140512093000"_s);
        QCOMPARE(window->periodText(), start + u" - 2014/05/12 09:30:00"_s);
    }

    // Every record is counted in exactly one shift: the end is included,
    // the previous end is not, the first start is.
    void boundaries()
    {
        Till till;
        // The amounts are powers of ten in hundredths, so each digit of a total shows which sales
        // were counted.
        till.sale(u"20131201000000"_s, 1, 0, 0);    // before the first start
        till.sale(u"20131201000001"_s, 10, 0, 0);   // at the first start
        till.sale(u"20140512080000"_s, 100, 0, 0);  // at the first shift's end
        till.sale(u"20140512080001"_s, 1000, 0, 0);
        till.sale(u"20140512093000"_s, 10000, 0, 0);   // at the second shift's end
        till.sale(u"20140512093001"_s, 100000, 0, 0);  // after it

        // One object throughout, as a screen keeps it: its statements see
        // the shift row written in between.
        const ShiftTotals totals = till.totals();
        const Result<ShiftFigures> first = totals.at(at(u"2014/05/12 08:00:00"_s));
        QVERIFY(first);
        // 10 + 100 hundredths = 1.1: the sale at the first start and the one at the end count, the
        // one before the first start does not.
        QCOMPARE(first->consumptionTotal.toString(), u"1.1"_s);
        till.shift(u"GZ20140512080000"_s, u"2014/05/12 08:00:00"_s);

        const Result<ShiftFigures> second = totals.at(at(u"2014/05/12 09:30:00"_s));
        QVERIFY(second);
        // 1000 + 10000 hundredths = 110: the 08:00:00 sale now belongs to the first shift and the
        // 09:30:01 sale lies past the end.
        QCOMPARE(second->consumptionTotal.toString(), u"110"_s);
    }

    void moneyCase()
    {
        Till till;
        // 85 in cash, 40.5 by member card and 10 by bank card make the 135.5 total.
        till.sale(u"20140512083000"_s, 8500, 0, 0);
        till.sale(u"20140512084500"_s, 0, 4050, 0);
        till.sale(u"20140512090000"_s, 0, 0, 1000);
        till.deposit(u"20140512090500"_s, 10000);
        till.recharge(u"20140512091000"_s, 5000, 5);
        till.uses(u"20140512091500"_s, 2);
        till.uses(u"20140512091600"_s, 1);
        till.redeem(u"20140512092000"_s, u"30"_s);
        // Outside the window: the day before the first start, after the end.
        till.deposit(u"20131130120000"_s, 99900);
        till.recharge(u"20140512093001"_s, 99900, 9);
        till.uses(u"20140512093001"_s, 9);
        till.redeem(u"20140512093001"_s, u"9"_s);

        const ShiftFigures figures = till.figuresAt(u"2014/05/12 09:30:00"_s);
        // Count uses 2 + 1 = 3. Cash income 235 = 85 cash sales + 100 deposit + 50 recharge; the
        // member card pay is not cash. The cash handed over equals the cash income here.
        const QList<QPair<QString, QString>> expected{
            {u"班次时段"_s, u"2013/12/01 00:00:01 - 2014/05/12 09:30:00"_s},
            {u"消费总额"_s, u"135.5"_s},
            {u"存款总额"_s, u"100"_s},
            {u"计次充值总额"_s, u"50"_s},
            {u"计次消费"_s, u"3"_s},
            {u"计次充值"_s, u"5"_s},
            {u"赠送积分"_s, u"0"_s},
            {u"使用积分"_s, u"30"_s},
            {u"现金收入"_s, u"235"_s},
            {u"银行卡收入"_s, u"10"_s},
            {u"上缴现金"_s, u"235"_s},
        };
        QCOMPARE(figures.lines(), expected);
        QCOMPARE(figures.cashPay.toString(), u"85"_s);
        QCOMPARE(figures.memberCardPay.toString(), u"40.5"_s);
        QCOMPARE(figures.bankCardPay.toString(), u"10"_s);

        // Labelled lines add a full-width colon to the label and a unit to the value: 元 for money,
        // 次 for counts, 分 for points.
        const QList<QPair<QString, QString>> labelled = figures.labelledLines();
        QCOMPARE(labelled.at(1), (QPair<QString, QString>(u"消费总额："_s, u"135.5 元"_s)));
        QCOMPARE(labelled.at(4), (QPair<QString, QString>(u"计次消费："_s, u"3 次"_s)));
        QCOMPARE(labelled.at(7), (QPair<QString, QString>(u"使用积分："_s, u"30 分"_s)));

        const ShiftHandoverReceipt receipt =
            figures.receipt(u"GZ20140512093000"_s, u"早班"_s, u"admin"_s, u"无"_s, true);
        QCOMPARE(receipt.start, u"2013/12/01 00:00:01"_s);
        QCOMPARE(receipt.consumptionTotal, u"135.5"_s);
        QCOMPARE(receipt.cashIncome, u"235"_s);
        QCOMPARE(receipt.cashHandedOver, u"235"_s);
        QCOMPARE(receipt.countsConsumed, u"3"_s);
        QCOMPARE(receipt.countsRecharged, u"5"_s);
    }

    void emptyShiftIsZero()
    {
        Till till;
        const ShiftFigures figures = till.figuresAt(u"2014/05/12 09:30:00"_s);
        // Every line after the first, which is the period, must read 0 when nothing was recorded.
        for (const auto& [name, value] : figures.lines().mid(1)) {
            QCOMPARE(value, u"0"_s);
        }
    }

    // Withdrawals are stored as negative deposits and take cash out.
    void withdrawalLowersCash()
    {
        Till till;
        till.deposit(u"20140512090000"_s, 10000);
        // A withdrawal of 25.5 against the 100 deposit leaves 74.5 as both the deposit total and
        // the cash income.
        till.deposit(u"20140512091000"_s, -2550);
        const ShiftFigures figures = till.figuresAt(u"2014/05/12 09:30:00"_s);
        QCOMPARE(line(figures, u"存款总额"_s), u"74.5"_s);
        QCOMPARE(line(figures, u"现金收入"_s), u"74.5"_s);
    }

    void pointsGiven_data()
    {
        QTest::addColumn<QString>("recordMode");  // empty: absent
        QTest::addColumn<QString>("given");
        QTest::newRow("absent: as the till gave them") << QString() << u"7"_s;
        QTest::newRow("true: deposits and recharges") << u"1"_s << u"23"_s;
        QTest::newRow("false: sales") << u"0"_s << u"7"_s;
    }
    // Points are switched on in every row. The sale gives 7 points; the deposit and the recharge
    // give 20 + 3 = 23, which count only when RecordMode is "1".
    void pointsGiven()
    {
        QFETCH(QString, recordMode);
        QFETCH(QString, given);
        Till till;
        till.home.setConfig(SysconfigKeys::Points::Start, u"1"_s);
        if (!recordMode.isEmpty()) {
            till.home.setConfig(SysconfigKeys::Points::RecordMode, recordMode);
        }
        till.sale(u"20140512090000"_s, 700, 0, 0, 7);
        till.deposit(u"20140512090100"_s, 2000, 20);
        till.recharge(u"20140512090200"_s, 300, 1, 3);
        QCOMPARE(line(till.figuresAt(u"2014/05/12 09:30:00"_s), u"赠送积分"_s), given);
    }

    // Two tills on one database: each shift totals its own till's records
    // of all five kinds, from its own till's last handover.
    void tillsTotalTheirOwn()
    {
        Till till;
        Database second(u"tst-shift-totals-second-till"_s);
        QVERIFY(openOtherTill(till.home, second, u"二号收银台"_s));
        // The first till's sale of 08:30 with 8 points, then its handover at 09:00 and its 1.00
        // sale of 09:10.
        till.sale(u"20140512083000"_s, 8500, 0, 0, 8);
        till.shift(u"GZ20140512090000"_s, u"2014/05/12 09:00:00"_s);
        till.sale(u"20140512091000"_s, 100, 0, 0);
        // Every row from here on is the second till's, including its own handover at 08:00.
        till.name = u"二号收银台"_s;
        till.shift(u"GZ20140512080000"_s, u"2014/05/12 08:00:00"_s);
        till.sale(u"20140512084000"_s, 0, 4050, 0, 4);
        till.deposit(u"20140512092000"_s, 10000);
        till.recharge(u"20140512092100"_s, 5000, 5);
        till.uses(u"20140512092200"_s, 2);
        till.redeem(u"20140512092300"_s, u"30"_s);

        // The first till: from its own handover at 09:00, not the second's
        // at 08:00, and none of the second till's records since.
        const ShiftFigures own = till.figuresAt(u"2014/05/12 09:30:00"_s);
        QCOMPARE(own.window.startText(), u"2014/05/12 09:00:00"_s);
        // The 85 sale of 08:30 comes before this till's own 09:00 handover, so only the 1.00 sale
        // counts.
        QCOMPARE(line(own, u"消费总额"_s), u"1"_s);
        for (const QString& figure : {u"存款总额"_s, u"计次充值总额"_s, u"计次消费"_s,
                                      u"计次充值"_s, u"赠送积分"_s, u"使用积分"_s}) {
            QCOMPARE(line(own, figure), u"0"_s);
        }
        QCOMPARE(line(own, u"现金收入"_s), u"1"_s);

        // The second: from 08:00, its own records only (not the first
        // till's 85 of 08:30).
        const ShiftFigures other = till.figuresAt(u"2014/05/12 09:30:00"_s, second.connection());
        QCOMPARE(other.window.startText(), u"2014/05/12 08:00:00"_s);
        QCOMPARE(line(other, u"消费总额"_s), u"40.5"_s);
        QCOMPARE(line(other, u"存款总额"_s), u"100"_s);
        QCOMPARE(line(other, u"计次充值总额"_s), u"50"_s);
        QCOMPARE(line(other, u"计次消费"_s), u"2"_s);
        QCOMPARE(line(other, u"计次充值"_s), u"5"_s);
        QCOMPARE(line(other, u"赠送积分"_s), u"4"_s);
        QCOMPARE(line(other, u"使用积分"_s), u"30"_s);
        // 100 deposit + 50 recharge = 150. The 40.5 sale was paid by member card, so it adds no
        // cash.
        QCOMPARE(line(other, u"现金收入"_s), u"150"_s);
    }

    // An unreadable end in the newest handover row makes the totals an error, unlike an unreadable
    // configured start, which falls back to the default.
    void unreadablePreviousEnd()
    {
        Till till;
        till.shift(u"GZ20140512080000"_s, u"yesterday"_s);
        const Result<ShiftFigures> figures = till.totals().at(at(u"2014/05/12 09:30:00"_s));
        QVERIFY(!figures);
        QVERIFY(figures.isError());
    }
};

QTEST_GUILESS_MAIN(TestShiftTotals)
#include "tst_shift_totals.moc"
