/*
 * Key checks for the amount and phone fields, judged on the field's whole text.
 */
#include "core/shell/input_rules.h"

bool MxFormatKeyPress(const QString& text, QChar key, int decimals)
{
    if (key == u'\b')
        return true;
    const bool digit = key >= u'0' && key <= u'9';
    if (!digit && key != u'.')
        return false;
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return true;
    if (key == u'.')
        return false;
    // Example: with decimals 2, text "3.1" gives 3-1-1 = 1 < 2, so a digit is taken; "3.14" gives
    // 2, so it is refused.
    return decimals <= 0 || text.size() - point - 1 < decimals;
}

bool IsPhoen(const QString& text)
{
    return text.size() == 11 && text.front() == u'1';
}
