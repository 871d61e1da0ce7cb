/*
 * Checks the input filters on a plain QLineEdit by sending real key presses and pastes and
 * comparing the text that results. The amount filter takes a decimal count, where zero means no
 * limit, and an optional rule that a lone zero accepts only a point. The member number filter
 * upper-cases, drops spaces and caps the length. Each test builds its own editor through
 * shownEdit, installs one filter and then drives it, so nothing passes between tests except the
 * system clipboard, which the paste tests set first. The tests expect the filter to judge the
 * whole resulting text rather than the single key, and to leave text set by code alone.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "gui/widgets/input_filters.h"

using namespace Qt::StringLiterals;

namespace {

// Returns a top-level editor that is shown, activated and focused, so key clicks and shortcuts
// such as Ctrl+A and Ctrl+V reach it as they would reach a live field; the caller owns it, and it
// is destroyed when the test ends.
std::unique_ptr<QLineEdit> shownEdit(const QString& text = QString())
{
    auto edit = std::make_unique<QLineEdit>();
    edit->setText(text);
    edit->show();
    edit->activateWindow();
    edit->setFocus();
    return edit;
}

}  // namespace

class TestInputFilters : public QObject {
    Q_OBJECT

private slots:
    void amountTyping_data();
    void amountTyping();
    void amountJudgesWholeText();
    void amountLeavesControlKeys();
    void amountDeletesRuleBreakingText();
    void amountZeroTakesOnlyPoint_data();
    void amountZeroTakesOnlyPoint();
    void amountPaste_data();
    void amountPaste();
    void memberNumberTyping_data();
    void memberNumberTyping();
    void memberNumberPaste();
};

void TestInputFilters::amountTyping_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // Characters are typed one by one: a refused key is dropped and later keys are still judged,
    // so '12.345' with two decimals keeps '12.34'.
    QTest::newRow("stops at two decimals") << 2 << u"12.345"_s << u"12.34"_s;
    QTest::newRow("no signs, letters or blanks") << 2 << u"-1a 2+"_s << u"12"_s;
    QTest::newRow("one point") << 1 << u"5.5.5"_s << u"5.5"_s;
    QTest::newRow("leading point") << 2 << u".50"_s << u".50"_s;
    // A decimal count of zero lifts the limit on digits after the point.
    QTest::newRow("any decimals") << 0 << u"1.23456"_s << u"1.23456"_s;
    // The comma is refused like any other non-digit, so the digits on either side join into
    // '1000'.
    QTest::newRow("no comma") << 2 << u"1,000"_s << u"1000"_s;
}

void TestInputFilters::amountTyping()
{
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    const auto edit = shownEdit();
    installAmountFilter(edit.get(), decimals);
    QTest::keyClicks(edit.get(), typed);
    QCOMPARE(edit->text(), result);
}

void TestInputFilters::amountJudgesWholeText()
{
    const auto edit = shownEdit();
    installAmountFilter(edit.get(), 2);
    QTest::keyClicks(edit.get(), u"12.34"_s);

    // With the decimals full a digit is refused even before the point.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit.get(), u"9"_s);
    QCOMPARE(edit->text(), u"12.34"_s);

    // Backspace frees a place again.
    edit->end(false);
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    // After Backspace the text is '12.3'; '5' fills the second place and '6' is refused, giving
    // '12.35'.
    QTest::keyClicks(edit.get(), u"56"_s);
    QCOMPARE(edit->text(), u"12.35"_s);
}

void TestInputFilters::amountLeavesControlKeys()
{
    const auto edit = shownEdit();
    installAmountFilter(edit.get(), 2);
    QSignalSpy returned(edit.get(), &QLineEdit::returnPressed);
    QTest::keyClicks(edit.get(), u"8.5"_s);
    // Left puts the caret between '.' and '5', so Delete removes the '5'; editing keys pass the
    // filter.
    QTest::keyClick(edit.get(), Qt::Key_Left);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    QCOMPARE(edit->text(), u"8."_s);
    // Return and Ctrl+A must still reach the editor: returnPressed fires once and the whole text
    // ends up selected.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), u"8."_s);
}

void TestInputFilters::amountDeletesRuleBreakingText()
{
    // Text set by code is not filtered and must stay correctable.
    const auto edit = shownEdit();
    installAmountFilter(edit.get(), 2);
    edit->setText(u"-1.2345"_s);
    QCOMPARE(edit->text(), u"-1.2345"_s);
    // Backspace at the end drops the last '5' even though '-1.234' still breaks the rules, because
    // deleting is expected to be allowed.
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    QCOMPARE(edit->text(), u"-1.234"_s);
    // Position 1 is just after the minus sign, so this Backspace removes the sign.
    edit->setCursorPosition(1);
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    QCOMPARE(edit->text(), u"1.234"_s);
    // With the caret now at 0, typing '5' would give '51.234', which still has three decimals, so
    // the key is refused.
    QTest::keyClicks(edit.get(), u"5"_s);
    QCOMPARE(edit->text(), u"1.234"_s);
}

void TestInputFilters::amountZeroTakesOnlyPoint_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    QTest::newRow("digit refused") << false << u"5"_s << u"0"_s;
    QTest::newRow("point taken") << false << u".5"_s << u"0.5"_s;
    // With the zero selected the first digit replaces it, giving '8', and '5' then follows
    // normally.
    QTest::newRow("selected zero typed over") << true << u"85"_s << u"85"_s;
}

void TestInputFilters::amountZeroTakesOnlyPoint()
{
    QFETCH(bool, selected);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    const auto edit = shownEdit();
    installAmountFilter(edit.get(), 1, AmountFilter::Zero::TakesOnlyPoint);
    // setText leaves the caret after the zero, so a typed digit would follow it.
    edit->setText(u"0"_s);
    if (selected) {
        edit->selectAll();
    }
    QTest::keyClicks(edit.get(), typed);
    QCOMPARE(edit->text(), result);

    // Backspace always works, and then digits are free again.
    if (!selected) {
        edit->setText(u"0"_s);
        QTest::keyClick(edit.get(), Qt::Key_Backspace);
        QTest::keyClicks(edit.get(), u"7"_s);
        QCOMPARE(edit->text(), u"7"_s);
    }
}

void TestInputFilters::amountPaste_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    QTest::newRow("whole amount") << 2 << QString() << u"12.34"_s << u"12.34"_s;
    // A paste whose result would break the rules is refused as a whole, so the editor keeps
    // 'before', which is empty in these rows.
    QTest::newRow("too many decimals") << 2 << QString() << u"12.345"_s << QString();
    QTest::newRow("negative") << 2 << QString() << u"-5"_s << QString();
    QTest::newRow("separator") << 2 << QString() << u"1,000"_s << QString();
    QTest::newRow("blank") << 2 << QString() << u"1 0"_s << QString();
    QTest::newRow("adds a decimal") << 2 << u"1.2"_s << u"3"_s << u"1.23"_s;
    // '1.2' plus '34' would be '1.234', three decimals, so none of the paste is kept.
    QTest::newRow("adds too many decimals") << 2 << u"1.2"_s << u"34"_s << u"1.2"_s;
    QTest::newRow("adds the point") << 2 << u"1"_s << u".5"_s << u"1.5"_s;
    QTest::newRow("second point") << 2 << u"1.5"_s << u".5"_s << u"1.5"_s;
    QTest::newRow("no decimal limit") << 0 << QString() << u"1.23456"_s << u"1.23456"_s;
}

void TestInputFilters::amountPaste()
{
    QFETCH(int, decimals);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);

    QApplication::clipboard()->setText(pasted);
    // Confirms the platform clipboard really holds the text before any paste depends on it.
    QCOMPARE(QApplication::clipboard()->text(), pasted);

    // The context menu's paste and the keyboard shortcut take the same road.
    const auto menuEdit = shownEdit(before);
    installAmountFilter(menuEdit.get(), decimals);
    // Puts the caret at the end, so the paste goes after the existing text.
    menuEdit->end(false);
    menuEdit->paste();
    QCOMPARE(menuEdit->text(), after);

    const auto keyEdit = shownEdit(before);
    installAmountFilter(keyEdit.get(), decimals);
    keyEdit->end(false);
    QTest::keyClick(keyEdit.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(keyEdit->text(), after);
}

void TestInputFilters::memberNumberTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    QTest::newRow("capitals") << u"vip0012ab"_s << u"VIP0012AB"_s;
    QTest::newRow("spaces dropped") << u" 12 34 "_s << u"1234"_s;
    QTest::newRow("other characters kept") << u"a-b_c.9"_s << u"A-B_C.9"_s;
    // Twenty characters are typed; the last two are refused once eighteen are in.
    QTest::newRow("at most 18") << u"abcdefghij0123456789"_s << u"ABCDEFGHIJ01234567"_s;
}

void TestInputFilters::memberNumberTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);

    const auto edit = shownEdit();
    installMemberNumberFilter(edit.get());
    QTest::keyClicks(edit.get(), typed);
    QCOMPARE(edit->text(), result);
}

void TestInputFilters::memberNumberPaste()
{
    const auto edit = shownEdit();
    installMemberNumberFilter(edit.get());
    QTest::keyClicks(edit.get(), u"x"_s);
    QApplication::clipboard()->setText(u"ab 12 c"_s);
    // The paste lands after the typed 'X' and is filtered as typing is: spaces out, letters
    // raised.
    edit->paste();
    QCOMPARE(edit->text(), u"XAB12C"_s);
    // Six is the length of 'XAB12C', so the caret sits after the pasted text and not where the
    // paste began.
    QCOMPARE(edit->cursorPosition(), 6);
    // Typing goes on at the caret.
    QTest::keyClicks(edit.get(), u"d"_s);
    QCOMPARE(edit->text(), u"XAB12CD"_s);
}

QTEST_MAIN(TestInputFilters)
#include "tst_input_filters.moc"
