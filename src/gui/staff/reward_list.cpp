/*
 * Searches reward and punishment entries by date range and staff name, and deletes the selected
 * one. Reads go through RewardRegisterQuery and deletes through RewardRegisterService, which also
 * carries the logged-in user. The grid's columns and footer come from the query class, so they
 * match the rows it returns. After a delete attempt, query reruns with the current filter so the
 * grid shows what is stored.
 */
#include "gui/staff/reward_list.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

RewardsAndPunishmentList::RewardsAndPunishmentList(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_query(context.database().connection()),
      m_service(context.database().connection(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("rewardsAndPunishmentListDialog"));
    setWindowTitle(QStringLiteral("奖罚明细"));

    // Both range editors come from a shared helper seeded with the clock's date.
    const DateRangeEdits range = makeDateRangeEdits(this, context.clock().now().date());
    m_from = range.from;
    m_to = range.to;
    m_name = named(new QComboBox(this), QStringLiteral("nameComboBox"));
    m_name->setEditable(true);
    const Result<QStringList> names = m_query.staffNames();
    if (names) {
        m_name->addItems(*names);
    } else {
        showRefusal(this, names.refusal());
    }
    // Starts blank instead of on the first name that addItems selected.
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());

    m_search = named(new QPushButton(QStringLiteral("查  询(&Q)"), this),
                     QStringLiteral("queryPushButton"));
    // Default button, so pressing Enter in the name box runs the search.
    m_search->setDefault(true);
    m_delete = named(new QPushButton(QStringLiteral("删  除(&D)"), this),
                     QStringLiteral("deletePushButton"));
    m_return = named(new QPushButton(QStringLiteral("返  回(&E)"), this),
                     QStringLiteral("returnPushButton"));
    for (QPushButton* button : {m_delete, m_return}) {
        button->setAutoDefault(false);
    }

    m_grid = named(new DataGrid(this), QStringLiteral("rewardsDataGrid"));
    m_grid->setColumns(RewardRegisterQuery::columns());
    m_grid->setFooter(RewardRegisterQuery::footer());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(m_to);
    top->addWidget(new QLabel(QStringLiteral("员工姓名："), this));
    top->addWidget(m_name, 1);
    top->addWidget(m_search);
    top->addWidget(m_delete);
    top->addWidget(m_return);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(m_search, &QPushButton::clicked, this, &RewardsAndPunishmentList::query);
    connect(m_delete, &QPushButton::clicked, this, &RewardsAndPunishmentList::remove);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 480);
}

void RewardsAndPunishmentList::query()
{
    const Result<GridRows> rows =
        m_query.rows({m_from->date(), m_to->date(), m_name->currentText().trimmed()});
    if (!rows) {
        showRefusal(this, rows.refusal());
        // On failure the grid is cleared, so rows from an earlier search are not left on screen.
        m_grid->setRows(GridRows());
        return;
    }
    m_grid->setRows(*rows);
}

void RewardsAndPunishmentList::remove()
{
    const int row = m_grid->currentRow();
    if (row < 0) {
        return;
    }
    // The row id, not the values: identical rows are each their own entry.
    const QVariant rowId = m_grid->value(row, RewardRegisterQuery::rowIdField());
    // If the user declines, nothing is deleted and the grid is not refreshed.
    if (!MessageBox::question(this, RewardRegisterService::deleteTitle(),
                              RewardRegisterService::deleteQuestion())) {
        return;
    }
    const Result<> removed = m_service.remove(rowId.toLongLong());
    if (!removed) {
        showRefusal(this, removed.refusal());
    }
    // Runs after a failed delete as well, using whatever is in the filter editors now, which may
    // differ from the filter that filled the grid.
    query();
}
