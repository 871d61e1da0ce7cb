/*
 * Checks ReceiptService in a temporary installation with cashier01 logged in. decide() turns the
 * printer settings into print, ask or never, plus a copy count. fill() maps each kind of
 * ReceiptInput to named values for its template. print() renders those values through the shipped
 * template into a PDF whose text is compared in order. The PDF-target helpers parse the printer
 * name and choose file names that do not overwrite earlier files. walkInSale() is the base for the
 * member sales, so they share serial, lines and amount due.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/receipts/pdf_receipt_printer.h"
#include "core/receipts/receipt_service.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Printer = SysconfigKeys::Printer;

// Registers these types so they can serve as data-table columns and be read back with QFETCH.
Q_DECLARE_METATYPE(ReceiptInput)
Q_DECLARE_METATYPE(ReceiptKind)
Q_DECLARE_METATYPE(ReceiptDecision::Action)

namespace {

// A long advert line, used to check that it reaches fill() unchanged and prints whole on a single
// page.
const QString LongFooter =
    u"为维护您的利益，请当面核对商品和现金，并保留小票作为退货及开发票(一个月内有效)凭证。"
    "祝您购物愉快，谢谢！"_s;

// No member or points. The two lines' amounts, 3 and 82, add up to the amount due of 85.
SaleReceipt walkInSale()
{
    SaleReceipt sale;
    sale.serial = u"20140512092959"_s;
    sale.amountDue = u"85"_s;
    sale.lines = {{u"6901234567892"_s, u"矿泉水"_s, u"2"_s, u"1.5"_s, u"3"_s},
                  {u"6920000000017"_s, u"洗发水"_s, u"4"_s, u"20.5"_s, u"82"_s}};
    return sale;
}

// Adds a member, points and a tender split to the walk-in sale. The 100 tendered only shows on the
// receipt when the settlement is the change window.
SaleReceipt memberSale(SaleReceipt::Settlement settlement)
{
    SaleReceipt sale = walkInSale();
    sale.memberNo = u"880001"_s;
    sale.points = u"120"_s;
    sale.settlement = settlement;
    sale.cashTendered = u"100"_s;
    sale.bankCard = u"0"_s;
    sale.memberCard = u"0"_s;
    return sale;
}

}  // namespace

// The receipts' decision, values and shipped templates, in a temporary
// installation with a fixed clock.
class TestReceiptService : public QObject {
    Q_OBJECT

private slots:
    void init();

    void decision_data();
    void decision();
    void values_data();
    void values();
    void commonValues();
    void shippedTemplates_data();
    void shippedTemplates();
    void missingTemplateIsReported();
    void pdfFolder_data();
    void pdfFolder();
    void pdfFilesNeverOverwrite();

private:
    std::unique_ptr<TempInstallation> m_home;
};

void TestReceiptService::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // LoginUser becomes the CO value and the cashier line of every receipt below.
    m_home->context().session.LoginUser = u"cashier01"_s;
}

// IsPrint chooses the mode: 0 asks, 1 prints, 2 never prints. Any other number never prints, while
// a non-number or a missing value asks. Each kind also needs its own switch on, or the answer is
// never: Spending for sales and both counts, Adding for card issue, Prepaid for deposits and count
// recharges. Copies come from a copies key picked per kind and are kept between 1 and MaxCopies.
void TestReceiptService::decision_data()
{
    QTest::addColumn<ReceiptKind>("kind");
    QTest::addColumn<QStringList>("settings");  // [Printer] Key=Value
    QTest::addColumn<bool>("shiftBoxTicked");
    QTest::addColumn<ReceiptDecision::Action>("action");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("copies");

    using A = ReceiptDecision::Action;
    const auto sale = ReceiptKind::Sale;
    const QString spending = u"是否打印消费单据?"_s;

    // With nothing set, the Spending switch is off, so even the default ask mode prints nothing.
    QTest::newRow("nothing configured")
        << sale << QStringList() << false << A::Never << QString() << 1;
    QTest::newRow("ask, switch on")
        << sale << QStringList{u"IsPrint=0"_s, u"Spending=1"_s} << false << A::Ask << spending << 1;
    QTest::newRow("ask is the default")
        << sale << QStringList{u"Spending=1"_s} << false << A::Ask << spending << 1;
    QTest::newRow("ask, switch off") << sale << QStringList{u"IsPrint=0"_s, u"Spending=0"_s}
                                     << false << A::Never << QString() << 1;
    QTest::newRow("print, switch on")
        << sale << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=3"_s} << false
        << A::Print << QString() << 3;
    QTest::newRow("print, switch off") << sale << QStringList{u"IsPrint=1"_s, u"Spending=0"_s}
                                       << false << A::Never << QString() << 1;
    QTest::newRow("never") << sale << QStringList{u"IsPrint=2"_s, u"Spending=1"_s} << false
                           << A::Never << QString() << 1;
    QTest::newRow("other value never prints")
        << sale << QStringList{u"IsPrint=7"_s, u"Spending=1"_s} << false << A::Never << QString()
        << 1;
    // A non-number IsPrint falls back to ask, the same as when IsPrint is missing.
    QTest::newRow("non-number reads as ask")
        << sale << QStringList{u"IsPrint=x"_s, u"Spending=1"_s} << false << A::Ask << spending << 1;
    QTest::newRow("member count asks as a sale")
        << ReceiptKind::MemberCount << QStringList{u"IsPrint=0"_s, u"Spending=1"_s} << false
        << A::Ask << spending << 1;
    QTest::newRow("walk-in count prints sale copies")
        << ReceiptKind::WalkInCount
        << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=2"_s} << false << A::Print
        << QString() << 2;
    QTest::newRow("card issue asks")
        << ReceiptKind::CardIssue << QStringList{u"IsPrint=0"_s, u"Adding=1"_s} << false << A::Ask
        << u"是否打印发卡单据?"_s << 1;
    // Only Adding enables card-issue receipts; Spending and Prepaid leave them at never.
    QTest::newRow("card issue has its own switch")
        << ReceiptKind::CardIssue << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"Prepaid=1"_s}
        << false << A::Never << QString() << 1;
    // Card issue takes AddingCopies (2), not SpendingCopies (4).
    QTest::newRow("card issue copies")
        << ReceiptKind::CardIssue
        << QStringList{u"IsPrint=1"_s, u"Adding=1"_s, u"AddingCopies=2"_s, u"SpendingCopies=4"_s}
        << false << A::Print << QString() << 2;
    QTest::newRow("deposit asks") << ReceiptKind::Deposit
                                  << QStringList{u"IsPrint=0"_s, u"Prepaid=1"_s} << false << A::Ask
                                  << u"是否打印存款单据?"_s << 1;
    // Deposit counts SpendingCopies (3) even with PrepaidCopies (5) set, whereas count recharge,
    // below, takes PrepaidCopies (5).
    QTest::newRow("deposit counts sale copies")
        << ReceiptKind::Deposit
        << QStringList{u"IsPrint=1"_s, u"Prepaid=1"_s, u"SpendingCopies=3"_s, u"PrepaidCopies=5"_s}
        << false << A::Print << QString() << 3;
    QTest::newRow("count recharge asks")
        << ReceiptKind::CountRecharge << QStringList{u"IsPrint=0"_s, u"Prepaid=1"_s} << false
        << A::Ask << u"是否打印计次充值单据?"_s << 1;
    QTest::newRow("count recharge copies")
        << ReceiptKind::CountRecharge
        << QStringList{u"IsPrint=1"_s, u"Prepaid=1"_s, u"SpendingCopies=3"_s, u"PrepaidCopies=5"_s}
        << false << A::Print << QString() << 5;
    // Count recharge depends on Prepaid; Spending alone leaves it at never.
    QTest::newRow("count recharge, deposit switch off")
        << ReceiptKind::CountRecharge << QStringList{u"IsPrint=1"_s, u"Spending=1"_s} << false
        << A::Never << QString() << 1;
    // For the shift handover the tick box alone decides. Ticked, it prints even with IsPrint=2 and
    // no switch, taking SpendingCopies (2). Unticked, it never prints, even with print mode and
    // Spending on.
    QTest::newRow("shift box ticked beats never")
        << ReceiptKind::ShiftHandover << QStringList{u"IsPrint=2"_s, u"SpendingCopies=2"_s} << true
        << A::Print << QString() << 2;
    QTest::newRow("shift box unticked")
        << ReceiptKind::ShiftHandover << QStringList{u"IsPrint=1"_s, u"Spending=1"_s} << false
        << A::Never << QString() << 1;
    // Zero or negative copies become 1, 5000 becomes MaxCopies, and a non-number becomes 1.
    QTest::newRow("zero copies print one")
        << sale << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=0"_s} << false
        << A::Print << QString() << 1;
    QTest::newRow("negative copies print one")
        << sale << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=-3"_s} << false
        << A::Print << QString() << 1;
    QTest::newRow("copies have a ceiling")
        << sale << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=5000"_s} << false
        << A::Print << QString() << ReceiptService::MaxCopies;
    QTest::newRow("copies not a number")
        << sale << QStringList{u"IsPrint=1"_s, u"Spending=1"_s, u"SpendingCopies=two"_s} << false
        << A::Print << QString() << 1;
}

void TestReceiptService::decision()
{
    QFETCH(ReceiptKind, kind);
    QFETCH(QStringList, settings);
    QFETCH(bool, shiftBoxTicked);
    QFETCH(ReceiptDecision::Action, action);
    QFETCH(QString, question);
    QFETCH(int, copies);

    // Maps the short names used in the data rows to Printer keys; an unknown name fails the test
    // before anything is written.
    const QHash<QString, SysconfigKeys::Key> keys = {
        {u"IsPrint"_s, Printer::IsPrint},
        {u"Spending"_s, Printer::Spending},
        {u"Prepaid"_s, Printer::Prepaid},
        {u"Adding"_s, Printer::Adding},
        {u"SpendingCopies"_s, Printer::SpendingCopies},
        {u"PrepaidCopies"_s, Printer::PrepaidCopies},
        {u"AddingCopies"_s, Printer::AddingCopies},
    };
    for (const QString& setting : settings) {
        const QStringList parts = setting.split(u'=');
        QVERIFY(keys.contains(parts[0]));
        m_home->setConfig(keys[parts[0]], parts[1]);
    }
    // decide() takes the kind and the tick-box state. In every row here, question is non-empty
    // only when the action is ask.
    const ReceiptDecision decision = ReceiptService(m_home->context()).decide(kind, shiftBoxTicked);
    QCOMPARE(decision.action, action);
    QCOMPARE(decision.question, question);
    QCOMPARE(decision.copies, copies);
}

// Each expectation is NAME=value, compared exactly, or !NAME for a value fill() must not set at
// all; names not listed are not checked.
void TestReceiptService::values_data()
{
    QTest::addColumn<ReceiptInput>("input");
    QTest::addColumn<QStringList>("expected");  // NAME=value; !NAME: not set at all

    // Sale serials gain a CP prefix. Without a member, card number and points are set but empty,
    // and the whole 85 shows as cash with bank and member card at 0.
    QTest::newRow("walk-in sale settled directly")
        << ReceiptInput(walkInSale())
        << QStringList{u"D_CARDNO="_s,   u"D_Serial=CP20140512092959"_s,
                       u"D_Items=2"_s,   u"D_Point="_s,
                       u"S_PMONEY=85"_s, u"S_CMONEY=85"_s,
                       u"S_BMONEY=0"_s,  u"S_MMONEY=0"_s};
    // A member sale settled directly shows the whole 85 as member-card payment with cash 0,
    // regardless of the 100 tendered.
    QTest::newRow("member sale settled directly")
        << ReceiptInput(memberSale(SaleReceipt::Settlement::Direct))
        << QStringList{u"D_CARDNO=880001"_s, u"D_Point=120"_s, u"S_PMONEY=85"_s,
                       u"S_CMONEY=0"_s,      u"S_BMONEY=0"_s,  u"S_MMONEY=85"_s};
    // In the change window cash shows the 100 tendered and the member card 0.
    QTest::newRow("change window shows the cash tendered")
        << ReceiptInput(memberSale(SaleReceipt::Settlement::ChangeWindow))
        << QStringList{u"S_PMONEY=85"_s, u"S_CMONEY=100"_s, u"S_BMONEY=0"_s, u"S_MMONEY=0"_s};
    // Count serials gain a TCP prefix. D_BTime is the remaining count, 10 - 3 = 7, and D_CTime the
    // 3 used.
    QTest::newRow("member count") << ReceiptInput(MemberCountReceipt{
                                         u"880002"_s, u"20140512093001"_s, u"10"_s, u"3"_s})
                                  << QStringList{u"D_CARDNO=880002"_s,
                                                 u"D_Serial=TCP20140512093001"_s, u"D_BTime=7"_s,
                                                 u"D_CTime=3"_s};
    // The walk-in count has no member, so D_CARDNO is left unset, unlike the walk-in sale, which
    // sets it empty.
    QTest::newRow("walk-in count")
        << ReceiptInput(WalkInCountReceipt{u"20140512093002"_s, u"2"_s, u"60"_s, u"40"_s, u"20"_s})
        << QStringList{u"D_Serial=TCP20140512093002"_s,
                       u"D_CTime=2"_s,
                       u"S_PMONEY=60"_s,
                       u"S_CMONEY=40"_s,
                       u"S_BMONEY=20"_s,
                       u"!D_CARDNO"_s};
    // Dates are written as yyyy/MM/dd; the password flag becomes one of two fixed texts.
    QTest::newRow("card issue with password")
        << ReceiptInput(CardIssueReceipt{u"880003"_s, u"张三"_s, u"储值/折扣卡"_s, u"金卡"_s, true,
                                         QDate(2014, 5, 12), QDate(2015, 5, 11), u"10"_s})
        << QStringList{u"D_CARDNO=880003"_s,
                       u"D_NAME=张三"_s,
                       u"D_TYPE=储值/折扣卡"_s,
                       u"D_Level=金卡"_s,
                       u"S_IsPW=启用密码消费"_s,
                       u"S_ActiveCardDate=2014/05/12"_s,
                       u"S_ValidCardDate=2015/05/11"_s,
                       u"S_Cost=10"_s};
    // An invalid valid-until date gives an empty S_ValidCardDate rather than a missing one.
    QTest::newRow("card issue without password")
        << ReceiptInput(CardIssueReceipt{u"880004"_s, u"李四"_s, u"计次卡"_s, u"普通"_s, false,
                                         QDate(2014, 5, 12), QDate(), u"0"_s})
        << QStringList{u"S_IsPW=无密码"_s, u"S_ValidCardDate="_s};
    // D_Balance is the sum 100.5 + 50.25 = 150.75 and D_Point is 10 + 5 = 15. S_PMONEY is the last
    // field, 50, and S_DMONEY the second amount, 50.25.
    QTest::newRow("deposit") << ReceiptInput(DepositReceipt{u"880005"_s, u"王五"_s, u"银卡"_s,
                                                            u"100.5"_s, u"50.25"_s, u"10"_s, u"5"_s,
                                                            u"50"_s})
                             << QStringList{u"D_CARDNO=880005"_s, u"D_NAME=王五"_s,
                                            u"D_Level=银卡"_s,    u"D_Balance=150.75"_s,
                                            u"D_Point=15"_s,      u"S_PMONEY=50"_s,
                                            u"S_DMONEY=50.25"_s};
    // Sums are written in shortest form, so 0.50 + 0.50 gives 1, and the empty point text counts
    // as 0, so D_Point is 5.
    QTest::newRow("deposit sums in shortest form")
        << ReceiptInput(DepositReceipt{u"880005"_s, u"王五"_s, u"银卡"_s, u"0.50"_s, u"0.50"_s,
                                       u""_s, u"5"_s, u"1"_s})
        << QStringList{u"D_Balance=1"_s, u"D_Point=5"_s};
    // Same pattern for counts: balance 2 + 10 = 12, points 120 + 3 = 123, paid 300, and the 10
    // added as S_DMONEY.
    QTest::newRow("count recharge")
        << ReceiptInput(CountRechargeReceipt{u"880006"_s, u"赵六"_s, u"金卡"_s, u"2"_s, u"10"_s,
                                             u"120"_s, u"3"_s, u"300"_s})
        << QStringList{u"D_CARDNO=880006"_s, u"D_NAME=赵六"_s, u"D_Level=金卡"_s,
                       u"D_Balance=12"_s,    u"D_Point=123"_s, u"S_PMONEY=300"_s,
                       u"S_DMONEY=10"_s};
    ShiftHandoverReceipt shift;
    shift.serial = u"GZ20140512180000"_s;
    shift.remark = u"交班备注"_s;
    // The shift receipt carries only its numbered values; the common unit name, date, cashier and
    // advert values are not added.
    QTest::newRow("shift handover has only its own values")
        << ReceiptInput(shift) << QStringList{u"Val1=GZ20140512180000"_s,
                                              u"Val16=交班备注"_s,
                                              u"!H_UNIT"_s,
                                              u"!D_DATE"_s,
                                              u"!CO"_s,
                                              u"!AD1"_s};
}

void TestReceiptService::values()
{
    QFETCH(ReceiptInput, input);
    QFETCH(QStringList, expected);

    // fill() takes the input as a whole and returns named values for whichever kind it holds.
    const ReceiptData data = ReceiptService(m_home->context()).fill(input);
    for (const QString& expectation : expected) {
        if (expectation.startsWith(u'!')) {
            QVERIFY2(!data.contains(expectation.mid(1)), qPrintable(expectation));
            continue;
        }
        // section(…, 1) keeps everything after the first '=', so an expected value could itself
        // contain '='.
        const QString name = expectation.section(u'=', 0, 0);
        QVERIFY2(data.contains(name), qPrintable(name));
        QCOMPARE(data.value(name), expectation.section(u'=', 1));
    }
}

// With UnitName removed, H_UNIT falls back to 'XXX' and AD1 is empty. CO is the logged-in user and
// D_DATE the clock at the time of the fill.
void TestReceiptService::commonValues()
{
    Sysconfig config = m_home->context().sysconfig();
    QVERIFY(config.remove(SysconfigKeys::BasicConfiguration::UnitName));
    const ReceiptService service(m_home->context());
    const ReceiptInput input = MemberCountReceipt{u"1"_s, u"20140512093000"_s, u"5"_s, u"1"_s};

    ReceiptData data = service.fill(input);
    QCOMPARE(data.value(u"H_UNIT"), u"XXX"_s);
    QCOMPARE(data.value(u"AD1"), QString());
    QCOMPARE(data.value(u"CO"), u"cashier01"_s);
    QCOMPARE(data.value(u"D_DATE"), u"2014/05/12 09:30:00"_s);

    m_home->setConfig(SysconfigKeys::BasicConfiguration::UnitName, u"星光超市"_s);
    m_home->setConfig(Printer::PrintAD1, u"欢迎再次光临本店"_s);
    m_home->setConfig(Printer::PrintAD2, LongFooter);
    // The date is the moment of printing, not the operation's serial.
    m_home->clock().advanceSeconds(95);
    data = service.fill(input);
    // Lookup ignores case: h_unit finds the value filled as H_UNIT.
    QCOMPARE(data.value(u"h_unit"), u"星光超市"_s);
    QCOMPARE(data.value(u"AD1"), u"欢迎再次光临本店"_s);
    QCOMPARE(data.value(u"AD2"), LongFooter);
    // 09:30:00 plus the 95 seconds gives 09:31:35.
    QCOMPARE(data.value(u"D_DATE"), u"2014/05/12 09:31:35"_s);
}

// A date and time run together, as in 2014/05/1209:30:00, and so do a line's columns. For example,
// 1.矿泉水21.53 is index 1, the name, quantity 2, price 1.5 and amount 3.
void TestReceiptService::shippedTemplates_data()
{
    QTest::addColumn<ReceiptInput>("input");
    // The whole receipt, in this order, blanks taken out: a line the
    // layout does not have fails as surely as a missing one.
    QTest::addColumn<QStringList>("expected");

    // Sales and both counts print the header first. Deposit and count recharge print it after the
    // footer. Card issue has no header, and the shift handover has neither header nor footer.
    const QStringList head = {u"星光超市"_s};
    const QStringList foot = {u"欢迎再次光临本店"_s, LongFooter};

    // Bank and member card get non-zero amounts so that their lines show real numbers; the change
    // window makes cash show the 100 tendered.
    SaleReceipt sale = memberSale(SaleReceipt::Settlement::ChangeWindow);
    sale.amountDue = u"85"_s;
    sale.bankCard = u"7"_s;
    sale.memberCard = u"8"_s;
    QTest::newRow("sale") << ReceiptInput(sale)
                          << head +
                                 QStringList{u"消费日期：2014/05/1209:30:00"_s,
                                             u"消费编号：CP20140512092959"_s,
                                             u"商品条码数量单价金额"_s,
                                             u"6901234567892"_s,
                                             u"1.矿泉水21.53"_s,
                                             u"6920000000017"_s,
                                             u"2.洗发水420.582"_s,
                                             u"品项：2项"_s,
                                             u"应收：85元"_s,
                                             u"现金支付：100元"_s,
                                             u"银行卡支付：7元"_s,
                                             u"会员卡支付：8元"_s,
                                             u"会员编号：880001"_s,
                                             u"原积分：120分"_s,
                                             u"收银员：cashier01"_s} +
                                 foot;
    QTest::newRow("member count") << ReceiptInput(MemberCountReceipt{
                                         u"880002"_s, u"20140512093001"_s, u"10"_s, u"3"_s})
                                  << head +
                                         QStringList{u"消费日期：2014/05/1209:30:00"_s,
                                                     u"消费编号：TCP20140512093001"_s,
                                                     u"会员编号：880002"_s,
                                                     u"会员余次：7次"_s,
                                                     u"消费次数：3次"_s,
                                                     u"收银员：cashier01"_s} +
                                         foot;
    QTest::newRow("walk-in count")
        << ReceiptInput(WalkInCountReceipt{u"20140512093002"_s, u"2"_s, u"60"_s, u"40"_s, u"20"_s})
        << head +
               QStringList{u"消费日期：2014/05/1209:30:00"_s,
                           u"消费编号：TCP20140512093002"_s,
                           u"消费次数：2次"_s,
                           u"应收：60元"_s,
                           u"现金支付：40元"_s,
                           u"银行卡支付：20元"_s,
                           u"收银员：cashier01"_s} +
               foot;
    QTest::newRow("card issue") << ReceiptInput(CardIssueReceipt{
                                       u"880003"_s, u"张三"_s, u"储值/折扣卡"_s, u"金卡"_s, true,
                                       QDate(2014, 5, 12), QDate(2015, 5, 11), u"10"_s})
                                << QStringList{u"开卡日期:2014/05/1209:30:00"_s,
                                               u"会员编号:880003"_s,
                                               u"顾客姓名:张三"_s,
                                               u"会员级别:金卡"_s,
                                               u"会员密码:启用密码消费"_s,
                                               u"激活日期:2014/05/12"_s,
                                               u"有效日期:2015/05/11"_s,
                                               u"开卡费用:10元"_s,
                                               u"收银员:cashier01"_s} +
                                       foot;
    QTest::newRow("deposit") << ReceiptInput(DepositReceipt{u"880005"_s, u"王五"_s, u"银卡"_s,
                                                            u"100.5"_s, u"50.25"_s, u"10"_s, u"5"_s,
                                                            u"50"_s})
                             << QStringList{u"存款日期:2014/05/1209:30:00"_s,
                                            u"会员编号:880005"_s,
                                            u"顾客姓名:王五"_s,
                                            u"会员级别:银卡"_s,
                                            u"会员余额:150.75元"_s,
                                            u"会员积分:15分"_s,
                                            u"实收金额:50元"_s,
                                            u"存款金额:50.25元"_s,
                                            u"收银员:cashier01"_s} +
                                    foot + head;
    QTest::newRow("count recharge")
        << ReceiptInput(CountRechargeReceipt{u"880006"_s, u"赵六"_s, u"金卡"_s, u"2"_s, u"10"_s,
                                             u"120"_s, u"3"_s, u"300"_s})
        << QStringList{u"充值日期:2014/05/1209:30:00"_s,
                       u"会员编号:880006"_s,
                       u"顾客姓名:赵六"_s,
                       u"会员级别:金卡"_s,
                       u"会员余次:12次"_s,
                       u"会员积分:123分"_s,
                       u"实收金额:300元"_s,
                       u"充值次数:10次"_s,
                       u"收银员:cashier01"_s} +
               foot + head;
    // Fields are given in order. The expected lines show where each one prints: start and end
    // times, the seven totals and counts, cash, bank card, cash handed over, cashier and remark.
    const ShiftHandoverReceipt shift{u"GZ20140512180000"_s,
                                     u"早班"_s,
                                     u"2014/05/12 08:00:00"_s,
                                     u"2014/05/12 18:00:00"_s,
                                     u"1250.5"_s,
                                     u"800"_s,
                                     u"301"_s,
                                     u"11"_s,
                                     u"6"_s,
                                     u"125"_s,
                                     u"40"_s,
                                     u"950.5"_s,
                                     u"600"_s,
                                     u"951.5"_s,
                                     u"cashier02"_s,
                                     u"零钱已清点"_s,
                                     true};
    QTest::newRow("shift handover") << ReceiptInput(shift)
                                    << QStringList{u"收银交班"_s,
                                                   u"班次流水号：GZ20140512180000"_s,
                                                   u"班次名称：早班"_s,
                                                   u"开始时间：2014/05/1208:00:00"_s,
                                                   u"结束时间：2014/05/1218:00:00"_s,
                                                   u"班次详细信息"_s,
                                                   u"消费总额：1250.5"_s,
                                                   u"存款总额：800"_s,
                                                   u"计次充值总额：301"_s,
                                                   u"计次充值次数：11"_s,
                                                   u"计次消费次数：6"_s,
                                                   u"赠送积分：125"_s,
                                                   u"使用积分：40"_s,
                                                   u"收银员：cashier02"_s,
                                                   u"上缴金额"_s,
                                                   u"现金收入：950.5"_s,
                                                   u"银行卡收入：600"_s,
                                                   u"上缴现金：951.5"_s,
                                                   u"备注：零钱已清点"_s};
}

// Sets the same unit name and adverts the data expects, prints one copy to a PDF, then walks its
// compact text. Each part must start exactly where the previous one ended, and nothing may follow
// the last, so extra, missing or reordered lines all fail.
void TestReceiptService::shippedTemplates()
{
    QFETCH(ReceiptInput, input);
    QFETCH(QStringList, expected);

    m_home->setConfig(SysconfigKeys::BasicConfiguration::UnitName, u"星光超市"_s);
    m_home->setConfig(Printer::PrintAD1, u"欢迎再次光临本店"_s);
    m_home->setConfig(Printer::PrintAD2, LongFooter);
    const ReceiptService service(m_home->context());
    const QString pdf = m_home->root() + u"/receipt.pdf"_s;
    PdfReceiptPrinter printer(pdf);
    QString error;
    // receiptKindOf chooses the template from the input; on failure the error text is shown.
    QVERIFY2(service.print(receiptKindOf(input), service.fill(input), 1, printer, &error),
             qPrintable(error));

    const QString text = PdfText::compactText(pdf);
    qsizetype at = 0;
    for (const QString& part : expected) {
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found == at,
                 qPrintable(u"%1 not at position %2 in %3"_s.arg(part).arg(at).arg(text)));
        at = found + part.size();
    }
    QCOMPARE(text.mid(at), QString());
    // Every receipt, long footer included, must fit on one page.
    QCOMPARE(PdfText::pageCount(pdf), 1);
}

// Deleting the deposit template makes print() fail with a message that names the missing path, and
// no PDF file is left behind.
void TestReceiptService::missingTemplateIsReported()
{
    const ReceiptService service(m_home->context());
    const QString templatePath = service.templatePath(ReceiptKind::Deposit);
    QVERIFY(QFile::remove(templatePath));
    const QString pdf = m_home->root() + u"/receipt.pdf"_s;
    PdfReceiptPrinter printer(pdf);
    QString error;
    const ReceiptInput input = DepositReceipt{};
    QVERIFY(!service.print(ReceiptKind::Deposit, service.fill(input), 1, printer, &error));
    QVERIFY2(error.contains(u"找不到打印模板文件"_s), qPrintable(error));
    QVERIFY2(error.contains(templatePath), qPrintable(error));
    QVERIFY(!QFile::exists(pdf));
}

// Only names starting with 'pdf:' are PDF targets, with case and surrounding blanks ignored. A
// bare 'pdf:' means a Receipts folder in the installation. A path after the prefix is used without
// its trailing separator, and a relative one is placed under the installation with backslashes
// turned into slashes. The caption shows that path as typed, with native separators. Any other
// name is a printer shown as is, and an empty name gives an empty caption.
void TestReceiptService::pdfFolder_data()
{
    QTest::addColumn<QString>("printName");
    QTest::addColumn<QString>("folder");   // "<home>" stands for the installation
    QTest::addColumn<QString>("caption");  // in the printer list

    QTest::newRow("no printer named") << QString() << QString() << QString();
    QTest::newRow("a printer") << u"EPSON TM-T82"_s << QString() << u"EPSON TM-T82"_s;
    // Windows network printers and printers called PDF are printers.
    QTest::newRow("a network printer")
        << u"\\\\server\\receipts"_s << QString() << u"\\\\server\\receipts"_s;
    QTest::newRow("a name with slashes") << u"/srv/receipts/"_s << QString() << u"/srv/receipts/"_s;
    QTest::newRow("a printer called PDF") << u"PDF"_s << QString() << u"PDF"_s;
    QTest::newRow("the PDF entry") << u"pdf:"_s << u"<home>/Receipts"_s << u"PDF文件"_s;
    QTest::newRow("the PDF entry by hand") << u" PDF: "_s << u"<home>/Receipts"_s << u"PDF文件"_s;
    QTest::newRow("a folder of its own")
        << u"pdf:/srv/receipts/"_s << u"/srv/receipts"_s
        << u"PDF文件（%1）"_s.arg(QDir::toNativeSeparators(u"/srv/receipts/"_s));
    QTest::newRow("a folder inside the installation")
        << u"pdf:小票\\五月"_s << u"<home>/小票/五月"_s
        << u"PDF文件（%1）"_s.arg(QDir::toNativeSeparators(u"小票\\五月"_s));
}

// '<home>' in the expected folder becomes the installation root. isPdfTarget must agree with
// whether pdfFolder found a folder.
void TestReceiptService::pdfFolder()
{
    QFETCH(QString, printName);
    QFETCH(QString, folder);
    QFETCH(QString, caption);

    m_home->context().flags.PrintName = printName;
    folder.replace(u"<home>"_s, m_home->root());
    QCOMPARE(ReceiptService(m_home->context()).pdfFolder(), folder);
    QCOMPARE(ReceiptService::isPdfTarget(printName), !folder.isEmpty());
    QCOMPARE(ReceiptService::targetCaption(printName), caption);
}

// pdfTarget builds the 'pdf:' name for a folder. The file name joins a per-kind name with the
// clock's time. Once that file exists, the next path gets _2 before the extension.
void TestReceiptService::pdfFilesNeverOverwrite()
{
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(m_home->root() + u"/out"_s);
    const ReceiptService service(m_home->context());
    const QString first = service.pdfFilePath(ReceiptKind::Sale);
    QCOMPARE(first, m_home->root() + u"/out/MConsumer_20140512093000.pdf"_s);
    // An empty file at the first path is enough to make the next call choose another name.
    QVERIFY(QDir().mkpath(m_home->root() + u"/out"_s));
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(service.pdfFilePath(ReceiptKind::Sale),
             m_home->root() + u"/out/MConsumer_20140512093000_2.pdf"_s);
}

QTEST_MAIN(TestReceiptService)
#include "tst_receipt_service.moc"
