#include "gui/widgets/input_filters.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/shell/input_rules.h"

namespace {

// Keys that carry no printable text (Enter, Tab, Backspace, Delete, arrows)
// and shortcuts are left to the line edit; the validators still see whatever
// text they change.
bool isTyping(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    const auto modifiers = key->modifiers();
    // Ctrl+Alt is AltGr on some keyboards and does type characters.
    return !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) || (modifiers & Qt::AltModifier);
}

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

}  // namespace

AmountFilter::AmountFilter(QLineEdit* edit, int decimals, Zero zero)
    : QValidator(edit), m_edit(edit), m_decimals(decimals), m_zero(zero), m_accepted(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
}

QValidator::State AmountFilter::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    const QString& before = m_accepted;
    if (input == before)
        return Acceptable;

    // The change is what lies between the common head and tail of the two texts.
    const qsizetype shorter = std::min(input.size(), before.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == before[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           input[input.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;

    QString current = before.left(head) + before.right(tail);
    const QStringView inserted = QStringView(input).sliced(head, input.size() - head - tail);
    for (const QChar c : inserted) {
        if (!MxFormatKeyPress(current, c, m_decimals))
            return Invalid;
        current.insert(head++, c);
    }
    return Acceptable;
}

bool AmountFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isTyping(key))
        return false;
    if (m_zero == Zero::TakesOnlyPoint && m_edit->text() == u"0" && !m_edit->hasSelectedText() &&
        key->text() != u".")
        return true;
    QString current = m_edit->text();
    for (const QChar c : key->text()) {
        if (!MxFormatKeyPress(current, c, m_decimals))
            return true;  // swallow the key
        current.append(c);
    }
    return false;
}

AmountFilter* installAmountFilter(QLineEdit* edit, int decimals, AmountFilter::Zero zero)
{
    auto* filter = new AmountFilter(edit, decimals, zero);
    edit->installEventFilter(filter);
    edit->setValidator(filter);
    return filter;
}

MemberNumberFilter::MemberNumberFilter(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

QValidator::State MemberNumberFilter::validate(QString& input, int& pos) const
{
    // Pasted text arrives here whole; typed keys were already fixed by eventFilter.
    QString fixed;
    fixed.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == u' ') {
            if (i < pos)
                --newPos;
            continue;
        }
        fixed.append(isAsciiLower(c) ? c.toUpper() : c);
    }
    input = fixed;
    pos = newPos;
    return Acceptable;
}

bool MemberNumberFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress || m_edit->isReadOnly())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isTyping(key))
        return false;
    const QString text = key->text();
    QString fixed;
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        fixed.append(isAsciiLower(c) ? c.toUpper() : c);
    }
    if (fixed == text)
        return false;
    // Insert the fixed text the way a keystroke would (replacing any selection).
    if (!fixed.isEmpty())
        m_edit->insert(fixed);
    return true;
}

MemberNumberFilter* installMemberNumberFilter(QLineEdit* edit)
{
    auto* filter = new MemberNumberFilter(edit);
    edit->setMaxLength(MemberNumberFilter::MaxLength);
    edit->installEventFilter(filter);
    edit->setValidator(filter);
    return filter;
}
