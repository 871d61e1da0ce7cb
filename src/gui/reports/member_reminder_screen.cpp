/*
 * Shows one reminder list of the given kind. Its caption, columns, footer and frozen columns come
 * from MemberReminders, which reads through the current connection, the sysconfig path and the
 * clock. The grid fills once, on the first showEvent, so the rows reflect the settings at the
 * moment the window appears. A failure leaves the grid empty and shows the refusal. The birthday
 * kind adds a label showing today's date and clears its birthdays when the dialog closes.
 */
#include "gui/reports/member_reminder_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

// This is added to the default point size, so a 9-point font gives a 17-point caption.
constexpr int CaptionPointsAdded = 8;

}  // namespace

MemberReminderScreen::MemberReminderScreen(AppContext& context, MemberReminders::Kind kind,
                                           QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_kind(kind),
      m_reminders(context.database().connection(), context.installation().sysconfigPath(),
                  context.clock())
{
    setObjectName(QStringLiteral("memberReminderDialog"));
    const QString caption = MemberReminders::caption(kind);
    setWindowTitle(caption);

    auto* header = new QLabel(caption, this);
    header->setObjectName(QStringLiteral("captionLabel"));
    QFont large = header->font();
    large.setPointSize(large.pointSize() + CaptionPointsAdded);
    large.setBold(true);
    header->setFont(large);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("reminderDataGrid"));
    m_grid->setColumns(MemberReminders::columns(kind));
    m_grid->setFooter(MemberReminders::footer(kind));
    m_grid->setFrozenColumns(MemberReminders::frozenColumns(kind));
    m_grid->setSortable(true);

    auto* top = new QHBoxLayout;
    top->addWidget(header);
    top->addStretch();
    if (kind == MemberReminders::Kind::Birthday) {
        m_today = new QLabel(this);
        m_today->setObjectName(QStringLiteral("todayLabel"));
        top->addWidget(m_today);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(960, 560);
}

void MemberReminderScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_filled keeps later show events, such as a restore from minimised, from filling the grid
    // again.
    if (!m_filled) {
        m_filled = true;
        fill();
    }
}

void MemberReminderScreen::fill()
{
    if (m_today != nullptr) {
        // Set even when the reminder is off.
        m_today->setText(m_reminders.todayLabel());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows = m_reminders.fill(m_kind);
    QApplication::restoreOverrideCursor();
    if (!rows) {
        m_grid->setRows(GridRows());
        showRefusal(this, rows.refusal());
    } else {
        // Focus goes to the grid whether the fill succeeded or not.
        m_grid->setRows(std::move(rows.value()));
    }
    m_grid->setFocus();
}

void MemberReminderScreen::done(int result)
{
    // Closing is never refused; the scratch table is left empty.
    if (m_kind == MemberReminders::Kind::Birthday) {
        // accept and reject both end in done, so the clear runs however the dialog is closed.
        const Result<> cleared = m_reminders.clearBirthdays();
        if (!cleared) {
            showRefusal(this, cleared.refusal());
        }
    }
    QDialog::done(result);
}
