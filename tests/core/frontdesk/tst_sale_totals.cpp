/*
 * Exercises SaleTotals, which keeps a sale's sum, favorable and paid texts consistent as the
 * basket loads or the cashier edits one field. It also exercises the points earned on the paid
 * amount under a SalePointsRule, including a rule read from a temporary installation's sysconfig
 * file. Points are checked to follow paid as it changes, empties or is reset.
 */
#include <QTest>

#include "core/frontdesk/sale_points_rule.h"
#include "core/frontdesk/sale_totals.h"
#include "core/shell/sysconfig.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// A rule that earns point points for each whole yuan step of the paid amount: earning(10, 2) on
// 57.9 gives 5 × 2 = 10.
SalePointsRule earning(qint64 yuan, qint64 point)
{
    return {true, yuan, point};
}

// An empty text means no discount factor; otherwise the text is parsed, and a text that does not
// parse also gives none.
std::optional<Decimal> discountOf(const QString& text)
{
    return text.isEmpty() ? std::nullopt : Decimal::parse(text);
}

}  // namespace

class TestSaleTotals : public QObject {
    Q_OBJECT

private slots:
    // The sum as the basket sets it, through rule 1.
    void sumSetsTheOthers_data()
    {
        // Paid is the sum times the factor, rounded half-even to one decimal but never above the
        // sum, and favorable is the difference. For example, 33.3 × 0.85 = 28.305 gives paid 28.3
        // and favorable 5. At factor 1, 446.97 would round to 447 and is held at 446.97. A factor
        // above 1 empties both fields.
        QTest::addColumn<QString>("discount");  // empty: none
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("favorable");
        QTest::addColumn<QString>("paid");
        QTest::newRow("28.305 rounds half-even to 28.3")
            << u"0.85"_s << u"33.3"_s << u"5"_s << u"28.3"_s;
        QTest::newRow("an exact half to the even neighbour")
            << u"0.5"_s << u"0.5"_s << u"0.3"_s << u"0.2"_s;
        QTest::newRow("an exact half up to the even neighbour")
            << u"0.5"_s << u"0.7"_s << u"0.3"_s << u"0.4"_s;
        QTest::newRow("no discount") << QString() << u"33.3"_s << u"0"_s << u"33.3"_s;
        QTest::newRow("factor 1 still rounds to one decimal")
            << u"1"_s << u"10.25"_s << u"0.05"_s << u"10.2"_s;
        QTest::newRow("factor 1 never rounds above the sum")
            << u"1"_s << u"446.97"_s << u"0"_s << u"446.97"_s;
        QTest::newRow("rounding up past the sum stops at the sum")
            << u"0.999"_s << u"10.09"_s << u"0"_s << u"10.09"_s;
        QTest::newRow("sum 0") << u"0.85"_s << u"0"_s << u"0"_s << u"0"_s;
        QTest::newRow("factor above 1 empties both")
            << u"1.2"_s << u"10"_s << QString() << QString();
    }
    void sumSetsTheOthers()
    {
        QFETCH(QString, discount);
        QFETCH(QString, sum);
        QFETCH(QString, favorable);
        QFETCH(QString, paid);
        // No points rule is needed here; only the discount factor matters.
        SaleTotals totals(discountOf(discount), {});
        // Away from "0" first, so that a sum of "0" is a change too.
        totals.sumEdited(u"1"_s);
        totals.basketLoaded(*Decimal::parse(sum));
        QCOMPARE(totals.texts().sum, sum);
        QCOMPARE(totals.texts().favorable, favorable);
        QCOMPARE(totals.texts().paid, paid);
    }

    // What the cashier types into the discount or the paid field.
    void typedFields_data()
    {
        // Starts from sum 33.3 at factor 0.85, giving paid 28.3 and favorable 5. Typing favorable
        // sets paid to the sum minus it (33.3 - 5.5 = 27.8), and typing paid sets favorable the
        // same way. A value above the sum empties both. Emptying favorable leaves paid alone, and
        // an unparsable paid text such as 3. leaves favorable at 5.
        QTest::addColumn<bool>("typingPaid");  // else the favorable field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("favorable");
        QTest::addColumn<QString>("paid");
        QTest::newRow("discount 5 of 33.3") << false << u"5"_s << u"5"_s << u"28.3"_s;
        QTest::newRow("discount as typed keeps its text")
            << false << u"5.5"_s << u"5.5"_s << u"27.8"_s;
        QTest::newRow("discount equal to the sum") << false << u"33.3"_s << u"33.3"_s << u"0"_s;
        QTest::newRow("discount above the sum empties both")
            << false << u"40"_s << QString() << QString();
        QTest::newRow("discount emptied leaves paid")
            << false << QString() << QString() << u"28.3"_s;
        QTest::newRow("paid 30") << true << u"30"_s << u"3.3"_s << u"30"_s;
        QTest::newRow("paid above the sum empties both")
            << true << u"33.4"_s << QString() << QString();
        QTest::newRow("half-typed amount waits") << true << u"3."_s << u"5"_s << u"3."_s;
    }
    void typedFields()
    {
        QFETCH(bool, typingPaid);
        QFETCH(QString, typed);
        QFETCH(QString, favorable);
        QFETCH(QString, paid);
        SaleTotals totals(Decimal::parse(u"0.85"_s), {});
        totals.basketLoaded(*Decimal::parse(u"33.3"_s));
        if (typingPaid) {
            totals.paidEdited(typed);
        } else {
            totals.favorableEdited(typed);
        }
        QCOMPARE(totals.texts().sum, u"33.3"_s);
        QCOMPARE(totals.texts().favorable, favorable);
        QCOMPARE(totals.texts().paid, paid);
    }

    // Points are the whole multiples of yuan in paid times point: 57.9 by 10 gives 10 and 9.9
    // gives 0. Earning off, a yuan of zero or below, or an empty paid text all give 0.
    void points_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("earns");
        QTest::addColumn<qint64>("yuan");
        QTest::addColumn<qint64>("point");
        QTest::addColumn<qint64>("points");
        QTest::newRow("57.9 by 10 yuan, 2 points") << u"57.9"_s << true << 10ll << 2ll << 10ll;
        QTest::newRow("9.9 by 10 yuan") << u"9.9"_s << true << 10ll << 2ll << 0ll;
        QTest::newRow("exactly 10") << u"10"_s << true << 10ll << 2ll << 2ll;
        QTest::newRow("points off") << u"57.9"_s << false << 10ll << 2ll << 0ll;
        QTest::newRow("RecordYuan 0 earns nothing") << u"57.9"_s << true << 0ll << 2ll << 0ll;
        QTest::newRow("negative RecordYuan earns nothing")
            << u"57.9"_s << true << -5ll << 2ll << 0ll;
        QTest::newRow("empty paid") << QString() << true << 1ll << 1ll << 0ll;
    }
    // The basket is loaded first so that paid can be typed under a sum of 100. For any paid text
    // that parses, the rule's own pointsFor must agree with the totals.
    void points()
    {
        QFETCH(QString, paid);
        QFETCH(bool, earns);
        QFETCH(qint64, yuan);
        QFETCH(qint64, point);
        QFETCH(qint64, points);
        const SalePointsRule rule{earns, yuan, point};
        SaleTotals totals(std::nullopt, rule);
        totals.basketLoaded(Decimal::fromInt(100));
        totals.paidEdited(paid);
        QCOMPARE(totals.points(), points);
        if (const std::optional<Decimal> amount = Decimal::parse(paid)) {
            QCOMPARE(rule.pointsFor(*amount), points);
        }
    }

    // The 0.85 factor on 70 gives paid 59.5, which earns 5 × 2 = 10 points. Points drop to 0 once
    // paid is emptied, and reset returns all three texts to 0.
    void pointsFollowTheChain()
    {
        SaleTotals totals(Decimal::parse(u"0.85"_s), earning(10, 2));
        totals.basketLoaded(*Decimal::parse(u"70"_s));  // paid 59.5
        QCOMPARE(totals.points(), qint64(10));
        totals.favorableEdited(u"80"_s);  // above the sum: both emptied
        QCOMPARE(totals.texts().paid, QString());
        QCOMPARE(totals.points(), qint64(0));
        totals.reset();
        QCOMPARE(totals.texts().sum, u"0"_s);
        QCOMPARE(totals.texts().favorable, u"0"_s);
        QCOMPARE(totals.texts().paid, u"0"_s);
        QCOMPARE(totals.points(), qint64(0));
    }

    // Purchase earning is on only when Start is 1 and RecordMode is 0; RecordMode 1 turns it off
    // here.
    void ruleFromSysconfig_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("recordMode");
        QTest::addColumn<bool>("earns");
        QTest::newRow("on at purchase") << u"1"_s << u"0"_s << true;
        QTest::newRow("RecordMode on: points on deposits only") << u"1"_s << u"1"_s << false;
        QTest::newRow("off") << u"0"_s << u"0"_s << false;
    }
    void ruleFromSysconfig()
    {
        QFETCH(QString, start);
        QFETCH(QString, recordMode);
        QFETCH(bool, earns);
        // The settings are written to a temporary installation, and the rule is built from that
        // installation's sysconfig path.
        TempInstallation home;
        home.setConfig(SysconfigKeys::Points::Start, start);
        home.setConfig(SysconfigKeys::Points::RecordMode, recordMode);
        home.setConfig(SysconfigKeys::Points::RecordYuan, u"10"_s);
        home.setConfig(SysconfigKeys::Points::RecordPoint, u"2"_s);
        const SalePointsRule rule =
            SalePointsRule::from(Sysconfig(home.context().installation().sysconfigPath()));
        QCOMPARE(rule.earns, earns);
        // With earning on, 10 yuan per 2 points on 57.9 gives 10.
        QCOMPARE(rule.pointsFor(*Decimal::parse(u"57.9"_s)), earns ? qint64(10) : qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSaleTotals)
#include "tst_sale_totals.moc"
