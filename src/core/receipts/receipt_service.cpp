/*
 * Turns what an operation hands over into ReceiptData for its template. It decides from the
 * [Printer] settings whether to print, ask or skip, and sends the data to a ReceiptPrinter. fill
 * dispatches to one builder per receipt, and each builder except the shift handover starts from
 * setCommon's shop, date, operator and advert values. print needs the same kind that receiptKindOf
 * gives for the input. The pdf: helpers read the PrintName flag: a "pdf:" prefix sends receipts to
 * files in a folder, and pdfFilePath gives each file a name not yet taken. sample supplies fixed
 * inputs for previewing every template.
 */
#include "core/receipts/receipt_service.h"

#include <QDir>
#include <QFileInfo>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/receipts/receipt_printer.h"
#include "core/receipts/receipt_template.h"
#include "core/shell/app_context.h"

namespace Keys = SysconfigKeys;

namespace {

Decimal shownNumber(const QString& text)
{
    // A shown figure that is empty or not a number counts as nothing.
    return Decimal::parseOr(QStringView(text).trimmed(), Decimal());
}

// a + b (or a - b) of two shown figures, as shortest text or whole number.
QString combined(const QString& a, const QString& b, bool subtract, bool whole)
{
    // When the checked arithmetic yields no result, the slot is left empty. Example: points "120"
    // plus earned "10" gives "130", and remaining "10" minus uses "1" gives "9".
    const auto result = subtract ? Decimal::checkedSub(shownNumber(a), shownNumber(b))
                                 : Decimal::checkedAdd(shownNumber(a), shownNumber(b));
    if (!result) {
        return {};
    }
    // whole rounds to no decimals, for counts and points. Otherwise the shortest text is kept, so
    // "50" + "100.5" prints "150.5".
    return whole ? result->rounded(0).toString() : result->toString();
}

// A deposit and a count recharge fill the same slots; only what the balance
// line shows and what was credited differ.
template <typename Receipt>
void setRecharge(ReceiptData& data, const Receipt& receipt, const QString& balance,
                 const QString& credited)
{
    data.setValue(QStringLiteral("D_CARDNO"), receipt.memberNo);
    data.setValue(QStringLiteral("D_NAME"), receipt.name);
    data.setValue(QStringLiteral("D_Level"), receipt.level);
    data.setValue(QStringLiteral("D_Balance"), balance);
    data.setValue(QStringLiteral("D_Point"),
                  combined(receipt.pointsBefore, receipt.pointsEarned, false, true));
    data.setValue(QStringLiteral("S_PMONEY"), receipt.moneyReceived);
    data.setValue(QStringLiteral("S_DMONEY"), credited);
}

}  // namespace

ReceiptService::ReceiptService(const AppContext& context) : m_context(context) {}

ReceiptDecision ReceiptService::decide(ReceiptKind kind, bool shiftBoxTicked) const
{
    const ReceiptKindInfo info = receiptKindInfo(kind);
    const Sysconfig config = m_context.sysconfig();
    ReceiptDecision decision;
    // Copies are clamped to 1…MaxCopies, so a missing key or 0 prints one copy.
    decision.copies = qBound(1, config.readInteger(info.copiesKey, 1), MaxCopies);
    // Only the shift handover has no switch key. Its screen's box alone decides, and IsPrint is
    // not read.
    if (!info.switchKey) {
        decision.action =
            shiftBoxTicked ? ReceiptDecision::Action::Print : ReceiptDecision::Action::Never;
        return decision;
    }
    // With the switch off or missing, the decision carries only the copies.
    if (!config.readBool(*info.switchKey, false)) {
        return decision;
    }
    // IsPrint 0, or missing, means ask with the kind's question. 1 means print without asking. Any
    // other value leaves the action unset.
    switch (config.readInteger(Keys::Printer::IsPrint, 0)) {
        case 0:
            decision.action = ReceiptDecision::Action::Ask;
            decision.question = info.question;
            break;
        case 1:
            decision.action = ReceiptDecision::Action::Print;
            break;
        default:
            break;
    }
    return decision;
}

ReceiptDecision ReceiptService::decide(const ReceiptInput& input) const
{
    // Only a shift handover input carries the ticked box. Every other kind passes false, which
    // decide does not use for them.
    const auto* shift = std::get_if<ShiftHandoverReceipt>(&input);
    return decide(receiptKindOf(input), shift && shift->printTicked);
}

void ReceiptService::setCommon(ReceiptData& data) const
{
    const Sysconfig config = m_context.sysconfig();
    // "XXX" is printed as the unit name when none is configured.
    data.setValue(QStringLiteral("H_UNIT"),
                  config.readString(Keys::BasicConfiguration::UnitName, QStringLiteral("XXX")));
    // The date is the clock's time when the data is filled, not the operation's serial moment.
    data.setValue(QStringLiteral("D_DATE"), DateTexts::dateTimeText(m_context.clock().now()));
    data.setValue(QStringLiteral("CO"), m_context.session.LoginUser);
    data.setValue(QStringLiteral("AD1"), config.readString(Keys::Printer::PrintAD1));
    data.setValue(QStringLiteral("AD2"), config.readString(Keys::Printer::PrintAD2));
}

ReceiptData ReceiptService::sale(const SaleReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    // A blank or all-space member number counts as a walk-in customer.
    const bool member = !receipt.memberNo.trimmed().isEmpty();
    data.setValue(QStringLiteral("D_CARDNO"), receipt.memberNo);
    // Serial "20140512093000" prints as "CP20140512093000". The count receipts use "TCP" instead.
    data.setValue(QStringLiteral("D_Serial"), QStringLiteral("CP") + receipt.serial);
    // The number of basket rows, not the sum of their quantities.
    data.setValue(QStringLiteral("D_Items"), QString::number(receipt.lines.size()));
    data.setValue(QStringLiteral("D_Point"), receipt.points);
    data.setValue(QStringLiteral("S_PMONEY"), receipt.amountDue);
    const QString zero = QStringLiteral("0");
    // The change window prints the three amounts as typed. In the sample, 10 cash and 15.5 on the
    // member card are shown against 25.5 due.
    if (receipt.settlement == SaleReceipt::Settlement::ChangeWindow) {
        data.setValue(QStringLiteral("S_CMONEY"), receipt.cashTendered);
        data.setValue(QStringLiteral("S_BMONEY"), receipt.bankCard);
        data.setValue(QStringLiteral("S_MMONEY"), receipt.memberCard);
    } else {
        // What the direct settlement records: a member pays by card, a
        // walk-in customer in cash.
        data.setValue(QStringLiteral("S_CMONEY"), member ? zero : receipt.amountDue);
        data.setValue(QStringLiteral("S_BMONEY"), zero);
        data.setValue(QStringLiteral("S_MMONEY"), member ? receipt.amountDue : zero);
    }
    for (const SaleReceiptLine& line : receipt.lines) {
        // Row field names match the template's detail-band names, so [Barcode] and the others read
        // from each row in turn.
        data.addRow({{QStringLiteral("Barcode"), line.Barcode},
                     {QStringLiteral("ProName"), line.ProName},
                     {QStringLiteral("Qs"), line.Qs},
                     {QStringLiteral("UnitPrice"), line.UnitPrice},
                     {QStringLiteral("SAM"), line.SAM}});
    }
    return data;
}

ReceiptData ReceiptService::memberCount(const MemberCountReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    data.setValue(QStringLiteral("D_CARDNO"), receipt.memberNo);
    data.setValue(QStringLiteral("D_Serial"), QStringLiteral("TCP") + receipt.serial);
    // Counts left after this use: shown "10" minus uses "1" prints "9".
    data.setValue(QStringLiteral("D_BTime"),
                  combined(receipt.remainingShown, receipt.uses, true, true));
    data.setValue(QStringLiteral("D_CTime"), receipt.uses);
    return data;
}

ReceiptData ReceiptService::walkInCount(const WalkInCountReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    data.setValue(QStringLiteral("D_Serial"), QStringLiteral("TCP") + receipt.serial);
    data.setValue(QStringLiteral("D_CTime"), receipt.uses);
    data.setValue(QStringLiteral("S_PMONEY"), receipt.amountDue);
    data.setValue(QStringLiteral("S_CMONEY"), receipt.cash);
    data.setValue(QStringLiteral("S_BMONEY"), receipt.bankCard);
    return data;
}

ReceiptData ReceiptService::cardIssue(const CardIssueReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    data.setValue(QStringLiteral("D_CARDNO"), receipt.memberNo);
    data.setValue(QStringLiteral("D_NAME"), receipt.name);
    data.setValue(QStringLiteral("D_TYPE"), receipt.cardType);
    data.setValue(QStringLiteral("D_Level"), receipt.level);
    data.setValue(QStringLiteral("S_IsPW"), receipt.passwordEntered ? QStringLiteral("启用密码消费")
                                                                    : QStringLiteral("无密码"));
    // An invalid date, such as a default QDate, prints as empty.
    const auto dateText = [](const QDate& date) {
        return date.isValid() ? DateTexts::dateText(date) : QString();
    };
    data.setValue(QStringLiteral("S_ActiveCardDate"), dateText(receipt.activation));
    data.setValue(QStringLiteral("S_ValidCardDate"), dateText(receipt.validUntil));
    data.setValue(QStringLiteral("S_Cost"), receipt.cardFee);
    return data;
}

ReceiptData ReceiptService::deposit(const DepositReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    // The balance line shows the balance after the deposit, with its decimals kept: "50" plus
    // "100" gives "150".
    setRecharge(data, receipt, combined(receipt.balanceShown, receipt.amountCredited, false, false),
                receipt.amountCredited);
    return data;
}

ReceiptData ReceiptService::countRecharge(const CountRechargeReceipt& receipt) const
{
    ReceiptData data;
    setCommon(data);
    // The balance slot shows the counts left after the recharge, as a whole number: "2" + "10"
    // gives "12". Points "120" + "3" give "123".
    setRecharge(data, receipt,
                combined(receipt.remainingShown, receipt.countsRecharged, false, true),
                receipt.countsRecharged);
    return data;
}

ReceiptData ReceiptService::shiftHandover(const ShiftHandoverReceipt& receipt) const
{
    // The shift receipt has its own values only, none of the common ones.
    ReceiptData data;
    // The array order fixes the slot names: serial is Val1, shift name Val2, through remark Val16.
    // Inserting a field renumbers every later Val. printTicked is not printed.
    const QString values[] = {
        receipt.serial,
        receipt.shiftName,
        receipt.start,
        receipt.end,
        receipt.consumptionTotal,
        receipt.depositTotal,
        receipt.countRechargeMoney,
        receipt.countsRecharged,
        receipt.countsConsumed,
        receipt.pointsGiven,
        receipt.pointsUsed,
        receipt.cashIncome,
        receipt.bankCardIncome,
        receipt.cashHandedOver,
        receipt.operatorName,
        receipt.remark,
    };
    for (int i = 0; i < int(std::size(values)); ++i) {
        data.setValue(QStringLiteral("Val%1").arg(i + 1), values[i]);
    }
    return data;
}

ReceiptData ReceiptService::fill(const ReceiptInput& input) const
{
    // The final else takes ShiftHandoverReceipt, and any other alternative would reach it as well.
    return std::visit(
        [this](const auto& receipt) {
            using T = std::decay_t<decltype(receipt)>;
            if constexpr (std::is_same_v<T, SaleReceipt>) {
                return sale(receipt);
            } else if constexpr (std::is_same_v<T, MemberCountReceipt>) {
                return memberCount(receipt);
            } else if constexpr (std::is_same_v<T, WalkInCountReceipt>) {
                return walkInCount(receipt);
            } else if constexpr (std::is_same_v<T, CardIssueReceipt>) {
                return cardIssue(receipt);
            } else if constexpr (std::is_same_v<T, DepositReceipt>) {
                return deposit(receipt);
            } else if constexpr (std::is_same_v<T, CountRechargeReceipt>) {
                return countRecharge(receipt);
            } else {
                return shiftHandover(receipt);
            }
        },
        input);
}

QString ReceiptService::templatePath(ReceiptKind kind) const
{
    // The template path inside the installation's Report folder. A missing file is reported by
    // print through ReceiptTemplate::load's reason.
    return m_context.installation().reportPath(receiptKindInfo(kind).templateName);
}

bool ReceiptService::print(ReceiptKind kind, const ReceiptData& data, int copies,
                           ReceiptPrinter& printer, QString* error) const
{
    QString reason;
    // The document name is the template's base name, for example "MConsumer" for a sale.
    const auto layout = ReceiptTemplate::load(templatePath(kind), &reason);
    if (layout && printer.print(*layout, data, copies,
                                QFileInfo(receiptKindInfo(kind).templateName).completeBaseName())) {
        return true;
    }
    // error may be null. The message comes from the load when the template failed, and from the
    // printer otherwise.
    if (error) {
        *error = layout ? printer.errorString() : reason;
    }
    return false;
}

namespace {
const QLatin1StringView PdfPrefix("pdf:");
}  // namespace

QString ReceiptService::pdfTarget(const QString& folder)
{
    // pdfTarget(" Receipts ") gives "pdf:Receipts".
    return PdfPrefix + folder.trimmed();
}

bool ReceiptService::isPdfTarget(const QString& printName)
{
    // The prefix match ignores case and surrounding spaces, so " PDF:out" counts.
    return printName.trimmed().startsWith(PdfPrefix, Qt::CaseInsensitive);
}

QString ReceiptService::targetCaption(const QString& printName)
{
    if (!isPdfTarget(printName)) {
        return printName;
    }
    // "pdf:" alone reads as PDF文件. With a folder, the caption names it using native separators.
    const QString folder = printName.trimmed().mid(PdfPrefix.size()).trimmed();
    return folder.isEmpty() ? QStringLiteral("PDF文件")
                            : QStringLiteral("PDF文件（%1）").arg(QDir::toNativeSeparators(folder));
}

QString ReceiptService::pdfFolder() const
{
    // An empty result means receipts go to a real printer.
    const QString name = m_context.flags.PrintName.trimmed();
    if (!isPdfTarget(name)) {
        return {};
    }
    QString folder = name.mid(PdfPrefix.size()).trimmed();
    if (folder.isEmpty()) {
        // "pdf:" alone uses Receipts under the installation.
        return m_context.installation().path(QStringLiteral("Receipts"));
    }
    // Backslashes become slashes first, so "out\day" works on any platform. A relative folder is
    // then resolved under the installation.
    folder.replace(u'\\', u'/');
    if (QDir::isRelativePath(folder)) {
        return QDir::cleanPath(m_context.installation().path(folder));
    }
    return QDir::cleanPath(folder);
}

QString ReceiptService::pdfFilePath(ReceiptKind kind) const
{
    const QString folder = pdfFolder();
    if (folder.isEmpty()) {
        return {};
    }
    // The stem is the template's base name plus the clock's time stamp, for example
    // Deposit_<stamp>.
    const QString stem = QFileInfo(receiptKindInfo(kind).templateName).completeBaseName() + u'_' +
                         DateTexts::timeStamp(m_context.clock());
    QString path = folder + u'/' + stem + QStringLiteral(".pdf");
    // Two receipts within one second must not overwrite each other.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = folder + u'/' + stem + u'_' + QString::number(n) + QStringLiteral(".pdf");
    }
    return path;
}

// Fixed inputs for previewing templates. The sale uses the change window so all three payment
// slots show, and its three rows fill the detail band.
ReceiptInput ReceiptService::sample(ReceiptKind kind)
{
    // Every kind that has a serial shares this one.
    const QString serial = QStringLiteral("20140512093000");
    switch (kind) {
        case ReceiptKind::Sale: {
            SaleReceipt sale;
            sale.memberNo = QStringLiteral("880001");
            sale.serial = serial;
            sale.points = QStringLiteral("120");
            sale.amountDue = QStringLiteral("25.5");
            sale.settlement = SaleReceipt::Settlement::ChangeWindow;
            sale.cashTendered = QStringLiteral("10");
            sale.bankCard = QStringLiteral("0");
            sale.memberCard = QStringLiteral("15.5");
            sale.lines = {
                {QStringLiteral("6901234567892"), QStringLiteral("矿泉水"), QStringLiteral("2"),
                 QStringLiteral("1.5"), QStringLiteral("3")},
                {QStringLiteral("6920000000017"), QStringLiteral("洗发水 400ml"),
                 QStringLiteral("1"), QStringLiteral("18.5"), QStringLiteral("18.5")},
                {QStringLiteral("6930000000024"), QStringLiteral("毛巾"), QStringLiteral("1"),
                 QStringLiteral("4"), QStringLiteral("4")},
            };
            return sale;
        }
        case ReceiptKind::MemberCount:
            // Positional order follows the struct: member, serial, remaining shown, uses.
            return MemberCountReceipt{QStringLiteral("880001"), serial, QStringLiteral("10"),
                                      QStringLiteral("1")};
        case ReceiptKind::WalkInCount:
            return WalkInCountReceipt{serial, QStringLiteral("1"), QStringLiteral("30"),
                                      QStringLiteral("30"), QStringLiteral("0")};
        case ReceiptKind::CardIssue:
            // The password flag is true, so the sample shows 启用密码消费. Both dates are valid, so both
            // date slots print.
            return CardIssueReceipt{QStringLiteral("880001"),
                                    QStringLiteral("张三"),
                                    QStringLiteral("储值/折扣卡"),
                                    QStringLiteral("金卡"),
                                    true,
                                    QDate(2014, 5, 12),
                                    QDate(2015, 5, 12),
                                    QStringLiteral("10")};
        case ReceiptKind::Deposit:
            return DepositReceipt{QStringLiteral("880001"), QStringLiteral("张三"),
                                  QStringLiteral("金卡"),   QStringLiteral("50"),
                                  QStringLiteral("100"),    QStringLiteral("120"),
                                  QStringLiteral("10"),     QStringLiteral("100")};
        case ReceiptKind::CountRecharge:
            return CountRechargeReceipt{QStringLiteral("880001"), QStringLiteral("张三"),
                                        QStringLiteral("金卡"),   QStringLiteral("2"),
                                        QStringLiteral("10"),     QStringLiteral("120"),
                                        QStringLiteral("3"),      QStringLiteral("300")};
        case ReceiptKind::ShiftHandover:
            // Fields are in struct order, and the last true is printTicked. The handover serial
            // keeps its own "GZ" form because shiftHandover prints it unchanged.
            return ShiftHandoverReceipt{QStringLiteral("GZ20140512180000"),
                                        QStringLiteral("早班"),
                                        QStringLiteral("2014/05/12 08:00:00"),
                                        QStringLiteral("2014/05/12 18:00:00"),
                                        QStringLiteral("1250.5"),
                                        QStringLiteral("800"),
                                        QStringLiteral("300"),
                                        QStringLiteral("10"),
                                        QStringLiteral("6"),
                                        QStringLiteral("125"),
                                        QStringLiteral("40"),
                                        QStringLiteral("950.5"),
                                        QStringLiteral("600"),
                                        QStringLiteral("950.5"),
                                        QStringLiteral("admin"),
                                        QStringLiteral("无"),
                                        true};
    }
    Q_UNREACHABLE();
    return SaleReceipt{};
}
