/*
 * Holds the fixed table of template file, [Printer] switch key, copies key and confirmation
 * question for each receipt kind. It also does the reverse lookup from a template file name to its
 * kind. The three consumption kinds share the spending switch, copies key and question.
 * receiptKindForTemplate scans AllReceiptKinds through the same table, so the two directions
 * cannot disagree.
 */
#include "core/receipts/receipt_kind.h"

#include <QFileInfo>

namespace Printer = SysconfigKeys::Printer;

ReceiptKindInfo receiptKindInfo(ReceiptKind kind)
{
    // One question text serves the sale, member count and walk-in count receipts.
    const QString spendingQuestion = QStringLiteral("是否打印消费单据?");
    switch (kind) {
        case ReceiptKind::Sale:
            return {QStringLiteral("MConsumer.fr3"), Printer::Spending, Printer::SpendingCopies,
                    spendingQuestion};
        case ReceiptKind::MemberCount:
            return {QStringLiteral("TMConsumer.fr3"), Printer::Spending, Printer::SpendingCopies,
                    spendingQuestion};
        case ReceiptKind::WalkInCount:
            return {QStringLiteral("TCConsumer.fr3"), Printer::Spending, Printer::SpendingCopies,
                    spendingQuestion};
        case ReceiptKind::CardIssue:
            return {QStringLiteral("AddMember.fr3"), Printer::Adding, Printer::AddingCopies,
                    QStringLiteral("是否打印发卡单据?")};
        case ReceiptKind::Deposit:
            // Deposits count their copies with the sale receipts.
            return {QStringLiteral("Deposit.fr3"), Printer::Prepaid, Printer::SpendingCopies,
                    QStringLiteral("是否打印存款单据?")};
        case ReceiptKind::CountRecharge:
            return {QStringLiteral("Prepaid.fr3"), Printer::Prepaid, Printer::PrepaidCopies,
                    QStringLiteral("是否打印计次充值单据?")};
        case ReceiptKind::ShiftHandover:
            // There is no switch key and the question is empty. ReceiptService::decide then prints
            // only when the handover screen's box is ticked, whatever IsPrint says.
            return {QStringLiteral("CashierShift.fr3"), std::nullopt, Printer::SpendingCopies, {}};
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ReceiptKind> receiptKindForTemplate(const QString& filePath)
{
    // Only the file name is compared, ignoring case, so "/x/report/mconsumer.FR3" gives Sale.
    const QString name = QFileInfo(filePath).fileName();
    for (ReceiptKind kind : AllReceiptKinds) {
        if (name.compare(receiptKindInfo(kind).templateName, Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}
