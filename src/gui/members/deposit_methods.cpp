/*
 * Edits the deposit bonus table: pairs of a deposit amount and a bonus, both in whole yuan.
 * EntryListDialog drives the flow through the overridden hooks. startEntry() fills the entry panel
 * with defaults. addEntry() passes both texts to DepositMethodService and, on success, hides the
 * panel and reloads. removeEntry() deletes the current row after a question. Service refusals are
 * shown, and a refusal that names a field moves the focus there.
 */
#include "gui/members/deposit_methods.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QValidator>

#include "core/shell/app_context.h"
#include "core/store/money.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Digits only; a lone "0" takes no further digit unless it is replaced.
class WholeYuanValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Accepts only ASCII digits, so full-width or other-script digits that QChar::isDigit() allows
    // are rejected. Empty text counts as Acceptable; "05" is Invalid, while "0" and "50" pass.
    State validate(QString& input, int& /*pos*/) const override
    {
        for (const QChar c : input) {
            if (!c.isDigit() || c.unicode() > 127) {
                return Invalid;
            }
        }
        if (input.size() > 1 && input.startsWith(QLatin1Char('0'))) {
            return Invalid;
        }
        return Acceptable;
    }
};

}  // namespace

DepositMethods::DepositMethods(AppContext& context, QWidget* parent)
    : EntryListDialog({QStringLiteral("存款优惠方式"), QStringLiteral("methodsGroupBox"),
                       QStringLiteral("methodDataGrid"), QStringLiteral("添  加(&A)"),
                       QStringLiteral("删  除(&D)")},
                      parent),
      m_service(context.database().connection())
{
    setObjectName(QStringLiteral("depositMethodsDialog"));
    setWindowTitle(QStringLiteral("会员存款方式"));
    grid()->setColumns(DepositMethodService::columns());

    auto* confirm =
        makeButton(QStringLiteral("添  加(&O)"), QStringLiteral("confirmPushButton"), this);
    auto* cancel =
        makeButton(QStringLiteral("取  消(&C)"), QStringLiteral("cancelPushButton"), this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("entryPanelWidget"));
    m_amountEdit = new QLineEdit(panel);
    m_amountEdit->setObjectName(QStringLiteral("amountLineEdit"));
    m_bonusEdit = new QLineEdit(panel);
    m_bonusEdit->setObjectName(QStringLiteral("bonusLineEdit"));
    for (QLineEdit* edit : {m_amountEdit, m_bonusEdit}) {
        // Both edits share the service's length limit, and each gets its own validator owned by
        // the edit.
        edit->setMaxLength(DepositMethodService::FieldLength);
        edit->setValidator(new WholeYuanValidator(edit));
    }
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("存款"), panel));
    sentence->addWidget(m_amountEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元赠送"), panel));
    sentence->addWidget(m_bonusEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元."), panel));
    sentence->addStretch();
    finishLayout(panel, {sentence}, confirm, cancel,
                 {.width = 420,
                  .height = ClientHeight,
                  .heightWithPanel = ClientHeightWithPanel,
                  .gridLockedWhileEntering = false});
}

void DepositMethods::reload()
{
    Result<GridRows> rows = m_service.rows();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    grid()->setRows(std::move(rows).value());
}

void DepositMethods::startEntry()
{
    // Defaults are 100 and 0, with the amount selected so that typing replaces it at once.
    m_amountEdit->setText(QStringLiteral("100"));
    m_bonusEdit->setText(QStringLiteral("0"));
    m_amountEdit->setFocus();
    m_amountEdit->selectAll();
}

void DepositMethods::addEntry()
{
    if (const Result<> added = m_service.add(m_amountEdit->text(), m_bonusEdit->text()); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
        if (refusal.hasFocus()) {
            // A refusal focused on any field other than Amount sends the focus to the bonus edit.
            QLineEdit* edit = refusal.focusAs<DepositMethodService::Field>() ==
                                      DepositMethodService::Field::Amount
                                  ? m_amountEdit
                                  : m_bonusEdit;
            edit->setFocus();
        }
        return;
    }
    hidePanel();
    reload();
}

void DepositMethods::removeEntry()
{
    if (!MessageBox::question(this, DepositMethodService::removeQuestionTitle(),
                              DepositMethodService::removeQuestion())) {
        return;
    }
    // With no rows or no current row there is nothing to delete, even after the operator answers
    // yes.
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0) {
        return;
    }
    // The current row's Moneys value is cut to a whole number by integer division by one (for
    // example, 100 yields 100), and that number is what remove() receives.
    const Decimal threshold = Money::fromColumn(grid()->currentValue(QStringLiteral("Moneys")));
    const qint64 yuan = Decimal::intDiv(threshold, Decimal::fromInt(1));
    if (const Result<> removed = m_service.remove(yuan); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    // The grid regains the focus after reloading, so the next removal can follow from the
    // keyboard.
    grid()->view()->setFocus();
}
