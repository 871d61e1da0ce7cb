/*
 * Builds the 收支登记 entry form: three choice lists, a date and an amount, with register and back
 * buttons. fill loads item and handler names through IncomeRegisterService for the logged-in user,
 * adds the service's types with the expense type selected, and sets today's date. save passes all
 * five values to the service's record and accepts the dialog only when that succeeds. A refusal
 * goes to showRefusalAt, which may clear the amount and moves focus to the field the refusal
 * names.
 */
#include "gui/reports/income_register_screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/income_register_service.h"
#include "core/shell/app_context.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = IncomeRegisterService::Field;

// A list that takes only a choice from its entries.
QComboBox* choiceList(QWidget* parent, const QString& name)
{
    auto* combo = named(new QComboBox(parent), name);
    // The list is not editable, so currentText is one of the loaded entries, or empty when none
    // were loaded.
    combo->setEditable(false);
    combo->setMinimumWidth(180);
    return combo;
}

}  // namespace

OperatingIncomeReconciliationList::OperatingIncomeReconciliationList(AppContext& context,
                                                                     QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("incomeRegisterDialog"));
    setWindowTitle(QStringLiteral("收支登记"));

    m_item = choiceList(this, QStringLiteral("itemComboBox"));
    m_type = choiceList(this, QStringLiteral("typeComboBox"));
    m_handler = choiceList(this, QStringLiteral("handlerComboBox"));
    m_date = named(new QDateEdit(this), QStringLiteral("dateDateEdit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_amount = named(new QLineEdit(this), QStringLiteral("amountLineEdit"));
    installAmountFilter(m_amount, 1, AmountFilter::Zero::TakesOnlyPoint);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("项目名称："), m_item);
    form->addRow(QStringLiteral("收支类型："), m_type);
    form->addRow(QStringLiteral("处事者："), m_handler);
    form->addRow(QStringLiteral("日期："), m_date);
    form->addRow(QStringLiteral("金额："), m_amount);

    auto* save =
        named(new QPushButton(QStringLiteral("登 记(&O)"), this), QStringLiteral("savePushButton"));
    save->setDefault(true);
    auto* back =
        named(new QPushButton(QStringLiteral("返 回(&E)"), this), QStringLiteral("backPushButton"));
    back->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &OperatingIncomeReconciliationList::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    fill();
}

void OperatingIncomeReconciliationList::fill()
{
    const IncomeRegisterService service(m_context.database().connection(),
                                        m_context.session.LoginUser);
    const Result<QStringList> items = service.items();
    const Result<QStringList> handlers = service.handlers();
    // Only one refusal is shown, the items' refusal taking precedence. The form still opens, and
    // valueOr leaves a failed list empty.
    if (!items || !handlers) {
        showRefusal(this, !items ? items.refusal() : handlers.refusal());
    }
    m_item->addItems(items.valueOr(QStringList()));
    m_handler->addItems(handlers.valueOr(QStringList()));
    m_type->addItems(IncomeRegisterService::types());
    // The type list starts on the service's expense type, so entering an expense needs no change
    // of type.
    m_type->setCurrentText(IncomeRegisterService::expenseType());
    m_date->setDate(m_context.clock().now().date());
    m_item->setFocus();
}

void OperatingIncomeReconciliationList::save()
{
    IncomeRegisterService service(m_context.database().connection(), m_context.session.LoginUser);
    // The amount is passed as the raw text of the field. The service does the checking, and its
    // refusal names the Field at fault.
    const Result<> done =
        service.record({m_item->currentText(), m_type->currentText(), m_handler->currentText(),
                        m_amount->text(), m_date->date()});
    if (!done) {
        showRefusalAt(done.refusal());
        return;
    }
    // The dialog closes only once the record is stored. After a refusal it stays open with the
    // entries kept, apart from an amount that showRefusalAt clears.
    accept();
}

void OperatingIncomeReconciliationList::showRefusalAt(const Refusal& refusal)
{
    // The amount is cleared only when the service says this refusal empties it, and the clearing
    // happens before the message is shown.
    if (IncomeRegisterService::emptiesAmount(refusal)) {
        m_amount->clear();
    }
    showRefusal(this, refusal);
    // Focus moves only after the message. Each Field value maps to exactly one of the five input
    // widgets.
    switch (refusal.focusAs<Field>()) {
        case Field::Item:
            m_item->setFocus();
            break;
        case Field::Type:
            m_type->setFocus();
            break;
        case Field::Handler:
            m_handler->setFocus();
            break;
        case Field::Amount:
            m_amount->setFocus();
            break;
        case Field::Date:
            m_date->setFocus();
            break;
    }
}
