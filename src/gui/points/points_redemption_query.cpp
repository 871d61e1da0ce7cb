/*
 * Lists the points redemptions of one chosen type for a member number over a date range, with rows
 * from PointsRedemptionQuery shown in a DataGrid. The query runs from the query button, from Enter
 * in the number field, or after a card read fills the number. When IC cards are on, the first show
 * starts a single-shot timer so the card is read once the dialog is visible. Export first checks
 * the logged-in user and only then lets the grid write Excel.
 */
#include "gui/points/points_redemption_query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

PointCashingQuery::PointCashingQuery(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_query(context.database().connection())
{
    setObjectName(QStringLiteral("pointCashingQueryDialog"));
    setWindowTitle(QStringLiteral("会员积分返现/返次/兑换查询"));

    auto* conditions =
        named(new QGroupBox(QStringLiteral(" 查询条件 "), this), QStringLiteral("queryGroupBox"));
    // The combo's index is cast straight to RedemptionFilter::Type in runQuery, so the order of
    // typeNames must follow that enum.
    m_type = named(new QComboBox(conditions), QStringLiteral("typeComboBox"));
    m_type->addItems(PointsRedemptionQuery::typeNames());
    m_number = named(new QLineEdit(conditions), QStringLiteral("numberLineEdit"));
    installMemberNumberFilter(m_number);
    m_from = named(new QDateEdit(conditions), QStringLiteral("fromDateEdit"));
    m_to = named(new QDateEdit(conditions), QStringLiteral("toDateEdit"));
    for (QDateEdit* date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    // Today comes from the context clock, not the system date; the end date starts at today and
    // the start at what defaultFrom derives from it.
    const QDate today = m_context.clock().now().date();
    m_from->setDate(PointsRedemptionQuery::defaultFrom(today));
    m_to->setDate(today);

    const auto button = [conditions](const QString& text, const QString& name) {
        auto* b = named(new QPushButton(text, conditions), name);
        b->setAutoDefault(false);
        return b;
    };
    auto* query = button(QStringLiteral("查  询(&Q)"), QStringLiteral("queryPushButton"));
    auto* back = button(QStringLiteral("返  回(&E)"), QStringLiteral("returnPushButton"));
    auto* card = button(QStringLiteral("读IC卡(F2)"), QStringLiteral("readCardPushButton"));

    auto* grid = new QGridLayout(conditions);
    grid->addWidget(new QLabel(QStringLiteral("查询类型："), conditions), 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员编号："), conditions), 0, 2);
    grid->addWidget(m_number, 0, 3);
    grid->addWidget(card, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("开始时间："), conditions), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束时间："), conditions), 1, 2);
    grid->addWidget(m_to, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(query);
    buttons->addWidget(back);
    grid->addLayout(buttons, 1, 4);

    auto* results =
        named(new QGroupBox(QStringLiteral(" 查询结果 "), this), QStringLiteral("resultGroupBox"));
    m_grid = named(new DataGrid(results), QStringLiteral("redemptionDataGrid"));
    // Until a query runs the grid shows the cash columns; runQuery replaces them with the columns
    // of the queried type.
    m_grid->setColumns(PointsRedemptionQuery::columns(RedemptionFilter::Type::Cash));
    m_grid->setFooter(PointsRedemptionQuery::footer());
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setExportGuarded(true);
    auto* resultLayout = new QVBoxLayout(results);
    resultLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(results, 1);
    resize(720, 480);

    m_autoRead.setSingleShot(true);
    m_autoRead.setInterval(AutoReadDelayMs);
    connect(&m_autoRead, &QTimer::timeout, this, &PointCashingQuery::readCard);
    connect(query, &QPushButton::clicked, this, &PointCashingQuery::runQuery);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(card, &QPushButton::clicked, this, &PointCashingQuery::readCard);
    connect(m_number, &QLineEdit::returnPressed, this, &PointCashingQuery::runQuery);
    connect(m_grid, &DataGrid::exportRequested, this, &PointCashingQuery::exportRows);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &PointCashingQuery::readCard);
}

void PointCashingQuery::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_opened keeps the automatic read to the first show; a later hide and show starts nothing.
    if (!m_opened) {
        m_opened = true;
        if (m_context.flags.IsICCard) {
            m_autoRead.start();
        }
    }
}

void PointCashingQuery::runQuery()
{
    const auto type = static_cast<RedemptionFilter::Type>(m_type->currentIndex());
    const Result<GridRows> rows =
        m_query.rows({type, m_number->text(), m_from->date(), m_to->date()});
    // A refusal is shown and returns before the grid is touched, so the previous columns and rows
    // stay.
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    // Columns and footer are set before the rows because each type has its own columns.
    m_grid->setColumns(PointsRedemptionQuery::columns(type));
    m_grid->setFooter(PointsRedemptionQuery::footer());
    m_grid->setRows(*rows);
    // Focus goes to the table only when rows came back, so an empty result leaves the cursor in
    // the conditions.
    if (m_grid->rowCount() > 0) {
        m_grid->view()->setFocus();
    }
}

void PointCashingQuery::readCard()
{
    // Without IC cards, F2 and the card button only put the cursor in the number field.
    if (!m_context.flags.IsICCard) {
        m_number->setFocus();
        return;
    }
    const std::optional<QString> number = readMemberCard(this, m_context);
    // When no number comes back, the field and the grid stay as they were.
    if (!number) {
        return;
    }
    m_number->setText(*number);
    runQuery();
}

void PointCashingQuery::exportRows()
{
    // The check is made on the logged-in user on every export; a refusal is shown and nothing is
    // exported.
    if (const Result<> may = PointsRedemptionQuery::checkExport(m_context.session.LoginUser);
        !may) {
        showRefusal(this, may.refusal());
        return;
    }
    m_grid->exportToExcel();
}
