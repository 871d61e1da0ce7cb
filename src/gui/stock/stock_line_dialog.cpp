/*
 * Builds the modal dialog that adds one product line to a stock document. It shows read-only
 * product facts and an editable quantity and price. When the kind's table has a supplier, it also
 * shows a supplier list and a production date. The constructor uses the kind's table and texts to
 * choose the rows, the quantity rule and the field that gets focus first. save() passes the typed
 * text to the service's addLine; it then either shows the service's message and accepts, or shows
 * the refusal and moves focus to the field the refusal names.
 */
#include "gui/stock/stock_line_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/stock/stock_pick_lists.h"
#include "gui/stock/stock_screen_texts.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Makes a line edit the operator can read but not change; with NoFocus, Tab skips it and moves
// between the editable fields only.
QLineEdit* shown(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

// m_code is the document the line belongs to; the product code is kept apart because save needs it
// and the shown product field is read-only.
StockLineDialog::StockLineDialog(AppContext& context, StockDocumentKind::Id kind,
                                 StockDocumentService& service, QString code,
                                 const StockLineProduct& product, QWidget* parent)
    : QDialog(parent),
      m_kind(kind),
      m_service(service),
      m_code(std::move(code)),
      m_proCode(product.proCode)
{
    const StockDocumentKind& table = StockDocumentKind::of(kind);
    const StockScreenTexts& texts = StockScreenTexts::of(kind);
    setObjectName(texts.lineName);
    setWindowTitle(texts.lineCaption);

    auto* header = named(new QLabel(texts.lineHeader, this), QStringLiteral("headerLabel"));
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品编号："),
                 shown(this, QStringLiteral("proCodeLineEdit"), product.proCode));
    form->addRow(QStringLiteral("商品名称："),
                 shown(this, QStringLiteral("proNameLineEdit"), product.proName));
    form->addRow(QStringLiteral("商品类别："),
                 shown(this, QStringLiteral("proTypeLineEdit"), product.proType));
    m_unit = shown(this, QStringLiteral("unitLineEdit"), product.unit);
    form->addRow(QStringLiteral("计量单位："), m_unit);

    m_quantity =
        named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("quantityLineEdit"));
    m_quantity->setMaxLength(10);
    // Stock-out and returns take no 0 typed into the empty field.
    const QString digits = kind == StockDocumentKind::StockIn
                               ? QStringLiteral("[0-9]{0,10}")
                               : QStringLiteral("([1-9][0-9]{0,9})?");
    // Stock-in accepts any run of up to 10 digits, so "0" or "007" can be typed; the other kinds
    // need a first digit of 1 to 9, so "0" and "05" are blocked but "10" is not; both patterns
    // allow an empty field, so an empty quantity reaches the service as empty text.
    m_quantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(digits), m_quantity));
    // When the kind caps the quantity, the product's stock level is shown beside the field, e.g. a
    // level of 25 reads "* 最大出库数量：25"; the validator itself does not hold the quantity to that
    // level.
    if (table.capsQuantity) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_quantity);
        row->addWidget(named(
            new QLabel(QStringLiteral("* 最大出库数量：") + QString::number(product.stockLevel),
                       this),
            QStringLiteral("capLabel")));
        form->addRow(texts.quantityLabel, row);
    } else {
        form->addRow(texts.quantityLabel, m_quantity);
    }

    m_price = named(new QLineEdit(product.defaultPrice.toString(), this),
                    QStringLiteral("priceLineEdit"));
    m_price->setMaxLength(12);
    installAmountFilter(m_price, 2);
    form->addRow(texts.priceLabel, m_price);

    if (table.hasSupplier) {
        m_supplier = named(new QComboBox(this), QStringLiteral("supplierComboBox"));
        // The empty first entry lets the list start with no supplier chosen, and its empty text is
        // what save sends as the vendor name; if the supplier lookup fails, the refusal is shown
        // and the list keeps only that empty entry.
        m_supplier->addItem(QString());
        const Result<QStringList> suppliers =
            StockPickLists(context.database().connection()).suppliers();
        if (suppliers) {
            m_supplier->addItems(*suppliers);
        } else {
            showRefusal(this, suppliers.refusal());
        }
        // The production date starts at today's date as given by the context clock.
        m_productionDate = named(new QDateEdit(context.clock().now().date(), this),
                                 QStringLiteral("productionDateEdit"));
        m_productionDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        m_productionDate->setCalendarPopup(true);
        // A choice made in the list by mouse or Enter moves on to the date for every kind that has
        // a supplier; the filter below adds the typed-key case for stock-out only.
        connect(m_supplier, &QComboBox::activated, m_productionDate,
                [this] { m_productionDate->setFocus(); });
        // Stock-out: a typed key picks its supplier and goes on to the date.
        m_anyKeyLeavesSupplier = kind == StockDocumentKind::StockOut;
        m_supplier->installEventFilter(this);
        form->addRow(QStringLiteral("供应商："), m_supplier);
        form->addRow(QStringLiteral("生产日期："), m_productionDate);
    }

    auto* ok =
        named(new QPushButton(QStringLiteral("确  定 (&O)"), this), QStringLiteral("okPushButton"));
    // Enter in the quantity or price runs save through the default button; back is kept from
    // becoming the default when it gets focus.
    ok->setDefault(true);
    auto* back = named(new QPushButton(QStringLiteral("返  回 (&E)"), this),
                       QStringLiteral("backPushButton"));
    back->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    if (!texts.lineNote.isEmpty()) {
        auto* note = named(new QLabel(texts.lineNote, this), QStringLiteral("noteLabel"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &StockLineDialog::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Returns start at the price: the sale price shown is rarely what was paid.
    QLineEdit* first = kind == StockDocumentKind::CustomerReturn ? m_price : m_quantity;
    // Selecting all lets the first keystroke replace the default "1" or the shown price instead of
    // adding to it.
    first->setFocus();
    first->selectAll();
}

void StockLineDialog::save()
{
    // Without a document code, save does nothing and the dialog stays open.
    if (m_code.isEmpty()) {
        return;
    }
    // The input carries the raw field text; parsing and checking the numbers is left to the
    // service.
    StockLineInput input;
    input.code = m_code;
    input.proCode = m_proCode;
    input.quantityText = m_quantity->text();
    input.priceText = m_price->text();
    // Supplier and date are filled only when the supplier row exists, so the other kinds send them
    // unset.
    if (m_supplier != nullptr) {
        input.vendorName = m_supplier->currentText();
        input.productionDate = m_productionDate->date();
    }
    const Result<QString> added = m_service.addLine(m_kind, input);
    if (!added) {
        showRefusal(this, added.refusal());
        // A refused quantity or price is cleared and focused for retyping; a refused supplier is
        // only focused; a refusal naming any other field leaves focus where it was.
        switch (added.refusal().focusAs<StockDocumentService::Field>()) {
            case StockDocumentService::Field::Quantity:
                m_quantity->clear();
                m_quantity->setFocus();
                break;
            case StockDocumentService::Field::Price:
                m_price->clear();
                m_price->setFocus();
                break;
            case StockDocumentService::Field::Supplier:
                if (m_supplier != nullptr) {
                    m_supplier->setFocus();
                }
                break;
            default:
                break;
        }
        return;
    }
    // The service may return an empty text on success; only a non-empty one is shown before
    // closing.
    if (!added->isEmpty()) {
        MessageBox::information(this, *added);
    }
    accept();
}

bool StockLineDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses that produce text count, so arrows, Tab and other keys without text leave
    // focus in the list.
    if (watched == m_supplier && m_anyKeyLeavesSupplier && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        // The list handles the key first (it selects by the typed letter).
        QTimer::singleShot(0, m_productionDate, [this] { m_productionDate->setFocus(); });
    }
    // The base result is returned, so the key is never swallowed here and the list still sees it.
    return QDialog::eventFilter(watched, event);
}
