/*
 * Manages the product catalogue: a type tree with adding and deleting of types, and a grid of the
 * chosen type's products with add, edit and delete. A tree choice sets m_type, left empty for the
 * all-types node, and reload fetches those rows from ProductService. Product adds and edits open
 * ProductInfo modally and reload afterwards, while type changes rebuild the tree. Each removal
 * runs a check, then an operator confirmation, then the removal, and stops at the first refusal or
 * No.
 */
#include "gui/stock/product_management.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/stock/product_info.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/type_tree.h"

namespace {

QPushButton* button(QWidget* parent, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter in the tree or the grid never presses one of these buttons.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ProductManagement::ProductManagement(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_catalog(context.database().connection()),
      m_products(context.database().connection(), context.clock()),
      m_types(context.database().connection())
{
    setObjectName(QStringLiteral("productManagementDialog"));
    setWindowTitle(QStringLiteral("商品品种管理"));

    auto* typesGroup = new QGroupBox(QStringLiteral(" 商品类别 "), this);
    typesGroup->setObjectName(QStringLiteral("typesGroupBox"));
    m_tree = new TypeTree(typesGroup);
    m_tree->setObjectName(QStringLiteral("typeTree"));
    auto* addType =
        button(typesGroup, QStringLiteral("添  加 (&A)"), QStringLiteral("addTypePushButton"));
    auto* deleteType =
        button(typesGroup, QStringLiteral("删  除 (&D)"), QStringLiteral("deleteTypePushButton"));
    auto* typeButtons = new QHBoxLayout;
    typeButtons->addWidget(addType);
    typeButtons->addWidget(deleteType);
    auto* typesLayout = new QVBoxLayout(typesGroup);
    typesLayout->addWidget(m_tree);
    typesLayout->addLayout(typeButtons);

    auto* productsGroup = new QGroupBox(QStringLiteral(" 商品 "), this);
    productsGroup->setObjectName(QStringLiteral("productsGroupBox"));
    m_grid = new DataGrid(productsGroup);
    m_grid->setObjectName(QStringLiteral("productDataGrid"));
    m_grid->setColumns(ProductService::columns());
    m_grid->setFooter(ProductService::footer());
    m_grid->setFrozenColumns(ProductService::FrozenColumns);
    auto* addProduct = button(productsGroup, QStringLiteral("添  加 (&A)"),
                              QStringLiteral("addProductPushButton"));
    auto* editProduct = button(productsGroup, QStringLiteral("修  改(&S)"),
                               QStringLiteral("editProductPushButton"));
    auto* deleteProduct = button(productsGroup, QStringLiteral("删  除 (&D)"),
                                 QStringLiteral("deleteProductPushButton"));
    auto* productButtons = new QHBoxLayout;
    productButtons->addStretch();
    productButtons->addWidget(addProduct);
    productButtons->addWidget(editProduct);
    productButtons->addWidget(deleteProduct);
    auto* productsLayout = new QVBoxLayout(productsGroup);
    productsLayout->addWidget(m_grid);
    productsLayout->addLayout(productButtons);

    auto* layout = new QHBoxLayout(this);
    // The 1:4 stretch gives the products group most of the width.
    layout->addWidget(typesGroup, 1);
    layout->addWidget(productsGroup, 4);
    resize(1000, 600);

    connect(m_tree, &TypeTree::typeChosen, this, [this](const QString& type) {
        // For the all-types node m_type stays empty, and that empty string is what rows receives.
        m_type = ProductCatalog::isAllTypes(type) ? QString() : type;
        reload();
    });
    connect(addType, &QPushButton::clicked, this, &ProductManagement::addType);
    connect(deleteType, &QPushButton::clicked, this, &ProductManagement::deleteType);
    connect(addProduct, &QPushButton::clicked, this, &ProductManagement::addProduct);
    connect(editProduct, &QPushButton::clicked, this, &ProductManagement::editProduct);
    // A double click on a row edits it, just like the edit button.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &ProductManagement::editProduct);
    connect(deleteProduct, &QPushButton::clicked, this, &ProductManagement::deleteProduct);

    // reload runs once here, even if no type has been chosen in the tree yet.
    buildTree();
    reload();
}

// Focus goes to the grid each time the dialog is shown, after the base handling.
void ProductManagement::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->view()->setFocus();
}

void ProductManagement::buildTree()
{
    const Result<TypeTreeNodes> nodes = m_catalog.typeTree();
    // A failed load shows the refusal and leaves the tree's old content in place.
    if (!nodes) {
        showRefusal(this, nodes.refusal());
        return;
    }
    m_tree->fill(*nodes);
}

void ProductManagement::reload()
{
    // The current code is read before the refill so the same product is selected again if it is
    // still listed. A failed fetch leaves the grid untouched.
    const QVariant current = m_grid->currentValue(QStringLiteral("ProCode"));
    Result<GridRows> rows = m_products.rows(m_type);
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    if (const int row = m_grid->findRow(QStringLiteral("ProCode"), current); row >= 0) {
        m_grid->setCurrentRow(row);
    }
}

void ProductManagement::addType()
{
    const std::optional<QString> name =
        InputBox::getText(this, ProductTypeService::addTitle(), ProductTypeService::addPrompt());
    // Cancelling the name input adds nothing. A name the type service refuses is shown, and the
    // tree is not rebuilt.
    if (!name) {
        return;
    }
    if (const Result<> added = m_types.add(*name); !added) {
        showRefusal(this, added.refusal());
        return;
    }
    buildTree();
}

void ProductManagement::deleteType()
{
    m_tree->setFocus();
    // The type acted on is the tree's current one. checkRemove decides whether it may go before
    // the operator is asked.
    const QString name = m_tree->currentType();
    if (const Result<> free = m_types.checkRemove(name); !free) {
        showRefusal(this, free.refusal());
        return;
    }
    if (!MessageBox::question(this, ProductTypeService::removeQuestionTitle(),
                              ProductTypeService::removeQuestion(name))) {
        return;
    }
    if (const Result<> removed = m_types.remove(name); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    buildTree();
}

void ProductManagement::addProduct()
{
    ProductInfo dialog(m_context, ProductInfo::Mode::Add, QString(), this);
    // The list is reloaded after the dialog closes, whether or not anything was added, and focus
    // returns to the grid.
    dialog.exec();
    reload();
    m_grid->view()->setFocus();
}

void ProductManagement::editProduct()
{
    // An empty grid, or one with no current row, does nothing.
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    // The dialog reads the product stored under the current row's code.
    ProductInfo dialog(m_context, ProductInfo::Mode::Edit,
                       m_grid->currentValue(QStringLiteral("ProCode")).toString(), this);
    dialog.exec();
    reload();
    m_grid->view()->setFocus();
}

void ProductManagement::deleteProduct()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    const QString code = m_grid->currentValue(QStringLiteral("ProCode")).toString();
    // The product must pass checkRemove before the operator is asked. A No or any refusal leaves
    // the list as it is.
    if (const Result<> free = m_products.checkRemove(code); !free) {
        showRefusal(this, free.refusal());
        return;
    }
    if (!MessageBox::question(this, ProductService::removeQuestionTitle(),
                              ProductService::removeQuestion())) {
        return;
    }
    if (const Result<> removed = m_products.remove(code); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    // After a removal the code is no longer listed, so reload does not reselect it and the current
    // row is whatever the grid sets.
    reload();
}
