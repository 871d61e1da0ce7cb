/*
 * Combines a TypeTree, a DataGrid of products and a pinyin filter field into one browser over a
 * ProductCatalog. Choosing a type stores it, empties the filter without reloading, then reloads
 * once. Each later edit of the filter reloads the grid with the stored type and the filter text.
 * start() fills the tree and chooses its first node. A store failure at either step is shown as a
 * refusal and leaves the tree or grid as it was. Enter in the grid and a double click on a row
 * both emit productChosen.
 */
#include "gui/widgets/product_browser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/stock/code_field.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/type_tree.h"

ProductBrowser::ProductBrowser(QSqlDatabase db, FilterPlace place, QWidget* parent)
    : QWidget(parent), m_catalog(std::move(db))
{
    auto* types = new QGroupBox(QStringLiteral(" 商品类别 "), this);
    types->setObjectName(QStringLiteral("typesGroupBox"));
    m_tree = new TypeTree(types);
    m_tree->setObjectName(QStringLiteral("typeTree"));
    (new QVBoxLayout(types))->addWidget(m_tree);

    auto* products = new QGroupBox(QStringLiteral(" 商品 "), this);
    products->setObjectName(QStringLiteral("productsGroupBox"));
    m_grid = new DataGrid(products);
    m_grid->setObjectName(QStringLiteral("productsDataGrid"));
    // The filter on the grid's view catches Enter there and turns it into productChosen.
    m_grid->view()->installEventFilter(this);
    m_filter = new QLineEdit(products);
    m_filter->setObjectName(QStringLiteral("filterLineEdit"));
    makeCodeField(m_filter);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("拼音简码过滤："), products));
    filterRow->addWidget(m_filter);
    filterRow->addStretch();
    auto* productsLayout = new QVBoxLayout(products);
    // Only the order of the filter row and the grid depends on place.
    if (place == FilterPlace::AboveGrid) {
        productsLayout->addLayout(filterRow);
        productsLayout->addWidget(m_grid);
    } else {
        productsLayout->addWidget(m_grid);
        productsLayout->addLayout(filterRow);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factors 1 and 3 give the tree a quarter of the width and the products three
    // quarters.
    layout->addWidget(types, 1);
    layout->addWidget(products, 3);

    connect(m_tree, &TypeTree::typeChosen, this, &ProductBrowser::chooseType);
    connect(m_filter, &QLineEdit::textChanged, this, &ProductBrowser::reload);
    // Return in the filter moves focus into the grid, where a second Return emits productChosen
    // through the event filter.
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { m_grid->view()->setFocus(); });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &ProductBrowser::productChosen);
}

void ProductBrowser::start()
{
    const Result<TypeTreeNodes> nodes = m_catalog.typeTree();
    if (!nodes) {
        // On failure the tree stays unfilled and no first type is chosen.
        showRefusal(this, nodes.refusal());
        return;
    }
    m_tree->fill(*nodes);
    m_tree->chooseFirst();
}

void ProductBrowser::resetFilter()
{
    // Clearing emits textChanged, which reloads the whole type.
    m_filter->clear();
    m_filter->setFocus();
}

QString ProductBrowser::currentCode() const
{
    // A negative current row means no row is current, as in an empty list, and gives an empty
    // code.
    return m_grid->currentRow() < 0 ? QString()
                                    : m_grid->currentValue(QStringLiteral("ProCode")).toString();
}

bool ProductBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit productChosen();
            // Returning true swallows the key, so the view does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductBrowser::chooseType(const QString& type)
{
    m_type = type;
    {
        // Without the blocker, clearing would emit textChanged and reload once here and again
        // below.
        const QSignalBlocker quiet(m_filter);
        m_filter->clear();
    }
    reload();
    m_filter->setFocus();
}

void ProductBrowser::reload()
{
    // The stored type and the filter text narrow the listing, and the third field is left at its
    // default.
    const Result<QList<Product>> products = m_catalog.browse({m_type, m_filter->text(), {}});
    // A failed browse leaves the previous rows in the grid.
    if (!products) {
        showRefusal(this, products.refusal());
        return;
    }
    // These names label the values, and each appended row lists them in the same order.
    GridRows rows({QStringLiteral("ProCode"), QStringLiteral("Barcode"),
                   QStringLiteral("PinyinCode"), QStringLiteral("ProName"),
                   QStringLiteral("ProType"), QStringLiteral("Inventory"), QStringLiteral("Price"),
                   QStringLiteral("MemberPrice"), QStringLiteral("MeasurementUnit"),
                   QStringLiteral("Notes")});
    rows.reserve(static_cast<int>(products->size()));
    for (const Product& product : *products) {
        rows.appendRow({product.code, product.barcode, product.pinyinCode, product.name,
                        product.type, product.inventory, QVariant::fromValue(product.price),
                        QVariant::fromValue(product.memberPrice), product.unit, product.notes});
    }
    m_grid->setRows(std::move(rows));
}
