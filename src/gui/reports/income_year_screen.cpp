#include "gui/reports/income_year_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/reports/income_year_report.h"
#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

}  // namespace

IncomeAndExpenseItemsSet::IncomeAndExpenseItemsSet(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("incomeYearDialog"));
    setWindowTitle(QStringLiteral("收支项目年报表"));

    m_year = named(new QLineEdit(this), QStringLiteral("yearLineEdit"));
    m_year->setReadOnly(true);
    m_year->setMaximumWidth(80);
    auto* previous = named(new QPushButton(QStringLiteral("上一年"), this),
                           QStringLiteral("previousPushButton"));
    auto* next =
        named(new QPushButton(QStringLiteral("下一年"), this), QStringLiteral("nextPushButton"));
    auto* query = named(new QPushButton(QStringLiteral("查  询(&Q)"), this),
                        QStringLiteral("queryPushButton"));
    auto* quit = named(new QPushButton(QStringLiteral("退  出(&E)"), this),
                       QStringLiteral("exitPushButton"));
    for (QPushButton* button : {previous, next, quit}) {
        button->setAutoDefault(false);
    }
    query->setDefault(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("年份："), this));
    bar->addWidget(m_year);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(query);
    bar->addWidget(quit);

    m_frame = named(new QGroupBox(this), QStringLiteral("yearGroupBox"));
    m_grid = named(new DataGrid(m_frame), QStringLiteral("yearDataGrid"));
    m_grid->setColumns(IncomeYearReport::columns());
    m_grid->setFooter(IncomeYearReport::footer());
    // Month names sorted as text would put 10月份 before 2月份.
    m_grid->setSortable(false);
    auto* inFrame = new QVBoxLayout(m_frame);
    inFrame->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_frame, 1);
    resize(560, 520);

    connect(query, &QPushButton::clicked, this, &IncomeAndExpenseItemsSet::query);
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    const int year = m_context.clock().now().date().year();
    m_year->setText(QString::number(year));
    m_frame->setTitle(IncomeYearReport::frameCaption(year));
}

void IncomeAndExpenseItemsSet::step(int years)
{
    m_year->setText(QString::number(m_year->text().toInt() + years));
    query();
}

void IncomeAndExpenseItemsSet::query()
{
    const int year = m_year->text().toInt();
    m_frame->setTitle(IncomeYearReport::frameCaption(year));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows = IncomeYearReport(m_context.database().connection()).run(year);
    QApplication::restoreOverrideCursor();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    m_grid->view()->setFocus();
}
