/*
 * Lists the count recharge packages (amount, recharge count and notes) in a grid, and adds or
 * removes them through RechargeWayService. The EntryListDialog base supplies the grid, the add and
 * delete buttons and the entry panel, and calls back into reload, startEntry, addEntry and
 * removeEntry. Adding validates through the service, reloads and hides the panel. Removing asks
 * first, then deletes the current row by its hidden ID and reloads.
 */
#include "gui/members/recharge_ways.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The hidden column that carries each row's database id. The same string serves as both the
// column's name and its title.
const QString IdField = QStringLiteral("ID");

}  // namespace

MemberTimeRechargeWay::MemberTimeRechargeWay(AppContext& context, QWidget* parent)
    : EntryListDialog({QStringLiteral("充值方式"), QStringLiteral("waysGroupBox"),
                       QStringLiteral("wayDataGrid"), QStringLiteral("添  加(&A)"),
                       QStringLiteral("删  除(&D)")},
                      parent),
      m_service(context.database().connection())
{
    setObjectName(QStringLiteral("memberTimeRechargeWayDialog"));
    setWindowTitle(QStringLiteral("会员计次充值方式"));
    // These column names match the names given to GridRows in reload, which is how each value
    // finds its column.
    grid()->setColumns({GridColumn::money(QStringLiteral("Amounts1"), QStringLiteral("金额")),
                        GridColumn::integer(QStringLiteral("Times1"), QStringLiteral("充值次数")),
                        GridColumn::text(QStringLiteral("Notes1"), QStringLiteral("充值说明")),
                        GridColumn::integer(IdField, IdField).hidden()});
    // Stored order is the order the count recharge offers them in.
    grid()->setSortable(false);

    // The panel's own confirm and cancel buttons, separate from the list's add and delete buttons.
    auto* confirm =
        makeButton(QStringLiteral("添  加(&O)"), QStringLiteral("confirmPushButton"), this);
    auto* cancel =
        makeButton(QStringLiteral("取  消(&C)"), QStringLiteral("cancelPushButton"), this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("entryPanelWidget"));
    m_amountEdit = new QLineEdit(panel);
    m_amountEdit->setObjectName(QStringLiteral("amountLineEdit"));
    m_timesEdit = new QLineEdit(panel);
    m_timesEdit->setObjectName(QStringLiteral("timesLineEdit"));
    m_descriptionEdit = new QLineEdit(panel);
    m_descriptionEdit->setObjectName(QStringLiteral("descriptionLineEdit"));
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("充值"), panel));
    sentence->addWidget(m_amountEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元赠送"), panel));
    sentence->addWidget(m_timesEdit);
    sentence->addWidget(new QLabel(QStringLiteral("次消费"), panel));
    sentence->addStretch();
    auto* description = new QFormLayout;
    description->addRow(QStringLiteral("充值说明："), m_descriptionEdit);
    finishLayout(panel, {sentence, description}, confirm, cancel,
                 {.width = 480, .height = ClientHeight, .heightWithPanel = ClientHeightWithPanel});
}

void MemberTimeRechargeWay::reload()
{
    // The current row's ID is taken before the rows are replaced, so the same package can be
    // selected again afterwards. If that package is gone, the selection is left to setRows.
    const QVariant current = grid()->currentValue(IdField);
    const Result<QList<RechargeWay>> ways = m_service.list();
    // When the listing fails, the grid keeps its old rows.
    if (!ways) {
        showRefusal(this, ways.refusal());
        return;
    }
    GridRows rows(
        {QStringLiteral("Amounts1"), QStringLiteral("Times1"), QStringLiteral("Notes1"), IdField});
    for (const RechargeWay& way : *ways) {
        // Each row's values follow the column order given to GridRows: amount, times, notes, id.
        rows.appendRow({QVariant::fromValue(way.amount), way.times, way.notes, way.id});
    }
    grid()->setRows(std::move(rows));
    if (const int row = grid()->findRow(IdField, current); row >= 0) {
        grid()->setCurrentRow(row);
    }
}

void MemberTimeRechargeWay::startEntry()
{
    // A new entry starts at an amount of 50 and a count of one, with the amount selected for
    // overtyping. The description keeps whatever it already held.
    m_amountEdit->setText(QStringLiteral("50"));
    m_timesEdit->setText(QStringLiteral("1"));
    m_amountEdit->setFocus();
    m_amountEdit->selectAll();
}

void MemberTimeRechargeWay::addEntry()
{
    const RechargeWayInput input{m_amountEdit->text(), m_timesEdit->text(),
                                 m_descriptionEdit->text()};
    if (const Result<RechargeWay> added = m_service.add(input); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
        // A refusal with a focus field moves the caret to that field. The panel stays open with
        // the entered values.
        if (refusal.hasFocus()) {
            switch (refusal.focusAs<RechargeWayService::Field>()) {
                case RechargeWayService::Field::Amount:
                    m_amountEdit->setFocus();
                    break;
                case RechargeWayService::Field::Times:
                    m_timesEdit->setFocus();
                    break;
                case RechargeWayService::Field::Description:
                    m_descriptionEdit->setFocus();
                    break;
            }
        }
        return;
    }
    MessageBox::information(this, RechargeWayService::AddedMessage);
    reload();
    hidePanel();
}

void MemberTimeRechargeWay::removeEntry()
{
    if (!MessageBox::question(this, QStringLiteral("删除确认"),
                              RechargeWayService::DeleteQuestion)) {
        return;
    }
    // With no rows or no current row there is nothing to delete, even after a yes.
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0) {
        return;
    }
    const qint64 id = grid()->currentValue(IdField).toLongLong();
    if (const Result<> removed = m_service.remove(id); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    // Focus returns to the grid so the next row can be chosen by keyboard.
    grid()->view()->setFocus();
}
