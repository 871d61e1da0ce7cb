/*
 * Tests the receipt template language from both ends: which texts the parser refuses, and with
 * what line-tagged message, and how accepted templates come out once printed. Most cases go
 * through printed(), which parses, writes a PDF into a fresh temporary folder and reads words,
 * positions and page counts back through PdfText. The rest call ReceiptTemplate::load with files
 * on disk, ReceiptRenderer with its raster images, or PdfReceiptPrinter with a path that cannot be
 * written. Data-driven cases pair a _data table with one checking slot.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/receipts/pdf_receipt_printer.h"
#include "core/receipts/receipt_renderer.h"
#include "core/receipts/receipt_template.h"
#include "support/pdf_text.h"

using namespace Qt::StringLiterals;

namespace {

// Converts millimetres, the template's unit, to PDF points: 72 / 25.4 ≈ 2.835, so 76 mm is about
// 215.4 pt.
constexpr qreal PointsPerMm = 72.0 / 25.4;

// Fills H_UNIT and QS as receipt values plus `rows` detail rows.
ReceiptData sampleData(int rows = 3)
{
    ReceiptData data;
    data.setValue(u"H_UNIT"_s, u"星光超市"_s);
    data.setValue(u"QS"_s, u"总"_s);
    const QStringList names = {u"甲"_s, u"乙"_s, u"丙"_s};
    for (int i = 0; i < rows; ++i) {
        // names.value falls back past index 2, so row 4 gets 品名4. Qs is i + 2, giving 2, 3, 4 for
        // the first three rows.
        data.addRow({{u"ProName"_s, names.value(i, u"品名%1"_s.arg(i + 1))},
                     {u"Qs"_s, QString::number(i + 2)}});
    }
    return data;
}

}  // namespace

// The template format: what parses, what is refused and why, and how a
// filled template comes out on paper (read back from the PDF).
class TestReceiptTemplate : public QObject {
    Q_OBJECT

private slots:
    void init();

    void refused_data();
    void refused();
    void filled_data();
    void filled();
    void alignment();
    void emptyLinesTakeNoRoom();
    void longTextWrapsInsideMargins();
    void longSaleContinuesOnNextPage();
    void copiesStartOnNewPages();
    void ruleAtPageEndGoesOnTheNextPage();
    void load_data();
    void load();
    void unwritablePdfIsReported();

private:
    // Prints the template to a PDF in the temporary folder; its path.
    QString printed(const QString& templateText, const ReceiptData& data, int copies = 1);

    // Replaced in init(), so each test prints into its own empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReceiptTemplate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns an empty string when parsing or printing fails, after logging why. Callers check this
// with QVERIFY(!pdf.isEmpty()).
QString TestReceiptTemplate::printed(const QString& templateText, const ReceiptData& data,
                                     int copies)
{
    QString error;
    const auto layout = ReceiptTemplate::parse(templateText, &error);
    if (!layout) {
        qWarning() << "template refused:" << error;
        return {};
    }
    // Keeps the file names distinct when a folder serves more than one print.
    static int counter = 0;
    PdfReceiptPrinter printer(m_dir->filePath(u"out%1.pdf"_s.arg(++counter)));
    if (!printer.print(*layout, data, copies, u"test"_s)) {
        qWarning() << printer.errorString();
        return {};
    }
    return printer.filePath();
}

void TestReceiptTemplate::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown directive") << u"# c\n@pge width=76"_s << 2 << u"不认识的指令 @pge"_s;
    QTest::newRow("page value not a number") << u"x\n@page width=abc"_s << 2 << u"width"_s;
    QTest::newRow("page key unknown") << u"@page depth=3"_s << 1 << u"depth"_s;
    QTest::newRow("margins eat the paper")
        << u"@page width=10 left=6 right=5"_s << 1 << u"页边距"_s;
    QTest::newRow("page too long") << u"@page height=99999"_s << 1 << u"height"_s;
    QTest::newRow("second page") << u"@page width=58\n@page width=76"_s << 2 << u"只能写一次"_s;
    QTest::newRow("font size zero") << u"@font size=0"_s << 1 << u"字号"_s;
    QTest::newRow("font word unknown") << u"@font italic"_s << 1 << u"italic"_s;
    QTest::newRow("quote not closed") << u"a\n\n@font family=\"Noto Sans"_s << 3 << u"引号"_s;
    QTest::newRow("column width not a number") << u"@columns 2 x"_s << 1 << u"x"_s;
    QTest::newRow("column width zero") << u"@columns 2 0"_s << 1 << u"0"_s;
    // 1e308 + 1e308 overflows a double to infinity, so the widths cannot be shared out.
    QTest::newRow("column widths summing past a double")
        << u"@columns 1e308 1e308\na | b"_s << 1 << u"1e308"_s;
    // 1e300 + 1e-300 rounds to exactly 1e300, which leaves the second column a zero share.
    QTest::newRow("column width lost beside a wide one")
        << u"@columns 1e300 1e-300\na | b"_s << 1 << u"1e300"_s;
    QTest::newRow("more cells than columns")
        << u"@columns 1 1\na | b | c"_s << 2 << u"分栏数 3 多于 @columns 的 2 栏"_s;
    QTest::newRow("space without size") << u"@space"_s << 1 << u"@space"_s;
    QTest::newRow("rule with argument") << u"@rule thick"_s << 1 << u"不带参数"_s;
    QTest::newRow("nested detail") << u"@detail\n@detail\n@end"_s << 2 << u"第 1 行的 @detail"_s;
    QTest::newRow("end without detail") << u"a\n@end"_s << 2 << u"@end 前面没有 @detail"_s;
    QTest::newRow("detail never ends")
        << u"a\n@detail\n[ProName]"_s << 2 << u"@detail 缺少对应的 @end"_s;
    QTest::newRow("report engine XML")
        << u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport/>"_s << 1 << u"其他报表程序"_s;
}

void TestReceiptTemplate::refused()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, reason);

    QString error;
    QVERIFY(!ReceiptTemplate::parse(text, &error));
    // Every refusal starts with the number of the offending line, counted from 1.
    QVERIFY2(error.startsWith(u"第 %1 行: "_s.arg(line)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestReceiptTemplate::filled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");  // the PDF's text without blanks

    QTest::newRow("names ignore case")
        << u"[h_unit]/[H_Unit]/[H_UNIT]"_s << 0 << u"星光超市/星光超市/星光超市"_s;
    QTest::newRow("unknown name prints nothing") << u"A[NOPE]B"_s << 0 << u"AB"_s;
    QTest::newRow("escaped brackets print") << u"\\[H_UNIT\\]"_s << 0 << u"[H_UNIT]"_s;
    QTest::newRow("other brackets print")
        << u"[注意][1A][ H_UNIT][H_UNIT"_s << 0 << u"[注意][1A][H_UNIT][H_UNIT"_s;
    QTest::newRow("escaped bar stays in one cell") << u"a\\|b"_s << 0 << u"a|b"_s;
    QTest::newRow("escaped marks at line start") << u"\\@page\n\\#1\n\\>3"_s << 0 << u"@page#1>3"_s;
    QTest::newRow("comments and blank lines") << u"# [H_UNIT]\n\n  \nX"_s << 0 << u"X"_s;
    // Each row prints [Line].[ProName] [Qs], and blanks are dropped. Rows 1 to 3 give "1.甲2",
    // "2.乙3" and "3.丙4", between 前 and 后.
    QTest::newRow("band once per row, numbered")
        << u"前\n@detail\n[Line].[ProName] [Qs]\n@end\n后"_s << 3 << u"前1.甲22.乙33.丙4后"_s;
    QTest::newRow("band without rows") << u"前\n@detail\n[ProName]\n@end\n后"_s << 0 << u"前后"_s;
    // Names ignore case, so [Qs] outside the band finds the receipt value QS (总). Inside the band
    // the row's own Qs (2, then 3) wins over it.
    QTest::newRow("row field before receipt value")
        << u"[Qs]\n@detail\n[qs]\n@end\n[QS]"_s << 2 << u"总23总"_s;
    // Line numbering exists only inside a @detail band, so [Line] prints nothing here even with
    // one row present.
    QTest::newRow("no line number outside the band") << u"[Line]X"_s << 1 << u"X"_s;
}

void TestReceiptTemplate::filled()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QString, expected);

    const QString pdf = printed(text, sampleData(rows));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfText::compactText(pdf), expected);
}

void TestReceiptTemplate::alignment()
{
    const QString pdf = printed(
        u"@page width=76 height=60 left=2 top=2 right=3 bottom=3\n"
        "<左边\n"
        "^居中\n"
        ">右边\n"
        "无记号\n"
        "@columns 1 1\n"
        "甲 | >乙\n"
        "^丙 | 丁"_s,
        ReceiptData());
    QVERIFY(!pdf.isEmpty());
    // Printable area runs from 2 mm to 73 mm: about 5.67 pt to 206.9 pt, with the middle near
    // 106.3 pt. The tolerance is 1 mm.
    const qreal left = 2 * PointsPerMm;
    const qreal right = (76 - 3) * PointsPerMm;
    const qreal middle = (left + right) / 2;
    const qreal tolerance = 1.0 * PointsPerMm;
    QHash<QString, QRectF> boxes;
    for (const PdfText::Word& word : PdfText::words(pdf)) {
        boxes.insert(word.text, word.box);
    }
    // All eight words are distinct, so none overwrote another in the hash.
    QCOMPARE(boxes.size(), 8);
    QVERIFY(qAbs(boxes[u"左边"_s].left() - left) < tolerance);
    QVERIFY(qAbs(boxes[u"居中"_s].center().x() - middle) < tolerance);
    QVERIFY(qAbs(boxes[u"右边"_s].right() - right) < tolerance);
    QVERIFY(qAbs(boxes[u"无记号"_s].left() - left) < tolerance);
    // Two columns of equal width.
    QVERIFY(qAbs(boxes[u"甲"_s].left() - left) < tolerance);
    QVERIFY(qAbs(boxes[u"乙"_s].right() - right) < tolerance);
    // Centred in the first of two equal columns: about (5.67 + 106.3) / 2 ≈ 56 pt.
    QVERIFY(qAbs(boxes[u"丙"_s].center().x() - (left + middle) / 2) < tolerance);
    // The second column begins at the page's middle, which shows that widths 1 1 split 71 mm in
    // half.
    QVERIFY(qAbs(boxes[u"丁"_s].left() - middle) < tolerance);
    // Cells of one line share a single top.
    QCOMPARE(boxes[u"甲"_s].top(), boxes[u"乙"_s].top());
}

void TestReceiptTemplate::emptyLinesTakeNoRoom()
{
    // A footer whose value is empty leaves no gap; an empty cell next to
    // a filled one keeps its line.
    const QString pdf =
        printed(u"@columns 1 1\n甲\n[AD1]\n[AD2] | [NOPE]\n乙 | [NOPE]\n丙"_s, ReceiptData());
    QVERIFY(!pdf.isEmpty());
    QHash<QString, QRectF> boxes;
    for (const PdfText::Word& word : PdfText::words(pdf)) {
        boxes.insert(word.text, word.box);
    }
    // One line step, taken from two lines that both print.
    const qreal step = boxes[u"丙"_s].top() - boxes[u"乙"_s].top();
    QVERIFY(step > 0);
    // 甲 to 乙 is also one step, so the two all-empty lines in between took no height.
    QVERIFY(qAbs(boxes[u"乙"_s].top() - boxes[u"甲"_s].top() - step) < 0.5);
}

void TestReceiptTemplate::longTextWrapsInsideMargins()
{
    ReceiptData data;
    const QString footer =
        u"为维护您的利益，请当面核对商品和现金，并保留小票作为退货及开发票(一个月内有效)凭证。"
        "祝您购物愉快，谢谢！"_s;
    data.setValue(u"AD2"_s, footer);
    data.setValue(u"CODE"_s, u"69012345678901234567890123456789"_s);
    const QString pdf =
        printed(u"@page width=58 left=2 right=3\n^[AD2]\n@columns 1 3\n[CODE] | 尾"_s, data);
    QVERIFY(!pdf.isEmpty());
    // The second column sits beside the wrapped code, so take it out first.
    QString text = PdfText::compactText(pdf);
    QCOMPARE(text.count(u"尾"_s), 1);
    // With 尾 removed, the footer and code come back whole and in order, so wrapping lost and
    // doubled nothing.
    QCOMPARE(text.remove(u"尾"_s), footer + u"69012345678901234567890123456789"_s);
    const QList<PdfText::Word> words = PdfText::words(pdf);
    QSet<qreal> lineTops;
    for (const PdfText::Word& word : words) {
        // No word may pass the right margin at 55 mm, with 0.5 mm of slack.
        QVERIFY2(word.box.right() <= (58 - 3 + 0.5) * PointsPerMm, qPrintable(word.text));
        lineTops.insert(qRound(word.box.top()));
    }
    // Tops are rounded to whole points so that words on one line count once.
    QVERIFY(lineTops.size() >= 4);  // the footer and the code both wrapped
}

void TestReceiptTemplate::longSaleContinuesOnNextPage()
{
    const ReceiptData data = sampleData(60);
    const QString pdf =
        printed(u"@page width=76 height=80\n头\n@detail\n[Line].[ProName]\n@end\n尾"_s, data);
    QVERIFY(!pdf.isEmpty());
    // Sixty rows cannot fit an 80 mm page.
    QVERIFY(PdfText::pageCount(pdf) > 1);
    QString expected = u"头1.甲2.乙3.丙"_s;
    for (int i = 4; i <= 60; ++i) {
        expected += u"%1.品名%1"_s.arg(i);
    }
    QCOMPARE(PdfText::compactText(pdf), expected + u"尾"_s);
    // Nothing runs into the bottom margin.
    for (const PdfText::Word& word : PdfText::words(pdf)) {
        // Takes 3 mm as the bottom margin when none is given: 77 mm ≈ 218.3 pt, plus 0.5 pt of
        // slack.
        QVERIFY(word.box.bottom() <= (80 - 3) * PointsPerMm + 0.5);
    }
}

void TestReceiptTemplate::copiesStartOnNewPages()
{
    // Three copies of a one-line receipt.
    const QString pdf = printed(u"@page height=50\n[H_UNIT]"_s, sampleData(0), 3);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfText::pageCount(pdf), 3);
    QCOMPARE(PdfText::compactText(pdf), u"星光超市星光超市星光超市"_s);
    const QSizeF page = PdfText::pageSize(pdf);
    // Only the height is set, so the width is expected to fall back to 76 mm.
    QVERIFY(qAbs(page.width() - 76 * PointsPerMm) < 1);
    QVERIFY(qAbs(page.height() - 50 * PointsPerMm) < 1);
}

void TestReceiptTemplate::ruleAtPageEndGoesOnTheNextPage()
{
    // The space fills the first page, so the rule starts the second one.
    const auto layout = ReceiptTemplate::parse(
        u"@page width=40 height=20 left=0 top=0 right=0 bottom=0\n@space 19\n@rule"_s);
    QVERIFY(layout);
    const ReceiptRenderer renderer(*layout, ReceiptData());
    // 19 mm of space leaves 1 mm on a 20 mm page with no margins, so the rule is pushed to page 2.
    QCOMPARE(renderer.pageCount(), 2);
    // The test treats this image as 4 pixels per mm with pages stacked top to bottom. Each page is
    // then 80 pixel rows, and the last 80 rows are the last page.
    const QImage image = renderer.image(4);
    const int pageHeight = 20 * 4;
    const auto inked = [&image](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel darker than mid-grey counts as ink.
                if (qGray(image.pixel(x, y)) < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(!inked(0, pageHeight));
    QVERIFY(inked(image.height() - pageHeight, image.height()));
}

void TestReceiptTemplate::load_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::addColumn<QString>("error");       // empty: loads

    QTest::newRow("missing file") << QByteArray() << u"找不到打印模板文件"_s;
    QTest::newRow("broken line") << "@page width=76\n@bogus\n"_ba << u"有误, 第 2 行"_s;
    QTest::newRow("not UTF-8") << "\xc9\xcc\xc6\xb7\xcc\xf5\xc2\xeb\n"_ba << u"不是 UTF-8"_s;
    QTest::newRow("cut off at the end") << "@page width=58\nX\xe5\x85"_ba << u"不是 UTF-8"_s;
    // The _ba literal keeps the embedded NUL, which must be refused even though it is valid UTF-8.
    QTest::newRow("NUL byte") << "@page width=58\nX\0\n"_ba << u"不是 UTF-8"_s;
    // A leading byte order mark and CRLF line ends must still load. That gives width 58 and the
    // single element X.
    QTest::newRow("byte order mark") << "\xef\xbb\xbf@page width=58\r\nX\r\n"_ba << QString();
}

void TestReceiptTemplate::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    const QString path = m_dir->filePath(u"Report/MConsumer.fr3"_s);
    // A null array means no file is written at all, so load meets a missing path.
    if (!content.isNull()) {
        QVERIFY(QDir().mkpath(m_dir->filePath(u"Report"_s)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString message;
    const auto layout = ReceiptTemplate::load(path, &message);
    if (error.isEmpty()) {
        QVERIFY2(layout, qPrintable(message));
        QCOMPARE(layout->page().widthMm, 58.0);
        QCOMPARE(layout->elements().size(), 1);
    } else {
        QVERIFY(!layout);
        QVERIFY2(message.contains(error), qPrintable(message));
        // Every load error names the file it was reading.
        QVERIFY2(message.contains(path), qPrintable(message));
    }
}

void TestReceiptTemplate::unwritablePdfIsReported()
{
    // A file where the folder should be: nothing can be written below it.
    const QString blocker = m_dir->filePath(u"blocker"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const auto layout = ReceiptTemplate::parse(u"X"_s);
    QVERIFY(layout);
    // The blocker is a plain file, so no folder can exist under it.
    PdfReceiptPrinter printer(blocker + u"/receipt.pdf"_s);
    QVERIFY(!printer.print(*layout, ReceiptData(), 1, u"test"_s));
    QVERIFY2(printer.errorString().contains(u"无法写入文件"_s), qPrintable(printer.errorString()));
    // The failed print leaves no partial PDF behind.
    QVERIFY(!QFile::exists(blocker + u"/receipt.pdf"_s));
}

// Builds a main() that runs the test slots in order, with init() before each one.
QTEST_MAIN(TestReceiptTemplate)
#include "tst_receipt_template.moc"
