/*
 * Reads a typed amount for the staff services and joins an operator message with the store's
 * detail.
 */
#include "core/staff/staff_form_checks.h"

namespace StaffFormChecks {

std::optional<Decimal> oneDecimalAmount(QString text)
{
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // A sign is refused before parsing; more than one decimal place is refused after it.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        return std::nullopt;
    }
    const std::optional<Decimal> amount = Decimal::parse(text);
    if (!amount || amount->scale() > 1) {
        return std::nullopt;
    }
    return amount;
}

Refusal failed(const QString& message, const QString& detail)
{
    return Refusal::error(detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
}

}  // namespace StaffFormChecks
