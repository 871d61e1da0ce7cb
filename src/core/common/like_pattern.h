#pragma once

#include <QString>

// Patterns for LIKE ... ESCAPE '\' that match the text literally: an
// operator's "%", "_" or "\" is a character to find, never a wildcard.
// Statements write the clause as `Column LIKE ? ESCAPE '\'`.
namespace LikePattern {

// Text that begins with `text`.
QString startsWith(const QString& text);
// Text that holds `text` anywhere.
QString contains(const QString& text);

}  // namespace LikePattern
