/*
 * Drives the change window's calculator the way the cashier's keys do. It checks both the texts
 * the window shows and the split checkPayment makes of them, against a due of 85 and, for a
 * member, a card balance of 84.9. The typed helper replays each step as one key report followed by
 * an edit carrying the text so far, so the calculator sees prefixes such as 1, 10, 100. Further
 * slots fix the emptying of a bank card above the due, single-means zeroing, unreadable input, the
 * focus order on Space and the walk-in group whose fields follow each other.
 */
#include <QTest>

#include "core/frontdesk/change_calculator.h"
#include "core/frontdesk/count_consumption_service.h"

using namespace Qt::StringLiterals;

namespace {

using Field = ChangeCalculator::Field;

// One step of the cashier in the window: a field and what it holds after
// the keys (each key also reported, as the screen does).
struct Step {
    Field field;
    QString text;
};

// Builds a window for the due and replays the steps in order. An empty step text still sends one
// key and an empty edit, which clears the field. Each character is preceded by its keyTyped call
// because in single mode that report is what zeroes the other fields.
ChangeCalculator typed(const QString& due, bool combined, bool member, const QList<Step>& steps)
{
    ChangeCalculator window(due, combined, member);
    for (const Step& step : steps) {
        // The text restarts empty for every step, so a second step on the same field replaces its
        // content rather than appending to it.
        QString text;
        if (step.text.isEmpty()) {
            window.keyTyped(step.field);
            window.edited(step.field, text);
        }
        for (const QChar key : step.text) {
            window.keyTyped(step.field);
            text += key;
            window.edited(step.field, text);
        }
    }
    return window;
}

}  // namespace

// Lets QList<Step> serve as a column type of the data table.
Q_DECLARE_METATYPE(QList<Step>)

class TestChangeCalculator : public QObject {
    Q_OBJECT

private slots:
    void payment_data()
    {
        QTest::addColumn<bool>("combined");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("cashKept");
        // The refusal for a split that does not settle the due; several rows expect it.
        const QString wrong = u"支付金额不正确, 请重新输入!"_s;

        QTest::newRow("cash 100 of 85") << false << true << QList<Step>{{Field::Cash, u"100"_s}}
                                        << u"15"_s << QString() << u"85"_s;
        QTest::newRow("cash 85 of 85") << false << true << QList<Step>{{Field::Cash, u"85"_s}}
                                       << u"0"_s << QString() << u"85"_s;
        QTest::newRow("single: member card 50 of 85")
            << false << true << QList<Step>{{Field::MemberCard, u"50"_s}} << u"0"_s << wrong
            << QString();
        // In single mode the key in the bank card zeroes the cash, so the 40 cash is dropped: bank
        // card 85 leaves change 0 and no cash kept.
        QTest::newRow("single: the last means typed counts")
            << false << true << QList<Step>{{Field::Cash, u"40"_s}, {Field::BankCard, u"85"_s}}
            << u"0"_s << QString() << u"0"_s;
        // Walk-in, cash 80: the change reads 80 − 85 = -5 and the split is refused.
        QTest::newRow("single: cash short") << false << false << QList<Step>{{Field::Cash, u"80"_s}}
                                            << u"-5"_s << wrong << QString();
        // Combined: 50 + 40 − 85 gives change 5, and the cash kept is the due less the card, 85 −
        // 50 = 35.
        QTest::newRow("combined: member card 50 and cash 40")
            << true << true << QList<Step>{{Field::MemberCard, u"50"_s}, {Field::Cash, u"40"_s}}
            << u"5"_s << QString() << u"35"_s;
        QTest::newRow("combined: three means exactly") << true << true
                                                       << QList<Step>{{Field::MemberCard, u"50"_s},
                                                                      {Field::BankCard, u"20.5"_s},
                                                                      {Field::Cash, u"14.5"_s}}
                                                       << u"0"_s << QString() << u"14.5"_s;
        // The change of 80 + 80 − 85 = 75 is shown, but no cash was typed to hand it back from, so
        // the split is refused.
        QTest::newRow("combined: cards above the due hand out no cash")
            << true << true << QList<Step>{{Field::MemberCard, u"80"_s}, {Field::BankCard, u"80"_s}}
            << u"75"_s << wrong << QString();
        // Typing 86 empties the bank card; -77 is 8 − 85, the change after the first key, which
        // the emptied field leaves standing.
        QTest::newRow("bank card above the due emptied at once")
            << false << false << QList<Step>{{Field::BankCard, u"86"_s}} << u"-77"_s << wrong
            << QString();
        // 85 on the card exceeds the member's balance of 84.9 set in payment(), so the balance
        // refusal comes instead of the wrong-amount one.
        QTest::newRow("member card above the balance")
            << false << true << QList<Step>{{Field::MemberCard, u"85"_s}} << u"0"_s
            << u"会员卡余额不足, 请先充值后消费!"_s << QString();
        QTest::newRow("member card equal to the balance")
            << true << true << QList<Step>{{Field::MemberCard, u"84.9"_s}, {Field::Cash, u"0.1"_s}}
            << u"0"_s << QString() << u"0.1"_s;
        // member is false, so typing 85 into the member card leaves it at 0 and the cash alone
        // pays.
        QTest::newRow("walk-in: member card stays 0")
            << true << false << QList<Step>{{Field::MemberCard, u"85"_s}, {Field::Cash, u"85"_s}}
            << u"0"_s << QString() << u"85"_s;
    }
    void payment()
    {
        QFETCH(bool, combined);
        QFETCH(bool, member);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, cashKept);
        const ChangeCalculator window = typed(u"85"_s, combined, member, steps);
        QCOMPARE(window.texts().change, change);
        // Only a member has a balance; a walk-in passes nullopt, so no balance limit applies.
        const std::optional<Decimal> balance = member ? Decimal::parse(u"84.9"_s) : std::nullopt;
        const Result<PaymentSplit> split = checkPayment(window.texts(), balance);
        // An empty message column means the split must be accepted; any refusal must carry the
        // row's text and a five-second timeout.
        QCOMPARE(split.ok(), message.isEmpty());
        if (!split) {
            QCOMPARE(split.refusal().message, message);
            QCOMPARE(split.refusal().timeoutMs, 5000);
            return;
        }
        QCOMPARE(split->cashKept.toString(), cashKept);
        QCOMPARE(split->change.toString(), change);
        // Whatever the means, the parts kept add up to exactly the due, and the change comes on
        // top of the cash kept.
        QCOMPARE(split->memberCard + split->bankCard + split->cashKept, Decimal::fromInt(85));
    }

    void bankCardAboveDue()
    {
        ChangeCalculator window(u"85"_s, true, true);
        // Edited without a key report: a text above the due is emptied, and leaving the field then
        // turns the empty text into 0.
        window.edited(Field::BankCard, u"86"_s);
        QCOMPARE(window.texts().bankCard, QString());
        window.left(Field::BankCard);
        QCOMPARE(window.texts().bankCard, u"0"_s);
    }

    void singleMeansZeroesTheOthers()
    {
        ChangeCalculator window(u"85"_s, false, true);
        window.edited(Field::MemberCard, u"20"_s);
        // Single mode: the key in the cash field zeroes the member card's 20 and the bank card,
        // while the combined window below keeps the 20.
        window.keyTyped(Field::Cash);
        QCOMPARE(window.texts().memberCard, u"0"_s);
        QCOMPARE(window.texts().bankCard, u"0"_s);
        ChangeCalculator combined(u"85"_s, true, true);
        combined.edited(Field::MemberCard, u"20"_s);
        combined.keyTyped(Field::Cash);
        QCOMPARE(combined.texts().memberCard, u"20"_s);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::newRow("two points") << u"85"_s << u"1.2.3"_s;
        QTest::newRow("letters") << u"85"_s << u"abc"_s;
        QTest::newRow("no amount due") << QString() << u"85"_s;
        QTest::newRow("three decimals") << u"85"_s << u"85.001"_s;
    }
    void unreadable()
    {
        QFETCH(QString, due);
        QFETCH(QString, cash);
        // Texts built by hand bypass the calculator, so checkPayment on its own must reject an
        // empty due, two points, letters and a third decimal.
        ChangeCalculator::Texts texts;
        texts.due = due;
        texts.cash = cash;
        const Result<PaymentSplit> split = checkPayment(texts, std::nullopt);
        QVERIFY(!split);
        QCOMPARE(split.refusal().message, u"出现错误, 操作中止!"_s);
    }

    void spaceMovesTheFocus_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("member card to cash") << true << int(Field::MemberCard) << int(Field::Cash);
        QTest::newRow("cash to bank card") << true << int(Field::Cash) << int(Field::BankCard);
        QTest::newRow("bank card to member card")
            << true << int(Field::BankCard) << int(Field::MemberCard);
        QTest::newRow("bank card to cash for a walk-in")
            << false << int(Field::BankCard) << int(Field::Cash);
    }
    void spaceMovesTheFocus()
    {
        QFETCH(bool, member);
        QFETCH(int, from);
        QFETCH(int, to);
        // A member cycles member card, cash, bank card and back; without a member the member card
        // is skipped, so the bank card passes to cash.
        const ChangeCalculator window(u"85"_s, false, member);
        QCOMPARE(int(window.nextOnSpace(Field(from))), to);
    }

    // The walk-in group of the count consumption dialog.
    void walkInFieldsFollow()
    {
        WalkInPayment payment;
        // Each edit carries the whole text; a due of 30 puts all of it in cash and 0 on the bank
        // card.
        payment.dueEdited(u"3"_s);
        payment.dueEdited(u"30"_s);
        QCOMPARE(payment.texts().cash, u"30"_s);
        QCOMPARE(payment.texts().bankCard, u"0"_s);
        // The bank card's 10 comes out of the cash: 30 − 10 = 20.
        payment.bankCardEdited(u"1"_s);
        payment.bankCardEdited(u"10"_s);
        QCOMPARE(payment.texts().cash, u"20"_s);
        QCOMPARE(payment.texts().bankCard, u"10"_s);
        payment.cashEdited(u"7."_s);  // half-typed: nothing follows yet
        QCOMPARE(payment.texts().cash, u"7."_s);
        QCOMPARE(payment.texts().bankCard, u"10"_s);
        // Cash 7.5 moves the rest to the bank card: 30 − 7.5 = 22.5.
        payment.cashEdited(u"7.5"_s);
        QCOMPARE(payment.texts().bankCard, u"22.5"_s);
        payment.cashEdited(u"31"_s);  // above the due
        // Cash above the due is emptied while the bank card still follows it: 30 − 31 = -1.
        QCOMPARE(payment.texts().cash, QString());
        QCOMPARE(payment.texts().bankCard, u"-1"_s);
    }
};

QTEST_GUILESS_MAIN(TestChangeCalculator)
#include "tst_change_calculator.moc"
