#include "gui/members/recharge_ways.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

const QString IdField = QStringLiteral("ID");

}  // namespace

MemberTimeRechargeWay::MemberTimeRechargeWay(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("memberTimeRechargeWayDialog"));
    setWindowTitle(QStringLiteral("会员计次充值方式"));

    auto* group = new QGroupBox(QStringLiteral("充值方式"), this);
    group->setObjectName(QStringLiteral("waysGroupBox"));
    m_grid = new DataGrid(group);
    m_grid->setObjectName(QStringLiteral("wayDataGrid"));
    m_grid->setColumns({GridColumn::money(QStringLiteral("Amounts1"), QStringLiteral("金额")),
                        GridColumn::integer(QStringLiteral("Times1"), QStringLiteral("充值次数")),
                        GridColumn::text(QStringLiteral("Notes1"), QStringLiteral("充值说明")),
                        GridColumn::integer(IdField, IdField).hidden()});
    // Stored order is the order the count recharge offers them in.
    m_grid->setSortable(false);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_addButton = button(QStringLiteral("添  加(&A)"), QStringLiteral("addPushButton"));
    m_deleteButton = button(QStringLiteral("删  除(&D)"), QStringLiteral("deletePushButton"));
    auto* back = button(QStringLiteral("返  回(&E)"), QStringLiteral("returnPushButton"));
    auto* confirm = button(QStringLiteral("添  加(&O)"), QStringLiteral("confirmPushButton"));
    auto* cancel = button(QStringLiteral("取  消(&C)"), QStringLiteral("cancelPushButton"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("entryPanelWidget"));
    m_amountEdit = new QLineEdit(m_panel);
    m_amountEdit->setObjectName(QStringLiteral("amountLineEdit"));
    m_timesEdit = new QLineEdit(m_panel);
    m_timesEdit->setObjectName(QStringLiteral("timesLineEdit"));
    m_descriptionEdit = new QLineEdit(m_panel);
    m_descriptionEdit->setObjectName(QStringLiteral("descriptionLineEdit"));
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("充值"), m_panel));
    sentence->addWidget(m_amountEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元赠送"), m_panel));
    sentence->addWidget(m_timesEdit);
    sentence->addWidget(new QLabel(QStringLiteral("次消费"), m_panel));
    sentence->addStretch();
    auto* description = new QFormLayout;
    description->addRow(QStringLiteral("充值说明："), m_descriptionEdit);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(confirm);
    panelButtons->addWidget(cancel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(sentence);
    panelLayout->addLayout(description);
    panelLayout->addLayout(panelButtons);
    m_panel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_addButton, m_deleteButton, back}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_panel);
    resize(480, ClientHeight);

    connect(m_addButton, &QPushButton::clicked, this, &MemberTimeRechargeWay::showPanel);
    connect(cancel, &QPushButton::clicked, this, &MemberTimeRechargeWay::hidePanel);
    connect(confirm, &QPushButton::clicked, this, &MemberTimeRechargeWay::addWay);
    connect(m_deleteButton, &QPushButton::clicked, this, &MemberTimeRechargeWay::removeWay);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    reload();
}

void MemberTimeRechargeWay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reload();
    m_grid->view()->setFocus();
}

void MemberTimeRechargeWay::reload()
{
    const QVariant current = m_grid->currentValue(IdField);
    const Result<QList<RechargeWay>> ways = m_service.list();
    if (!ways) {
        showRefusal(this, ways.refusal());
        return;
    }
    GridRows rows(
        {QStringLiteral("Amounts1"), QStringLiteral("Times1"), QStringLiteral("Notes1"), IdField});
    for (const RechargeWay& way : *ways) {
        rows.appendRow({QVariant::fromValue(way.amount), way.times, way.notes, way.id});
    }
    m_grid->setRows(std::move(rows));
    if (const int row = m_grid->findRow(IdField, current); row >= 0) {
        m_grid->setCurrentRow(row);
    }
}

void MemberTimeRechargeWay::showPanel()
{
    m_amountEdit->setText(QStringLiteral("50"));
    m_timesEdit->setText(QStringLiteral("1"));
    m_panel->show();
    resize(width(), ClientHeightWithPanel);
    m_addButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_grid->setEnabled(false);
    m_amountEdit->setFocus();
    m_amountEdit->selectAll();
}

void MemberTimeRechargeWay::hidePanel()
{
    m_amountEdit->clear();
    m_timesEdit->clear();
    m_descriptionEdit->clear();
    m_panel->hide();
    m_addButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    m_grid->setEnabled(true);
    resize(width(), ClientHeight);
}

void MemberTimeRechargeWay::addWay()
{
    const RechargeWayInput input{m_amountEdit->text(), m_timesEdit->text(),
                                 m_descriptionEdit->text()};
    if (const Result<RechargeWay> added = m_service.add(input); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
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

void MemberTimeRechargeWay::removeWay()
{
    if (!MessageBox::question(this, QStringLiteral("删除确认"),
                              RechargeWayService::DeleteQuestion)) {
        return;
    }
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    const qint64 id = m_grid->currentValue(IdField).toLongLong();
    if (const Result<> removed = m_service.remove(id); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    m_grid->view()->setFocus();
}
