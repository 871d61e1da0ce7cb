/*
 * Checks two input helpers with table-driven rows. MxFormatKeyPress decides whether a typed
 * character may join the current text of a numeric field that has a decimal limit. IsPhoen decides
 * whether a text passes as a phone number. Each row pairs an input with the expected answer, so a
 * new case is one more newRow.
 */
#include <QTest>

#include "core/shell/input_rules.h"

using namespace Qt::StringLiterals;

class TestInputRules : public QObject {
    Q_OBJECT

private slots:
    void keyPress_data();
    void keyPress();
    void fullDecimalsRefuseEveryDigit();
    void phone_data();
    void phone();
};

void TestInputRules::keyPress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("accepted");

    // Accepted keys are ASCII digits, the point and backspace; signs, the comma, blank, Enter and
    // non-ASCII digits such as full-width or Arabic-Indic ones are refused.
    QTest::newRow("digit into empty") << QString() << QChar(u'7') << 2 << true;
    QTest::newRow("point into empty") << QString() << QChar(u'.') << 2 << true;
    QTest::newRow("letter") << u"12"_s << QChar(u'a') << 2 << false;
    QTest::newRow("minus") << QString() << QChar(u'-') << 2 << false;
    QTest::newRow("plus") << QString() << QChar(u'+') << 0 << false;
    QTest::newRow("comma") << u"1"_s << QChar(u',') << 2 << false;
    QTest::newRow("blank") << u"1"_s << QChar(u' ') << 2 << false;
    QTest::newRow("enter") << u"1"_s << QChar(u'\r') << 2 << false;
    QTest::newRow("full-width digit") << u"1"_s << QChar(0xFF11) << 2 << false;
    QTest::newRow("arabic-indic digit") << u"1"_s << QChar(0x0661) << 2 << false;

    // A second point is refused whatever the limit, 0 included.
    QTest::newRow("first point") << u"5"_s << QChar(u'.') << 1 << true;
    QTest::newRow("second point") << u"5.5"_s << QChar(u'.') << 1 << false;
    QTest::newRow("second point, no decimal limit") << u"5."_s << QChar(u'.') << 0 << false;

    // The limit counts characters after the first point: 12.3 has one of two, so 4 fits; 12.34 has
    // two, so 5 is refused while backspace still passes.
    QTest::newRow("room for a decimal") << u"12.3"_s << QChar(u'4') << 2 << true;
    QTest::newRow("decimals full") << u"12.34"_s << QChar(u'5') << 2 << false;
    QTest::newRow("backspace with decimals full") << u"12.34"_s << QChar(u'\b') << 2 << true;
    QTest::newRow("one decimal full") << u"5.5"_s << QChar(u'1') << 1 << false;
    // A limit of 0 or below means no limit, and text with no point is never limited.
    QTest::newRow("integer digits ignore decimals") << u"123456"_s << QChar(u'7') << 1 << true;
    QTest::newRow("no decimal limit") << u"1.23456789"_s << QChar(u'0') << 0 << true;
    QTest::newRow("negative decimals mean no limit") << u"1.234"_s << QChar(u'5') << -1 << true;
    // Counting starts at the first point, so 1.2.3 already has 3 characters (2.3) after it, the
    // whole limit of 3.
    QTest::newRow("counts after the first point") << u"1.2.3"_s << QChar(u'4') << 3 << false;
    QTest::newRow("backspace on empty") << QString() << QChar(u'\b') << 2 << true;
}

void TestInputRules::keyPress()
{
    QFETCH(QString, text);
    QFETCH(QChar, key);
    QFETCH(int, decimals);
    QFETCH(bool, accepted);
    QCOMPARE(MxFormatKeyPress(text, key, decimals), accepted);
}

void TestInputRules::fullDecimalsRefuseEveryDigit()
{
    // The caret is not considered: a full fraction also blocks digits that
    // would go before the point.
    for (char16_t c = u'0'; c <= u'9'; ++c)
        QVERIFY2(!MxFormatKeyPress(u"12.34"_s, QChar(c), 2), qPrintable(QString(QChar(c))));
}

void TestInputRules::phone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("phone");

    QTest::newRow("mobile") << u"13812345678"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("10 digits") << u"1381234567"_s << false;
    QTest::newRow("12 digits") << u"138123456789"_s << false;
    QTest::newRow("not starting with 1") << u"23812345678"_s << false;
    // Only a length of 11 and a leading 1 are checked, so letters after the 1 still pass.
    QTest::newRow("rest not examined") << u"1abcdefghij"_s << true;
}

void TestInputRules::phone()
{
    QFETCH(QString, text);
    QFETCH(bool, phone);
    QCOMPARE(IsPhoen(text), phone);
}

QTEST_GUILESS_MAIN(TestInputRules)
#include "tst_input_rules.moc"
