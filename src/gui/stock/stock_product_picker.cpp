/*
 * Wraps a ProductBrowser grid in a dialog for choosing products to add to one stock document. For
 * returns, the grid gets sale and member price columns and cannot be sorted. A pick comes from the
 * browser's productChosen signal or from the pick button. It asks the service for the line product
 * of the browser's current code and opens a modal StockLineDialog for it. Afterwards the picker
 * stays open and resets the browser's filter, so products can be added one after another until
 * exit. Export hands the grid to its own Excel export.
 */
#include "gui/stock/stock_product_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/stock/stock_document_service.h"
#include "gui/stock/stock_line_dialog.h"
#include "gui/stock/stock_screen_texts.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/named.h"
#include "gui/widgets/product_browser.h"
#include "gui/widgets/refusal_message.h"

StockProductPicker::StockProductPicker(AppContext& context, StockDocumentKind::Id kind,
                                       StockDocumentService& service, QString code, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind), m_service(service), m_code(std::move(code))
{
    const StockScreenTexts& texts = StockScreenTexts::of(kind);
    const bool isReturn = kind == StockDocumentKind::CustomerReturn;
    setObjectName(texts.pickerName);
    setWindowTitle(texts.pickerCaption);
    resize(900, 560);

    auto* header = named(new QLabel(texts.pickerHeader, this), QStringLiteral("headerLabel"));
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));

    m_browser = new ProductBrowser(context.database().connection(),
                                   ProductBrowser::FilterPlace::BelowGrid, this);
    DataGrid* grid = m_browser->grid();
    GridColumns columns{
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音简码")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("商品备注")),
    };
    // Returns add the two price columns after the common seven, so the grid has nine columns for
    // returns and seven for the other kinds.
    if (isReturn) {
        columns << GridColumn::money(QStringLiteral("Price"), QStringLiteral("售价"))
                << GridColumn::money(QStringLiteral("MemberPrice"), QStringLiteral("会员售价"));
    }
    grid->setColumns(columns);
    // The footer counts rows under the pinyin column and sums Inventory, with the labels placed in
    // the code and type columns.
    grid->setFooter({GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("记录数：")),
                     GridFooterCell::count(QStringLiteral("PinyinCode")),
                     GridFooterCell::label(QStringLiteral("ProType"), QStringLiteral("库存总计：")),
                     GridFooterCell::sum(QStringLiteral("Inventory"))});
    // Four frozen columns keep code, pinyin, name and type in view while scrolling right.
    grid->setFrozenColumns(4);
    grid->setSortable(!isReturn);

    auto* pickButton =
        named(new QPushButton(texts.pickButton, this), QStringLiteral("pickPushButton"));
    auto* exit = named(new QPushButton(QStringLiteral("退  出(&E)"), this),
                       QStringLiteral("exitPushButton"));
    auto* exportButton = named(new QPushButton(QStringLiteral("导出到EXCEL"), this),
                               QStringLiteral("exportPushButton"));
    // Enter belongs to the filter and the grid, never to a button.
    for (QPushButton* button : {pickButton, exit, exportButton}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(pickButton);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);

    connect(m_browser, &ProductBrowser::productChosen, this, &StockProductPicker::pick);
    connect(pickButton, &QPushButton::clicked, this, &StockProductPicker::pick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(exportButton, &QPushButton::clicked, grid, &DataGrid::exportToExcel);

    m_browser->start();
}

void StockProductPicker::pick()
{
    const QString proCode = m_browser->currentCode();
    // With no current product code, nothing is asked of the service and no line dialog opens, but
    // the filter is still reset below.
    if (!proCode.isEmpty()) {
        // The service may refuse the product for this kind and document; the refusal is shown and
        // no line dialog opens.
        const Result<StockLineProduct> product = m_service.lineProduct(m_kind, m_code, proCode);
        if (!product) {
            showRefusal(this, product.refusal());
        } else {
            StockLineDialog dialog(m_context, m_kind, m_service, m_code, *product, this);
            // exec blocks until the line dialog closes; whether a line was saved or not, the
            // picker carries on the same way.
            dialog.exec();
        }
    }
    // Runs after every pick, successful or not, so the next product is searched from a fresh
    // filter.
    m_browser->resetFilter();
}
