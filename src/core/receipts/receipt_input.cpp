/*
 * Maps each alternative of the ReceiptInput variant to its ReceiptKind at compile time. This lets
 * the service pick the template, switch and copies key from the input alone.
 */
#include "core/receipts/receipt_input.h"

#include <type_traits>

ReceiptKind receiptKindOf(const ReceiptInput& input)
{
    return std::visit(
        [](const auto& receipt) {
            using T = std::decay_t<decltype(receipt)>;
            if constexpr (std::is_same_v<T, SaleReceipt>) {
                return ReceiptKind::Sale;
            } else if constexpr (std::is_same_v<T, MemberCountReceipt>) {
                return ReceiptKind::MemberCount;
            } else if constexpr (std::is_same_v<T, WalkInCountReceipt>) {
                return ReceiptKind::WalkInCount;
            } else if constexpr (std::is_same_v<T, CardIssueReceipt>) {
                return ReceiptKind::CardIssue;
            } else if constexpr (std::is_same_v<T, DepositReceipt>) {
                return ReceiptKind::Deposit;
            } else if constexpr (std::is_same_v<T, CountRechargeReceipt>) {
                return ReceiptKind::CountRecharge;
            } else {
                // An alternative added to the variant without its own branch fails this assertion
                // at compile time instead of mapping to ShiftHandover.
                static_assert(std::is_same_v<T, ShiftHandoverReceipt>);
                return ReceiptKind::ShiftHandover;
            }
        },
        input);
}
