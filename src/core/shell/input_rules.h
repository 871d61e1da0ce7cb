#pragma once

#include <QChar>
#include <QString>

// Key rules of the amount and phone fields. They judge the whole current text,
// not the caret position, as the old screens did.

// True when `key` may be typed into an amount field holding `text`. Only
// digits, one '.' and backspace ('\b') are taken; minus never is. With
// decimals > 0, once the text has that many characters after its first '.'
// every key but backspace is refused. decimals <= 0 puts no limit on them.
bool MxFormatKeyPress(const QString& text, QChar key, int decimals);

// A mobile number as the program recognises one: 11 characters starting with
// '1'. The other characters are not examined.
bool IsPhoen(const QString& text);
