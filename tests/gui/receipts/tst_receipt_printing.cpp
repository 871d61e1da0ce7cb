/*
 * Calls printReceiptAfterOperation with each kind of receipt and checks when the operator is asked
 * and what gets printed. The checks read MessageBox's record of shown boxes and the PDF files
 * written. init points the context's PrintName at a PDF target in a "printed" folder under the
 * temporary root; printedFiles lists that folder and PdfText reads the files back as compact text.
 * Each test sets Printer::IsPrint and the switch for its receipt kind before the call. The last
 * tests fill a combo with offerReceiptPrinters and read the choice back with chosenReceiptPrinter.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/receipts/receipt_input.h"
#include "core/receipts/receipt_service.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/widgets/message_box.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Printer = SysconfigKeys::Printer;

// Printing after an operation: the question, the output, and what the
// operator is told when the receipt cannot be printed.
class TestReceiptPrinting : public QObject {
    Q_OBJECT

private slots:
    void init();

    void askedYesPrints();
    void askedNoPrintsNothing();
    void switchOffNeverAsks();
    void printsWithoutAskingWithCopies();
    void shiftFollowsItsBox();
    void missingTemplateIsReported();
    void missingPrinterIsReported_data();
    void missingPrinterIsReported();
    void pdfEntryWritesCardIssueReceipt();
    void printerListKeepsTheSetting_data();
    void printerListKeepsTheSetting();

private:
    QStringList printedFiles() const;
    static SaleReceipt sale();

    // New for each test, because init rebuilds it without a cleanup slot.
    std::unique_ptr<TempInstallation> m_home;
    // Folder for PDF output. printedFiles reads it, and an empty or missing folder means nothing
    // was printed.
    QString m_folder;
};

void TestReceiptPrinting::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"cashier01"_s;
    m_folder = m_home->root() + u"/printed"_s;
    // With this target, each print in these tests becomes a PDF file in m_folder, unless a test
    // sets PrintName itself.
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(m_folder);
}

// Returns full paths; a folder that was never created gives an empty list.
QStringList TestReceiptPrinting::printedFiles() const
{
    QStringList files;
    for (const QString& name : QDir(m_folder).entryList(QDir::Files)) {
        files << m_folder + u'/' + name;
    }
    return files;
}

// One line at 8 × 1.5 = 12, the same as amountDue. The serial appears on the receipt with a CP
// prefix.
SaleReceipt TestReceiptPrinting::sale()
{
    SaleReceipt sale;
    sale.memberNo = u"880001"_s;
    sale.serial = u"20140512092000"_s;
    sale.amountDue = u"12"_s;
    sale.lines = {{u"6901234567892"_s, u"矿泉水"_s, u"8"_s, u"1.5"_s, u"12"_s}};
    return sale;
}

// IsPrint 0 with the spending switch on: the operator is asked, and a yes prints.
void TestReceiptPrinting::askedYesPrints()
{
    m_home->setConfig(Printer::IsPrint, u"0"_s);
    m_home->setConfig(Printer::Spending, u"1"_s);
    MessageBox::setNextAnswer(true);

    QVERIFY(printReceiptAfterOperation(nullptr, m_home->context(), sale()));

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"打印"_s);
    QCOMPARE(MessageBox::last().text, u"是否打印消费单据?"_s);
    const QStringList files = printedFiles();
    // The stamp in the file name comes from the clock, not from the sale serial: the serial ends
    // 092000, the file 093000.
    QCOMPARE(files, QStringList{m_folder + u"/MConsumer_20140512093000.pdf"_s});
    const QString text = PdfText::compactText(files.first());
    QVERIFY2(text.contains(u"消费编号：CP20140512092000"_s), qPrintable(text));
    // The compact text runs the line number, name, 8, 1.5 and 12 together; the barcode is not
    // printed.
    QVERIFY2(text.contains(u"1.矿泉水81.512"_s), qPrintable(text));
    QVERIFY2(text.contains(u"会员卡支付：12元"_s), qPrintable(text));
}

// Same asking mode for a deposit receipt, but answered no: the call returns false and no file
// appears.
void TestReceiptPrinting::askedNoPrintsNothing()
{
    m_home->setConfig(Printer::IsPrint, u"0"_s);
    m_home->setConfig(Printer::Prepaid, u"1"_s);
    MessageBox::setNextAnswer(false);

    QVERIFY(!printReceiptAfterOperation(nullptr, m_home->context(), DepositReceipt{}));

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"是否打印存款单据?"_s});
    QVERIFY(printedFiles().isEmpty());
}

void TestReceiptPrinting::switchOffNeverAsks()
{
    m_home->setConfig(Printer::IsPrint, u"0"_s);
    m_home->setConfig(Printer::Spending, u"1"_s);  // the sale's switch, not the card's

    QVERIFY(!printReceiptAfterOperation(nullptr, m_home->context(), CardIssueReceipt{}));

    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(printedFiles().isEmpty());
}

// IsPrint 1 prints at once, with no question. Two copies give a two-page PDF, and each page
// repeats the date and serial lines.
void TestReceiptPrinting::printsWithoutAskingWithCopies()
{
    m_home->setConfig(Printer::IsPrint, u"1"_s);
    m_home->setConfig(Printer::Spending, u"1"_s);
    m_home->setConfig(Printer::SpendingCopies, u"2"_s);
    // The receipt carries the moment it is printed, not the sale's.
    m_home->clock().advanceSeconds(60);

    QVERIFY(printReceiptAfterOperation(
        nullptr, m_home->context(),
        WalkInCountReceipt{u"20140512093000"_s, u"1"_s, u"30"_s, u"30"_s, u"0"_s}));

    QVERIFY(MessageBox::shown().isEmpty());
    const QStringList files = printedFiles();
    // After the 60-second advance, the file stamp is one minute later than the receipt's serial,
    // which was taken from the sale.
    QCOMPARE(files, QStringList{m_folder + u"/TCConsumer_20140512093100.pdf"_s});
    QCOMPARE(PdfText::pageCount(files.first()), 2);
    const QString text = PdfText::compactText(files.first());
    QCOMPARE(text.count(u"消费日期：2014/05/1209:31:00"_s), 2);
    QCOMPARE(text.count(u"消费编号：TCP20140512093000"_s), 2);
}

// With IsPrint 2, a shift receipt is neither asked about nor printed unless its printTicked flag
// is set.
void TestReceiptPrinting::shiftFollowsItsBox()
{
    m_home->setConfig(Printer::IsPrint, u"2"_s);
    ShiftHandoverReceipt shift;
    shift.serial = u"GZ20140512180000"_s;

    QVERIFY(!printReceiptAfterOperation(nullptr, m_home->context(), shift));
    QVERIFY(printedFiles().isEmpty());

    shift.printTicked = true;
    QVERIFY(printReceiptAfterOperation(nullptr, m_home->context(), shift));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(printedFiles().size(), 1);
    QVERIFY(
        PdfText::compactText(printedFiles().first()).contains(u"班次流水号：GZ20140512180000"_s));
}

// Deletes the card-issue template, then prints with the card switch on and printing set to
// automatic.
void TestReceiptPrinting::missingTemplateIsReported()
{
    m_home->setConfig(Printer::IsPrint, u"1"_s);
    m_home->setConfig(Printer::Adding, u"1"_s);
    const QString templatePath = m_home->context().installation().reportPath(u"AddMember.fr3"_s);
    QVERIFY(QFile::remove(templatePath));

    QVERIFY(!printReceiptAfterOperation(nullptr, m_home->context(), CardIssueReceipt{}));

    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown shown = MessageBox::last();
    // Missing-template failures come as a single Information box. It names the path and ends by
    // telling the operator the operation is already saved.
    QCOMPARE(shown.kind, MessageBox::Kind::Information);
    QVERIFY2(shown.text.startsWith(u"小票未打印: 找不到打印模板文件 "_s + templatePath),
             qPrintable(shown.text));
    QVERIFY2(shown.text.endsWith(u"本次业务已经保存, 请勿重复操作!"_s), qPrintable(shown.text));
    QVERIFY(printedFiles().isEmpty());
}

// Four names that must all be treated as printer names, including a network share, a printer
// called PDF, and a path under the temporary root.
void TestReceiptPrinting::missingPrinterIsReported_data()
{
    QTest::addColumn<QString>("printName");
    QTest::newRow("plain name") << u"Corvantis-No-Such-Printer"_s;
    QTest::newRow("windows network printer") << u"\\\\server\\receipts"_s;
    QTest::newRow("printer called PDF") << u"PDF"_s;
    QTest::newRow("name with a slash") << u"<home>/by-name"_s;
}

void TestReceiptPrinting::missingPrinterIsReported()
{
    QFETCH(QString, printName);
    // Puts the slash name inside this test's root so the checks below can look for a folder there.
    printName.replace(u"<home>"_s, m_home->root());
    m_home->setConfig(Printer::IsPrint, u"1"_s);
    m_home->setConfig(Printer::Prepaid, u"1"_s);
    m_home->context().flags.PrintName = printName;

    QVERIFY(!printReceiptAfterOperation(nullptr, m_home->context(), CountRechargeReceipt{}));

    // Every one of them is a printer: asked for by name, never a PDF folder.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.startsWith(u"小票未打印: 找不到打印机 "_s + printName),
             qPrintable(MessageBox::last().text));
    // Neither the path-like name nor the default Receipts folder was created.
    QVERIFY(!QFileInfo::exists(m_home->root() + u"/by-name"_s));
    QVERIFY(!QFileInfo::exists(m_home->root() + u"/Receipts"_s));
}

// Chooses the PDF entry from the printer combo, as the settings screen would, then prints a
// card-issue receipt with a shop name and footer configured.
void TestReceiptPrinting::pdfEntryWritesCardIssueReceipt()
{
    m_home->setConfig(Printer::IsPrint, u"1"_s);
    m_home->setConfig(Printer::Adding, u"1"_s);
    m_home->setConfig(SysconfigKeys::BasicConfiguration::UnitName, u"星光超市"_s);
    m_home->setConfig(Printer::PrintAD1, u"欢迎再次光临本店"_s);
    QComboBox printers;
    offerReceiptPrinters(&printers, QString());
    // An empty stored setting leaves nothing selected.
    QCOMPARE(printers.currentIndex(), -1);
    const int pdf = printers.findText(u"PDF文件"_s);
    QVERIFY(pdf >= 0);
    printers.setCurrentIndex(pdf);
    m_home->context().flags.PrintName = chosenReceiptPrinter(&printers);

    const CardIssueReceipt issue{u"77705923"_s, u"李四"_s,          u"计次卡"_s,       u"银卡"_s,
                                 false,         QDate(2014, 5, 12), QDate(2100, 1, 1), u"12.50"_s};
    QVERIFY(printReceiptAfterOperation(nullptr, m_home->context(), issue));

    QVERIFY(MessageBox::shown().isEmpty());
    // The PDF entry without a folder writes into Receipts under the root, with the file named
    // after the template and the clock stamp.
    const QString file = m_home->root() + u"/Receipts/AddMember_20140512093000.pdf"_s;
    QVERIFY(QFileInfo::exists(file));
    // The card-issue layout: date, member block, fee and cashier, footers;
    // no shop name and no card type on this receipt.
    QCOMPARE(PdfText::compactText(file),
             u"开卡日期:2014/05/1209:30:00"
             "会员编号:77705923顾客姓名:李四会员级别:银卡会员密码:无密码"
             "激活日期:2014/05/12有效日期:2100/01/01"
             "开卡费用:12.50元收银员:cashier01"
             "欢迎再次光临本店"_s);
}

// Each row holds the stored value, the caption the combo should show for it, and the value written
// back. Unknown printer names survive unchanged. "pdf:" and "PDF:" both show as the PDF entry and
// save as "pdf:". A folder after the prefix is shown in parentheses and kept.
void TestReceiptPrinting::printerListKeepsTheSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("saved");

    QTest::newRow("none") << QString() << QString() << QString();
    QTest::newRow("printer of another till")
        << u"Kitchen receipts"_s << u"Kitchen receipts"_s << u"Kitchen receipts"_s;
    QTest::newRow("network printer")
        << u"\\\\server\\receipts"_s << u"\\\\server\\receipts"_s << u"\\\\server\\receipts"_s;
    QTest::newRow("printer called PDF") << u"PDF"_s << u"PDF"_s << u"PDF"_s;
    QTest::newRow("the PDF entry") << u"pdf:"_s << u"PDF文件"_s << u"pdf:"_s;
    QTest::newRow("the PDF entry by hand") << u"PDF:"_s << u"PDF文件"_s << u"pdf:"_s;
    QTest::newRow("a PDF folder of its own")
        << u"pdf:/srv/receipts"_s << u"PDF文件（/srv/receipts）"_s << u"pdf:/srv/receipts"_s;
}

// Checks the caption and the round trip, then that the PDF entry appears exactly once, even after
// a second fill.
void TestReceiptPrinting::printerListKeepsTheSetting()
{
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(QString, saved);

    QComboBox printers;
    offerReceiptPrinters(&printers, stored);
    QCOMPARE(printers.currentText(), caption);
    QCOMPARE(chosenReceiptPrinter(&printers), saved);
    // The PDF entry is always offered, and only once.
    QCOMPARE(printers.findData(u"pdf:"_s) >= 0, true);
    int pdfEntries = 0;
    for (int i = 0; i < printers.count(); ++i) {
        pdfEntries += printers.itemText(i) == u"PDF文件"_s ? 1 : 0;
    }
    QCOMPARE(pdfEntries, 1);
    // Filled again (the screen reloads), the list does not grow.
    const int count = printers.count();
    offerReceiptPrinters(&printers, stored);
    QCOMPARE(printers.count(), count);
}

QTEST_MAIN(TestReceiptPrinting)
#include "tst_receipt_printing.moc"
