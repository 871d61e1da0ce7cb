/*
 * Builds the till's basket box: a barcode field, three buttons and a grid whose rows come from
 * Basket, read afresh after every change. Each change (barcode entry, the product picker, a row's
 * quantity, deletion, emptying) writes through a new Basket on the database connection, then calls
 * reload. reload copies the lines into m_lines, rebuilds the grid rows and emits basketLoaded with
 * the total. Enter in the barcode field and the add and count buttons are only forwarded as
 * signals, so the panel picks the price mode before calling addBarcode or pickProducts.
 */
#include "gui/frontdesk/front_desk_basket_group.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/quantity_dialog.h"
#include "gui/frontdesk/sale_product_picker.h"
#include "gui/stock/code_field.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The unit column is centred.
class CentredDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first; only the alignment is overridden
    // afterwards, so text, font and colours stay as the model gives them.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// Keys shared by GridRows and the grid columns. Code is put in every row but is given no column in
// setColumns, so each row carries its product code without showing it.
const QString Code = QStringLiteral("ProCode");
const QString Barcode = QStringLiteral("Barcode");
const QString Name = QStringLiteral("ProName");
const QString Unit = QStringLiteral("MeasurementUnit");
const QString Quantity = QStringLiteral("Qs");
const QString Price = QStringLiteral("UnitPrice");
const QString Amount = QStringLiteral("SAM");

}  // namespace

FrontDeskBasketGroup::FrontDeskBasketGroup(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral(" 购买商品明细 "), parent), m_context(context)
{
    setObjectName(QStringLiteral("basketGroupBox"));

    auto* barcodeLabel = new QLabel(QStringLiteral("条码快速录入："), this);
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("barcodeLineEdit"));
    m_barcode->setToolTip(QStringLiteral("提示:按F3可激活本框"));
    makeCodeField(m_barcode);
    // Watched so that eventFilter can report focus entering the field as barcodeFieldEntered.
    m_barcode->installEventFilter(this);
    barcodeLabel->setBuddy(m_barcode);

    auto* add = new QPushButton(QStringLiteral("添加(&A)"), this);
    add->setObjectName(QStringLiteral("addPushButton"));
    auto* remove = new QPushButton(QStringLiteral("删除(&D)"), this);
    remove->setObjectName(QStringLiteral("deletePushButton"));
    auto* count = new QPushButton(QStringLiteral("计次消费(F6)"), this);
    count->setObjectName(QStringLiteral("countConsumptionPushButton"));
    for (QPushButton* button : {add, remove, count}) {
        // Keeps the buttons from acting as auto-default buttons, so Enter is left to the barcode
        // field and the grid.
        button->setAutoDefault(false);
    }

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("basketDataGrid"));
    m_grid->setColumns({
        GridColumn::text(Barcode, QStringLiteral("商品条码")),
        GridColumn::text(Name, QStringLiteral("商品名称")),
        GridColumn::text(Unit, QStringLiteral("单位")),
        GridColumn::integer(Quantity, QStringLiteral("数量")),
        GridColumn::money(Price, QStringLiteral("单价")),
        GridColumn::money(Amount, QStringLiteral("合计(元)")),
    });
    m_grid->setFooter({GridFooterCell::label(Barcode, QStringLiteral("总计:")),
                       GridFooterCell::sum(Quantity), GridFooterCell::sum(Amount)});
    // The basket keeps the order the products were added in.
    m_grid->setSortable(false);
    // Index 2 is Unit in the order passed to setColumns above; reordering those columns means
    // changing this index too.
    m_grid->view()->setItemDelegateForColumn(2, new CentredDelegate(m_grid->view()));
    // Watched so that Enter on a row edits its quantity instead of going to the view's own key
    // handling.
    m_grid->view()->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(barcodeLabel);
    top->addWidget(m_barcode, 1);
    top->addWidget(add);
    top->addWidget(remove);
    top->addWidget(count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // Enter only emits barcodeEntered; the panel chooses member or walk-in pricing and then calls
    // addBarcode itself.
    connect(m_barcode, &QLineEdit::returnPressed, this, &FrontDeskBasketGroup::barcodeEntered);
    connect(add, &QPushButton::clicked, this, &FrontDeskBasketGroup::addRequested);
    connect(remove, &QPushButton::clicked, this, &FrontDeskBasketGroup::deleteCurrent);
    connect(count, &QPushButton::clicked, this, &FrontDeskBasketGroup::countConsumptionRequested);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &FrontDeskBasketGroup::editCurrent);
}

bool FrontDeskBasketGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Focus into the barcode field is reported but not consumed. Return or Enter on the grid is
    // consumed after editCurrent, so the view does not act on it as well.
    if (watched == m_barcode && event->type() == QEvent::FocusIn) {
        emit barcodeFieldEntered();
    } else if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCurrent();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

bool FrontDeskBasketGroup::inventoryOverrun() const
{
    // Read on each call, with false when the key is absent, so a changed setting applies to the
    // next prompt without rebuilding the group.
    return m_context.sysconfig().readBool(SysconfigKeys::UserConfiguration::InventoryOverrun,
                                          false);
}

void FrontDeskBasketGroup::reload()
{
    const Result<QList<BasketLine>> lines = Basket(m_context.database().connection()).lines();
    // On a failed read the refusal is shown and m_lines is emptied, so the grid does not keep
    // stale rows. basketLoaded still follows, with the total of the empty list.
    if (!lines) {
        showRefusal(this, lines.refusal());
        m_lines.clear();
    } else {
        m_lines = *lines;
    }
    GridRows rows({Code, Barcode, Name, Unit, Quantity, Price, Amount});
    rows.reserve(static_cast<int>(m_lines.size()));
    for (const BasketLine& line : m_lines) {
        rows.appendRow({line.code, line.barcode, line.name, line.unit, line.quantity,
                        QVariant::fromValue(line.unitPrice), QVariant::fromValue(line.amount())});
    }
    m_grid->setRows(std::move(rows));
    emit basketLoaded(Basket::total(m_lines));
}

void FrontDeskBasketGroup::empty()
{
    // The basket is reloaded even when clearing fails, so the grid shows whatever the database
    // still holds.
    const Result<> cleared = Basket(m_context.database().connection()).clear();
    if (!cleared) {
        showRefusal(this, cleared.refusal());
    }
    reload();
}

void FrontDeskBasketGroup::askQuantity(const Result<QuantityPrompt>& prompt)
{
    // A refused prompt is shown and no dialog opens; each caller reloads afterwards either way.
    if (!prompt) {
        showRefusal(this, prompt.refusal());
        return;
    }
    QuantityDialog dialog(m_context, *prompt, this);
    // The dialog's result is not read: whatever it wrote is picked up by the reload that every
    // caller does next.
    dialog.exec();
}

void FrontDeskBasketGroup::addBarcode(bool memberMode)
{
    const QString barcode = m_barcode->text();
    // An empty field returns at once, with no prompt and no reload.
    if (barcode.isEmpty()) {
        return;
    }
    askQuantity(Basket(m_context.database().connection())
                    .promptForBarcode(barcode, memberMode, inventoryOverrun()));
    // The field is reloaded, cleared and refocused even when the prompt was refused, ready for the
    // next scan.
    reload();
    m_barcode->clear();
    m_barcode->setFocus();
}

void FrontDeskBasketGroup::pickProducts(bool memberMode)
{
    SaleProductPicker picker(m_context, memberMode, this);
    picker.exec();
    reload();
}

void FrontDeskBasketGroup::editCurrent()
{
    // currentRow is in view order; sourceRow maps it back to the index in m_lines, whose order
    // matches the rows reload built. -1 means no row is selected.
    const int row = m_grid->currentRow();
    if (row < 0) {
        return;
    }
    const BasketLine& line = m_lines.at(m_grid->sourceRow(row));
    const Result<QuantityPrompt> prompt =
        Basket(m_context.database().connection()).promptForLine(line, inventoryOverrun());
    // A product gone from the catalogue keeps its row but cannot be edited.
    if (prompt.isNotFound() && prompt.refusal().message.isEmpty()) {
        return;
    }
    askQuantity(prompt);
    reload();
}

void FrontDeskBasketGroup::deleteCurrent()
{
    const int row = m_grid->currentRow();
    if (row < 0) {
        return;
    }
    // The line is removed by its product code, not by its grid position.
    const Result<> removed =
        Basket(m_context.database().connection()).remove(m_lines.at(m_grid->sourceRow(row)).code);
    if (!removed) {
        showRefusal(this, removed.refusal());
    }
    // Reloaded even after a failed removal, so the grid and m_lines stay in step with the
    // database.
    reload();
}
