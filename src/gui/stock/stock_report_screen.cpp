/*
 * Builds one stock summary dialog from a Variant. A query group holds a field, a value and a date
 * range above a DataGrid. The grid's columns come from StockReport for the variant's kind, and
 * footerOf chooses its footer. Each time a field is chosen, fillValues refills the value list from
 * StockReport's choices for that field. query runs the report for the period and filter and
 * replaces the grid rows. variants() is the fixed list of four summaries that the menu uses.
 */
#include "gui/stock/stock_report_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Money sums as the old reports printed them, two decimals.
constexpr int MoneyDecimals = 2;

// Product mode counts under ProCode and sums Inventory and SAM; document mode sums PurchaseMoney,
// and only the stock-out variant adds a record count under RKMode, so the stock-in document
// summary has a total but no count.
GridFooterCells footerOf(const StockReportScreen::Variant& variant)
{
    if (variant.productMode) {
        return {
            GridFooterCell::label(QStringLiteral("RKCode"), QStringLiteral("记录数：")),
            GridFooterCell::count(QStringLiteral("ProCode")),
            GridFooterCell::label(QStringLiteral("ProType"), QStringLiteral("总计：")),
            GridFooterCell::sum(QStringLiteral("Inventory")),
            GridFooterCell::sum(QStringLiteral("SAM"), MoneyDecimals),
        };
    }
    GridFooterCells cells;
    if (variant.stockOut) {
        cells << GridFooterCell::label(QStringLiteral("RKCode"), QStringLiteral("记录数："))
              << GridFooterCell::count(QStringLiteral("RKMode"));
    }
    cells << GridFooterCell::label(QStringLiteral("Buyers"), QStringLiteral("总计："))
          << GridFooterCell::sum(QStringLiteral("PurchaseMoney"), MoneyDecimals);
    return cells;
}

}  // namespace

const QList<StockReportScreen::Variant>& StockReportScreen::variants()
{
    using Kind = StockReport::Kind;
    // Each row gives caption, kind, productMode and stockOut in the field order of Variant; being
    // static, the list is built once and the returned reference stays valid.
    static const QList<Variant> table = {
        {QStringLiteral("商品入库汇总报表(商品方式)"), Kind::InProducts, true, false},
        {QStringLiteral("商品入库汇总报表(入库方式)"), Kind::InDocuments, false, false},
        {QStringLiteral("商品出库汇总报表(商品方式)"), Kind::OutProducts, true, true},
        {QStringLiteral("商品出库汇总报表(出库方式)"), Kind::OutDocuments, false, true},
    };
    return table;
}

StockReportScreen::StockReportScreen(AppContext& context, const Variant& variant, QWidget* parent)
    : QDialog(parent), m_context(context), m_variant(variant)
{
    setObjectName(QStringLiteral("stockReportDialog"));
    setWindowTitle(m_variant.caption);

    auto* group =
        named(new QGroupBox(QStringLiteral(" 查询 "), this), QStringLiteral("queryGroupBox"));
    m_field = named(new QComboBox(group), QStringLiteral("fieldComboBox"));
    // The field choices depend only on the report kind.
    m_field->addItems(StockReport::queryFields(m_variant.kind));
    m_value = named(new QComboBox(group), QStringLiteral("valueComboBox"));
    m_value->setEditable(true);
    // A typed value is used as the filter text but is never added to the list.
    m_value->setInsertPolicy(QComboBox::NoInsert);
    m_value->setMinimumWidth(160);
    // The date range edits start from today's date as given by the context clock.
    const DateRangeEdits range = makeDateRangeEdits(group, m_context.clock().now().date());
    m_from = range.from;
    m_to = range.to;
    m_query = named(new QPushButton(QStringLiteral("查  询 (&Q)"), group),
                    QStringLiteral("queryPushButton"));
    // Enter in the value field runs the query through the default button; quit never becomes the
    // default.
    m_query->setDefault(true);
    auto* quit = named(new QPushButton(QStringLiteral("退  出 (&E)"), group),
                       QStringLiteral("exitPushButton"));
    quit->setAutoDefault(false);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("查询字段："), group));
    fields->addWidget(m_field);
    fields->addWidget(new QLabel(QStringLiteral("值："), group));
    fields->addWidget(m_value);
    fields->addWidget(new QLabel(QStringLiteral("提示: 为空表示所有"), group));
    fields->addStretch();
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期："), group));
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("至"), group));
    dates->addWidget(m_to);
    dates->addStretch();
    dates->addWidget(m_query);
    dates->addWidget(quit);
    auto* rows = new QVBoxLayout(group);
    rows->addLayout(fields);
    rows->addLayout(dates);

    m_grid = named(new DataGrid(this), QStringLiteral("reportDataGrid"));
    m_grid->setColumns(StockReport::columns(m_variant.kind));
    m_grid->setFooter(footerOf(m_variant));
    if (m_variant.productMode) {
        m_grid->setFrozenColumns(4);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_grid, 1);
    resize(900, 560);

    // activated fires only on the operator's choice, so the constructor fills the values once
    // itself below.
    connect(m_field, &QComboBox::activated, this, [this] {
        fillValues();
        m_value->setFocus();
    });
    connect(m_query, &QPushButton::clicked, this, &StockReportScreen::query);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    fillValues();
    m_value->setFocus();
}

void StockReportScreen::fillValues()
{
    // Clearing first means a failed lookup leaves an empty list rather than the values of the
    // previous field.
    m_value->clear();
    const Result<QStringList> choices = StockReport(m_context.database().connection())
                                            .valueChoices(m_variant.kind, m_field->currentText());
    if (!choices) {
        showRefusal(this, choices.refusal());
        return;
    }
    m_value->addItems(*choices);
    // Empty stands for all, so no entry is taken until the operator picks one.
    m_value->setCurrentIndex(-1);
    m_value->setEditText(QString());
}

void StockReportScreen::query()
{
    // The report runs on the calling thread; the wait cursor is restored before any refusal is
    // shown, so the message box does not show it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<StockReport::Table> table =
        StockReport(m_context.database().connection())
            .run(m_variant.kind, m_from->date(), m_to->date(), m_field->currentText(),
                 m_value->currentText().trimmed());
    QApplication::restoreOverrideCursor();
    if (!table) {
        showRefusal(this, table.refusal());
        return;
    }
    // On a refusal, the rows from the last successful query stay in the grid.
    m_grid->setRows(std::move(table->rows));
}
