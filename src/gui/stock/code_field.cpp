/*
 * Turns a line edit into a code field: each user edit is rewritten without blanks and with a-z
 * raised, and the caret is moved back by the number of dropped characters, never below 0.
 */
#include "gui/stock/code_field.h"

#include <QLineEdit>

void makeCodeField(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        QString code;
        code.reserve(typed.size());
        for (QChar c : typed) {
            if (c.isSpace()) {
                continue;
            }
            code.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c);
        }
        if (code != typed) {
            const int removed = static_cast<int>(typed.size() - code.size());
            const int cursor = edit->cursorPosition();
            edit->setText(code);
            // For example, typing "a b" with the caret at 3 gives "AB", one character removed, so
            // the caret lands at 2.
            edit->setCursorPosition(qMax(0, cursor - removed));
        }
    });
}
