/*
 * Hooks textEdited so that each change the user makes is rewritten in upper case with no blanks.
 * The cursor is moved back by the number of dropped characters. A programmatic setText does not
 * emit textEdited, so the rewrite does not call itself.
 */
#include "gui/stock/upper_case_field.h"

#include <QLineEdit>

void makeUpperCaseField(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString cleaned = text.toUpper();
        cleaned.remove(QLatin1Char(' '));
        if (cleaned == text) {
            return;
        }
        const int dropped = int(text.size() - cleaned.size());
        const int cursor = edit->cursorPosition() - dropped;
        edit->setText(cleaned);
        edit->setCursorPosition(qMax(0, cursor));
    });
}
