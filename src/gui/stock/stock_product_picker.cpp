#include "gui/stock/stock_product_picker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/stock/stock_document_service.h"
#include "gui/stock/code_field.h"
#include "gui/stock/stock_line_dialog.h"
#include "gui/stock/stock_screen_texts.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/type_tree.h"

namespace {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

}  // namespace

StockProductPicker::StockProductPicker(AppContext& context, StockDocumentKind::Id kind,
                                       StockDocumentService& service, QString code, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_kind(kind),
      m_service(service),
      m_code(std::move(code)),
      m_catalog(context.database().connection())
{
    const StockScreenTexts& texts = StockScreenTexts::of(kind);
    const bool isReturn = kind == StockDocumentKind::CustomerReturn;
    setObjectName(texts.pickerName);
    setWindowTitle(texts.pickerCaption);
    resize(900, 560);

    auto* header = named(new QLabel(texts.pickerHeader, this), QStringLiteral("headerLabel"));
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto* types =
        named(new QGroupBox(QStringLiteral(" 商品类别 "), this), QStringLiteral("typesGroupBox"));
    m_tree = named(new TypeTree(types), QStringLiteral("typeTree"));
    (new QVBoxLayout(types))->addWidget(m_tree);

    auto* products =
        named(new QGroupBox(QStringLiteral(" 商品 "), this), QStringLiteral("productsGroupBox"));
    m_grid = named(new DataGrid(products), QStringLiteral("productsDataGrid"));
    GridColumns columns{
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音简码")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("商品备注")),
    };
    if (isReturn) {
        columns << GridColumn::money(QStringLiteral("Price"), QStringLiteral("售价"))
                << GridColumn::money(QStringLiteral("MemberPrice"), QStringLiteral("会员售价"));
    }
    m_grid->setColumns(columns);
    m_grid->setFooter(
        {GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("记录数：")),
         GridFooterCell::count(QStringLiteral("PinyinCode")),
         GridFooterCell::label(QStringLiteral("ProType"), QStringLiteral("库存总计：")),
         GridFooterCell::sum(QStringLiteral("Inventory"))});
    m_grid->setFrozenColumns(4);
    m_grid->setSortable(!isReturn);
    m_grid->view()->installEventFilter(this);

    m_filter = named(new QLineEdit(products), QStringLiteral("filterLineEdit"));
    makeCodeField(m_filter);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("拼音简码过滤："), products));
    filterRow->addWidget(m_filter);
    filterRow->addStretch();
    auto* productsLayout = new QVBoxLayout(products);
    productsLayout->addWidget(m_grid);
    productsLayout->addLayout(filterRow);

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

    auto* body = new QHBoxLayout;
    body->addWidget(types, 1);
    body->addWidget(products, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(m_tree, &TypeTree::typeChosen, this, &StockProductPicker::chooseType);
    connect(m_filter, &QLineEdit::textChanged, this, &StockProductPicker::reload);
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { m_grid->view()->setFocus(); });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &StockProductPicker::pick);
    connect(pickButton, &QPushButton::clicked, this, &StockProductPicker::pick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(exportButton, &QPushButton::clicked, m_grid, &DataGrid::exportToExcel);

    const Result<TypeTreeNodes> nodes = m_catalog.typeTree();
    if (!nodes) {
        showRefusal(this, nodes.refusal());
        return;
    }
    m_tree->fill(*nodes);
    m_tree->chooseFirst();
}

bool StockProductPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StockProductPicker::chooseType(const QString& type)
{
    m_type = type;
    {
        const QSignalBlocker quiet(m_filter);
        m_filter->clear();
    }
    reload();
    m_filter->setFocus();
}

void StockProductPicker::reload()
{
    const Result<QList<Product>> products = m_catalog.browse({m_type, m_filter->text(), {}});
    if (!products) {
        showRefusal(this, products.refusal());
        return;
    }
    GridRows rows(
        {QStringLiteral("ProCode"), QStringLiteral("PinyinCode"), QStringLiteral("ProName"),
         QStringLiteral("ProType"), QStringLiteral("Inventory"), QStringLiteral("MeasurementUnit"),
         QStringLiteral("Notes"), QStringLiteral("Price"), QStringLiteral("MemberPrice")});
    for (const Product& product : *products) {
        rows.appendRow({product.code, product.pinyinCode, product.name, product.type,
                        product.inventory, product.unit, product.notes,
                        QVariant::fromValue(product.price),
                        QVariant::fromValue(product.memberPrice)});
    }
    m_grid->setRows(std::move(rows));
}

void StockProductPicker::pick()
{
    if (m_grid->currentRow() >= 0) {
        const QString proCode = m_grid->currentValue(QStringLiteral("ProCode")).toString();
        const Result<StockLineProduct> product = m_service.lineProduct(m_kind, m_code, proCode);
        if (!product) {
            showRefusal(this, product.refusal());
        } else {
            StockLineDialog dialog(m_context, m_kind, m_service, m_code, *product, this);
            dialog.exec();
        }
    }
    m_filter->clear();
    m_filter->setFocus();
}
