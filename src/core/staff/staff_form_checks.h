#pragma once

#include <QString>
#include <optional>

#include "core/common/decimal.h"
#include "core/common/result.h"

// What the staff screens' services read and report alike: an amount typed
// with one decimal at most, and a store failure with its detail under it.
namespace StaffFormChecks {

// One decimal at most, no sign; "5." reads as 5.
std::optional<Decimal> oneDecimalAmount(QString text);

// The operator's message, with the store's detail on the next line.
Refusal failed(const QString& message, const QString& detail);

}  // namespace StaffFormChecks
