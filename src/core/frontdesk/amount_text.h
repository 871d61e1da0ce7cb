#pragma once

#include <QString>
#include <optional>

#include "core/common/decimal.h"

// How the till's amount fields read their texts: an optional sign, digits
// with at most one point ("5." and ".5" are numbers, as the old fields took
// them while the operator was still typing). Blanks around are ignored;
// anything else is no number.
namespace AmountText {

std::optional<Decimal> read(const QString& text);
// Only a number fully typed ("5" or "5.5", not "5." or ".5"): the rules
// between fields wait while a field is half-typed, rather than rewrite it
// under the operator's fingers.
std::optional<Decimal> complete(const QString& text);
// An empty text counts as 0.
std::optional<Decimal> readOrZero(const QString& text);
// A whole number as the count and quantity fields take it: an optional sign
// and digits only; nullopt for anything else and beyond qint64.
std::optional<qint64> readWhole(const QString& text);

}  // namespace AmountText
