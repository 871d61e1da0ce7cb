/*
 * A dialog that shows one product's details read-only and asks for a quantity. confirm() hands the
 * prompt and the typed text to Basket, which decides. On success the dialog closes as accepted; on
 * a refusal the message is shown and, when the refusal carries focus, the quantity field is
 * emptied for retyping. Here the prompt's editing flag only changes the OK button's label.
 */
#include "gui/frontdesk/quantity_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The quantity field holds at most 10 digits.
constexpr int QuantityLength = 10;

// Display fields are read-only and NoFocus, so Tab moves only between the quantity field and the
// buttons.
QLineEdit* shown(const QString& text, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

QuantityDialog::QuantityDialog(AppContext& context, QuantityPrompt prompt, QWidget* parent)
    : QDialog(parent), m_context(context), m_prompt(std::move(prompt))
{
    setObjectName(QStringLiteral("quantityDialog"));
    const QString caption = QStringLiteral("选择商品数量");
    setWindowTitle(caption);

    auto* banner = new QLabel(caption, this);
    banner->setObjectName(QStringLiteral("bannerLabel"));
    banner->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_quantity = new QLineEdit(m_prompt.quantity, this);
    m_quantity->setObjectName(QStringLiteral("quantityLineEdit"));
    m_quantity->setMaxLength(QuantityLength);
    // Digits only, and never a leading 0.
    m_quantity->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([1-9][0-9]*)?")), m_quantity));

    auto* fields = new QGridLayout;
    int row = 0;
    // row is captured by reference so each call fills the next grid row; a non-empty after adds a
    // third-column label, as "元" does after the price.
    const auto addRow = [this, fields, &row](const QString& label, QWidget* field,
                                             const QString& after = {}) {
        fields->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        fields->addWidget(field, row, 1);
        if (!after.isEmpty()) {
            fields->addWidget(new QLabel(after, this), row, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("商品条码："),
           shown(m_prompt.barcode, QStringLiteral("barcodeLineEdit"), this));
    addRow(QStringLiteral("商品名称："),
           shown(m_prompt.name, QStringLiteral("nameLineEdit"), this));
    addRow(QStringLiteral("商品类别："),
           shown(m_prompt.type, QStringLiteral("typeLineEdit"), this));
    addRow(QStringLiteral("计量单位："),
           shown(m_prompt.unit, QStringLiteral("unitLineEdit"), this));
    addRow(QStringLiteral("售价："),
           shown(m_prompt.price.toString(), QStringLiteral("priceLineEdit"), this),
           QStringLiteral("元"));
    addRow(QStringLiteral("数量："), m_quantity);

    auto* note = new QLabel(m_prompt.note, this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* ok = new QPushButton(
        m_prompt.editing ? QStringLiteral("保  存 (&S)") : QStringLiteral("确  定 (&O)"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    // As the default button, OK is pressed by Enter in the quantity field, which runs confirm().
    ok->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    back->setObjectName(QStringLiteral("backPushButton"));
    // Not auto-default, so giving it focus does not make it the default, and Enter keeps
    // confirming.
    back->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner, 0, Qt::AlignCenter);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QuantityDialog::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // The prefilled quantity is selected, so typing replaces it.
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void QuantityDialog::confirm()
{
    // A new Basket is built on the current connection for each confirmation.
    const Result<> done =
        Basket(m_context.database().connection()).confirm(m_prompt, m_quantity->text());
    if (done) {
        accept();
        return;
    }
    showRefusal(this, done.refusal());
    // A refusal without focus leaves the typed quantity in place.
    if (done.refusal().hasFocus()) {
        m_quantity->clear();
        m_quantity->setFocus();
    }
}
