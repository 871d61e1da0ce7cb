/*
 * Shows stock levels and values for the product type chosen in a tree, narrowed by the pinyin
 * field or replaced by the single product of an entered barcode, and lets the operator correct one
 * product's level. A tree choice sets m_type; pinyin edits and barcode entry set or clear
 * m_barcode and then call reload, which asks the catalogue and hands the outcome to list. list
 * keeps the same product selected across refills. correct gets a prompt from InventoryCorrection,
 * takes the new figure through an input box, applies it and relists.
 */
#include "gui/stock/inventory_check.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/stock/inventory_correction.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/type_tree.h"

namespace {

// Codes are kept in capitals; typed letters are raised where the caret is.
void raiseTyped(QLineEdit* edit, const QString& text)
{
    // toUpper raises every letter, not only a-z. setText puts the caret at the end, so it is set
    // back to where it was. Only user edits reach here, because textEdited is not emitted for
    // setText.
    const QString upper = text.toUpper();
    if (upper != text) {
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    }
}

// Builds rows keyed by the same column names given to setColumns and setFooter. The values in
// appendRow must follow the order of this key list, and SAM carries the product's stockValue.
GridRows productRows(const QList<Product>& products)
{
    GridRows rows({QStringLiteral("ProCode"), QStringLiteral("ProName"), QStringLiteral("ProType"),
                   QStringLiteral("PinyinCode"), QStringLiteral("Inventory"),
                   QStringLiteral("MeasurementUnit"), QStringLiteral("Cost"), QStringLiteral("SAM"),
                   QStringLiteral("Notes"), QStringLiteral("Barcode")});
    for (const Product& product : products) {
        rows.appendRow({product.code, product.name, product.type, product.pinyinCode,
                        product.inventory, product.unit, QVariant::fromValue(product.cost),
                        QVariant::fromValue(product.stockValue()), product.notes, product.barcode});
    }
    return rows;
}

}  // namespace

InventoryCheck::InventoryCheck(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_catalog(context.database().connection())
{
    setObjectName(QStringLiteral("inventoryCheckDialog"));
    setWindowTitle(QStringLiteral("库存盘查"));

    auto* types =
        named(new QGroupBox(QStringLiteral(" 商品类别 "), this), QStringLiteral("typesGroupBox"));
    m_tree = named(new TypeTree(types), QStringLiteral("typeTreeWidget"));
    auto* typesLayout = new QVBoxLayout(types);
    typesLayout->addWidget(m_tree);

    auto* goods =
        named(new QGroupBox(QStringLiteral(" 商品 "), this), QStringLiteral("goodsGroupBox"));
    m_pinyin = named(new QLineEdit(goods), QStringLiteral("pinyinLineEdit"));
    m_barcodeEdit = named(new QLineEdit(goods), QStringLiteral("barcodeLineEdit"));
    m_correct = named(new QPushButton(QStringLiteral("修改库存量(&K)"), goods),
                      QStringLiteral("correctPushButton"));
    // Enter belongs to the filter fields, never to the correction.
    m_correct->setAutoDefault(false);
    m_grid = named(new DataGrid(goods), QStringLiteral("productDataGrid"));
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音简码")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::money(QStringLiteral("Cost"), QStringLiteral("单价")),
        GridColumn::money(QStringLiteral("SAM"), QStringLiteral("合计")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("商品备注")),
        GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("条码")),
    });
    // The footer puts its label under ProCode and sums under Inventory, Cost and SAM.
    m_grid->setFooter({
        GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("总计：")),
        GridFooterCell::sum(QStringLiteral("Inventory")),
        GridFooterCell::sum(QStringLiteral("Cost"), 2),
        GridFooterCell::sum(QStringLiteral("SAM"), 2),
    });
    // The first five columns, code through stock level, stay fixed while the rest scroll.
    m_grid->setFrozenColumns(5);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("拼音简码过滤："), goods));
    filters->addWidget(m_pinyin);
    filters->addWidget(new QLabel(QStringLiteral("条码快速查询："), goods));
    filters->addWidget(m_barcodeEdit);
    filters->addStretch();
    filters->addWidget(m_correct);
    auto* goodsLayout = new QVBoxLayout(goods);
    goodsLayout->addWidget(m_grid, 1);
    goodsLayout->addLayout(filters);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(types);
    layout->addWidget(goods, 1);
    resize(960, 560);

    connect(m_tree, &TypeTree::typeChosen, this, &InventoryCheck::chooseType);
    connect(m_pinyin, &QLineEdit::textEdited, this,
            [this](const QString& text) { raiseTyped(m_pinyin, text); });
    // pinyinEdited listens to textChanged, so it also runs when code clears or raises the text.
    // That is why chooseType and barcodeEntered block the field's signals around their clears.
    connect(m_pinyin, &QLineEdit::textChanged, this, &InventoryCheck::pinyinEdited);
    // Enter in the pinyin field hands focus to the grid and never presses the correction button.
    connect(m_pinyin, &QLineEdit::returnPressed, this, [this] { m_grid->view()->setFocus(); });
    connect(m_barcodeEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { raiseTyped(m_barcodeEdit, text); });
    // A barcode is looked up only on Enter, not on each keystroke.
    connect(m_barcodeEdit, &QLineEdit::returnPressed, this, &InventoryCheck::barcodeEntered);
    connect(m_correct, &QPushButton::clicked, this, &InventoryCheck::correct);

    // If the tree cannot load, the refusal is shown and the dialog opens with an empty tree and no
    // rows.
    const Result<TypeTreeNodes> nodes = m_catalog.typeTree();
    if (!nodes) {
        showRefusal(this, nodes.refusal());
        return;
    }
    m_tree->fill(*nodes);
    m_tree->chooseFirst();
}

void InventoryCheck::chooseType(const QString& type)
{
    // A type choice drops any barcode lookup and clears the pinyin filter, so the whole type is
    // listed.
    m_type = type;
    m_barcode.clear();
    {
        // Without the blocker, the clear would reach pinyinEdited and reload once more before the
        // reload below.
        const QSignalBlocker quiet(m_pinyin);
        m_pinyin->clear();
    }
    reload();
    m_pinyin->setFocus();
}

void InventoryCheck::pinyinEdited(const QString& text)
{
    // reload reads the field itself, so only the fact of a change matters here. Any pinyin edit
    // leaves barcode mode.
    Q_UNUSED(text);
    m_barcode.clear();
    reload();
}

void InventoryCheck::barcodeEntered()
{
    // An empty Enter returns to the type listing. A non-empty one stays in barcode mode until the
    // next pinyin edit or type choice.
    m_barcode = m_barcodeEdit->text();
    if (m_barcode.isEmpty()) {
        // Back to the type, as the tree last chose it.
        const QSignalBlocker quiet(m_pinyin);
        m_pinyin->clear();
    }
    reload();
    // The field is emptied for the next scan, but m_barcode keeps the value so later reloads
    // repeat the same lookup.
    m_barcodeEdit->clear();
    m_barcodeEdit->setFocus();
}

void InventoryCheck::reload()
{
    if (m_barcode.isEmpty()) {
        // With no barcode, browse gets the type, the pinyin text and an empty third criterion.
        list(m_catalog.browse({m_type, m_pinyin->text(), QString()}));
        return;
    }
    const Result<Product> product = m_catalog.byBarcode(m_barcode);
    // An unknown barcode is not shown as an error: it lists nothing. Other failures reach list as
    // a refusal, and a found product becomes a one-row list.
    if (product.isNotFound()) {
        list(QList<Product>());
    } else if (!product) {
        list(product.refusal());
    } else {
        list(QList<Product>{*product});
    }
}

void InventoryCheck::list(const Result<QList<Product>>& products)
{
    if (!products) {
        showRefusal(this, products.refusal());
        return;
    }
    // The current code is read before the refill, and the row with the same code is selected again
    // if it is still listed. A failed fetch is only shown, and the grid keeps its old rows.
    const QVariant current = m_grid->currentValue(QStringLiteral("ProCode"));
    m_grid->setRows(productRows(*products));
    const int row = m_grid->findRow(QStringLiteral("ProCode"), current);
    if (row >= 0) {
        m_grid->setCurrentRow(row);
    }
}

void InventoryCheck::correct()
{
    // Without a current row there is nothing to correct.
    if (m_grid->currentRow() < 0) {
        return;
    }
    const QString proCode = m_grid->currentValue(QStringLiteral("ProCode")).toString();
    // The correction acts for the session's login user. Its prompt may be refused, which ends the
    // step before any input is asked.
    InventoryCorrection correction(m_context.database().connection(), m_context.session.LoginUser);
    const Result<QString> prompt = correction.prompt(proCode);
    if (!prompt) {
        showRefusal(this, prompt.refusal());
        return;
    }
    const std::optional<QString> answer =
        InputBox::getText(this, QStringLiteral("修改库存量"), *prompt);
    // Cancelling the input box changes nothing.
    if (!answer) {
        return;
    }
    // The raw typed answer goes to correct, which may refuse it. On success the list is refreshed
    // to the new level before the result text is shown.
    const Result<QString> done = correction.correct(proCode, *answer);
    if (!done) {
        showRefusal(this, done.refusal());
        return;
    }
    reload();
    MessageBox::information(this, *done);
}
