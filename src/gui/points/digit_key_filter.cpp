/*
 * Keeps a line edit to digits. The constructor sets the length cap and adds a digits-only
 * validator for pasted and dropped text. It then installs itself as the edit's event filter,
 * parented to the edit so it is deleted with it. For each key press, eventFilter returns true to
 * swallow the key, or false to let the edit handle it.
 */
#include "gui/points/digit_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

DigitKeyFilter::DigitKeyFilter(QLineEdit* edit, int maxLength, Zero zero)
    : QObject(edit), m_edit(edit), m_zero(zero)
{
    edit->setMaxLength(maxLength);
    // Pasted and dropped text: digits only.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->installEventFilter(this);
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without text (arrows, Enter, shortcuts) go their way.
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text.at(0).isPrint()) {
        return false;
    }
    // A printable non-digit key, or a key carrying more than one character, is swallowed.
    if (text.size() != 1 || text.at(0) < u'0' || text.at(0) > u'9') {
        return true;
    }
    // Only the very first digit is checked, so a 0 after other digits still passes.
    if (m_zero == Zero::DropsLeadingZero && text == QStringLiteral("0") &&
        m_edit->text().isEmpty()) {
        return true;
    }
    return false;
}

DigitKeyFilter* installDigitKeyFilter(QLineEdit* edit, int maxLength, DigitKeyFilter::Zero zero)
{
    return new DigitKeyFilter(edit, maxLength, zero);
}
