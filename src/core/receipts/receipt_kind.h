#pragma once

#include <QString>
#include <optional>

#include "core/shell/sysconfig_keys.h"

// The receipts the till prints, each with its template in Report and the
// [Printer] keys that decide whether and how often it is printed.
enum class ReceiptKind {
    Sale,         // front desk sale
    MemberCount,  // count consumption of a member
    WalkInCount,  // count consumption of a walk-in customer
    CardIssue,
    Deposit,
    CountRecharge,
    ShiftHandover,
};

struct ReceiptKindInfo {
    QString templateName;  // file name in Report
    // The receipt's switch; none for the shift handover, whose screen has
    // its own check box.
    std::optional<SysconfigKeys::Key> switchKey;
    SysconfigKeys::Key copiesKey;
    QString question;  // asked when IsPrint says so; empty: never asked
};

ReceiptKindInfo receiptKindInfo(ReceiptKind kind);

inline constexpr ReceiptKind AllReceiptKinds[] = {
    ReceiptKind::Sale,          ReceiptKind::MemberCount, ReceiptKind::WalkInCount,
    ReceiptKind::CardIssue,     ReceiptKind::Deposit,     ReceiptKind::CountRecharge,
    ReceiptKind::ShiftHandover,
};

// The receipt whose template has this file name (any folder, any case).
std::optional<ReceiptKind> receiptKindForTemplate(const QString& filePath);
