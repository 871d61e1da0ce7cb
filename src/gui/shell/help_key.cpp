/*
 * Implements the program-wide F1 filter and a scope that tells it which menu screen is open.
 * HelpKey keeps a stack of screen captions. HelpScreenScope finds a HelpKey among the direct
 * children of the nearest ancestor, pushes its caption, and pops it when the scope ends. On F1 the
 * filter combines the pressed window, the top of the stack and the main window's page into a
 * manual anchor.
 */
#include "gui/shell/help_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/shell/app_context.h"
#include "gui/shell/help_manual.h"

HelpKey::HelpKey(QWidget& window, AppContext& context, std::function<QString()> page)
    : QObject(&window), m_window(window), m_context(context), m_page(std::move(page))
{
    // Installed on the application, the filter sees key presses for every object in the program.
    qApp->installEventFilter(this);
}

void HelpKey::enterScreen(const QString& caption)
{
    m_screens.append(caption);
}

void HelpKey::leaveScreen()
{
    // An unbalanced leave is ignored rather than emptying past the bottom.
    if (!m_screens.isEmpty()) {
        m_screens.removeLast();
    }
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) {
        return false;
    }
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // F1 in the main window itself passes through untouched.
    if (window == &m_window) {
        return false;
    }
    // Auto-repeats are still consumed, but each held press opens the manual only once.
    if (!key->isAutoRepeat()) {
        // Over the till, its own dialogs (quantity, picker) are the till's.
        const QString page = m_page();
        HelpManual::open(
            m_context.installation(),
            HelpManual::anchorFor(window, m_screens.value(m_screens.size() - 1), page));
    }
    key->accept();
    return true;
}

HelpScreenScope::HelpScreenScope(QWidget* from, const QString& caption)
{
    // The search climbs the parent widgets until one has a HelpKey as a direct child. The QPointer
    // lets the destructor skip a key that has already been deleted.
    for (QWidget* widget = from; widget != nullptr && m_key.isNull();
         widget = widget->parentWidget()) {
        m_key = widget->findChild<HelpKey*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (m_key) {
        m_key->enterScreen(caption);
    }
}

HelpScreenScope::~HelpScreenScope()
{
    if (m_key) {
        m_key->leaveScreen();
    }
}
