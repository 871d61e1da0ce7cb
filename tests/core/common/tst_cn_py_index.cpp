/*
 * Table-driven Qt tests for CnPYIndex, which turns a name into a short code. Each row of
 * names_data and rangeEdges_data passes one string through CnPYIndex and compares the result with
 * an expected code. names covers mixed text: first-level characters become one upper-case initial
 * each. Latin letters, digits, ASCII punctuation, blanks and characters without a GB2312 code pass
 * through unchanged. Second-level characters and full-width brackets vanish. rangeEdges pins the
 * boundary between every pair of neighbouring initials.
 */
#include <QTest>

#include "core/common/cn_py_index.h"

using namespace Qt::StringLiterals;

class TestCnPYIndex : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void rangeEdges_data();
    void rangeEdges();
};

void TestCnPYIndex::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");

    // Each character gives one upper-case initial, in order, so four characters give four letters.
    QTest::newRow("first-level characters") << u"可口可乐"_s << u"KKKL"_s;
    QTest::newRow("Latin letters kept in their case") << u"Coca可乐"_s << u"CocaKL"_s;
    // Both full-width brackets are dropped, so 罐 alone adds G and the code has three letters.
    QTest::newRow("full-width brackets give nothing") << u"雪碧（罐）"_s << u"XBG"_s;
    QTest::newRow("digits and units kept") << u"矿泉水550ml"_s << u"KQS550ml"_s;
    // 镕 is E946 in GBK: its second byte is below 160.
    QTest::newRow("outside GB2312 kept") << u"朱镕基"_s << u"Z镕J"_s;
    // A second-level character is dropped rather than copied, unlike 镕 above, so a name made of
    // one gives an empty code.
    QTest::newRow("second level gives nothing") << u"琪"_s << u""_s;
    // The expected letter is N, not O, because 3722 is the last number of N's range; 欧 at 3723 is
    // where O begins, as rangeEdges also checks.
    QTest::newRow("哦 is 3722, the end of N") << u"哦"_s << u"N"_s;
    QTest::newRow("blank and ASCII punctuation kept") << u"A-1 b'c%_"_s << u"A-1 b'c%_"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    // No GBK bytes: the character itself, and those after it are coded as usual.
    QTest::newRow("surrogate pair kept whole") << u"可\U0001F600乐"_s << u"K\U0001F600L"_s;
    // U+20A9 has no GBK bytes, so it is copied through and the characters on either side still get
    // their initials.
    QTest::newRow("character GBK lacks") << u"雪\u20A9碧"_s << u"X\u20A9B"_s;
    // The lone high surrogate is added with QChar because a string literal cannot hold one; it
    // must come through unchanged.
    QTest::newRow("lone surrogate kept")
        << u"可"_s + QChar(0xD800) + u"乐"_s << u"K"_s + QChar(0xD800) + u"L"_s;
}

void TestCnPYIndex::names()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    // The whole code is compared, so the letters, their case and every kept character must match.
    QCOMPARE(CnPYIndex(name), code);
}

// The first and last character of every initial's range, and the codes
// just outside the first level: each catches a slipped bound.
void TestCnPYIndex::rangeEdges_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("code");

    // Each row holds a test name, one UTF-16 character and its expected code: two rows for each of
    // the 23 initials, plus one just below the first level and one in the second level.
    const struct {
        const char* name;
        char16_t character;
        const char16_t* code;
    } rows[] = {
        {"1600 (GBK B0A0)", u'盃', u""}, {"1601", u'啊', u"A"}, {"1636", u'澳', u"A"},
        {"1637", u'芭', u"B"},           {"1832", u'怖', u"B"}, {"1833", u'擦', u"C"},
        {"2077", u'错', u"C"},           {"2078", u'搭', u"D"}, {"2273", u'堕', u"D"},
        {"2274", u'蛾', u"E"},           {"2301", u'贰', u"E"}, {"2302", u'发', u"F"},
        {"2432", u'咐', u"F"},           {"2433", u'噶', u"G"}, {"2593", u'过', u"G"},
        {"2594", u'哈', u"H"},           {"2786", u'祸', u"H"}, {"2787", u'击', u"J"},
        {"3105", u'骏', u"J"},           {"3106", u'喀', u"K"}, {"3211", u'阔', u"K"},
        {"3212", u'垃', u"L"},           {"3471", u'络', u"L"}, {"3472", u'妈', u"M"},
        {"3634", u'穆', u"M"},           {"3635", u'拿', u"N"}, {"3722", u'哦', u"N"},
        {"3723", u'欧', u"O"},           {"3729", u'沤', u"O"}, {"3730", u'啪', u"P"},
        {"3857", u'瀑', u"P"},           {"3858", u'期', u"Q"}, {"4026", u'群', u"Q"},
        {"4027", u'然', u"R"},           {"4085", u'弱', u"R"}, {"4086", u'撒', u"S"},
        {"4389", u'所', u"S"},           {"4390", u'塌', u"T"}, {"4557", u'唾', u"T"},
        {"4558", u'挖', u"W"},           {"4683", u'误', u"W"}, {"4684", u'昔', u"X"},
        {"4924", u'迅', u"X"},           {"4925", u'压', u"Y"}, {"5248", u'孕', u"Y"},
        {"5249", u'匝', u"Z"},           {"5589", u'座', u"Z"}, {"5601 (second level)", u'亍', u""},
    };
    // QString::fromUtf16 reads the null-terminated code, so the rows with an empty code expect an
    // empty string.
    for (const auto& row : rows) {
        QTest::newRow(row.name) << QString(QChar(row.character)) << QString::fromUtf16(row.code);
    }
}

void TestCnPYIndex::rangeEdges()
{
    QFETCH(QString, character);
    QFETCH(QString, code);
    QCOMPARE(CnPYIndex(character), code);
}

// QTEST_GUILESS_MAIN builds a main without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestCnPYIndex)
#include "tst_cn_py_index.moc"
