/*
 * Backspace counts even with Ctrl held. Otherwise Ctrl or Meta, empty text, or any control
 * character (below 0x20, or 0x7F) rules the key out, which excludes Enter and Esc.
 */
#include "gui/widgets/typed_key.h"

#include <QKeyEvent>

bool isTypedKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace) {
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key->text();
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}
