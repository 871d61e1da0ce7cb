#include "gui/points/gift_settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/points/digit_key_filter.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

const QString PidField = QStringLiteral("PID");

}  // namespace

PointProSet::PointProSet(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("pointProSetDialog"));
    setWindowTitle(QStringLiteral("礼品设置"));

    auto* group =
        named(new QGroupBox(QStringLiteral(" 礼品列表 "), this), QStringLiteral("giftsGroupBox"));
    m_grid = named(new DataGrid(group), QStringLiteral("giftDataGrid"));
    m_grid->setColumns(
        {GridColumn::text(PidField, QStringLiteral("礼品编号")),
         GridColumn::text(QStringLiteral("PName"), QStringLiteral("名称")),
         GridColumn::integer(QStringLiteral("Quantity"), QStringLiteral("数量")),
         GridColumn::integer(QStringLiteral("Points"), QStringLiteral("使用积分")),
         GridColumn::text(QStringLiteral("Explanation"), QStringLiteral("礼品说明"))});
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    const auto button = [this](const QString& text, const QString& name, QWidget* parent) {
        auto* b = named(new QPushButton(text, parent), name);
        b->setAutoDefault(false);
        return b;
    };
    m_addButton = button(QStringLiteral("礼品添加(&A)"), QStringLiteral("addPushButton"), this);
    m_deleteButton =
        button(QStringLiteral("礼品删除(&D)"), QStringLiteral("deletePushButton"), this);
    auto* back = button(QStringLiteral("返  回(&E)"), QStringLiteral("returnPushButton"), this);

    m_panel =
        named(new QGroupBox(QStringLiteral(" 添加礼品 "), this), QStringLiteral("entryGroupBox"));
    m_pid = named(new QLineEdit(m_panel), QStringLiteral("pidLineEdit"));
    // Spaces dropped, a-z in capitals, as the member numbers.
    installMemberNumberFilter(m_pid);
    m_name = named(new QLineEdit(m_panel), QStringLiteral("nameLineEdit"));
    m_quantity = named(new QLineEdit(m_panel), QStringLiteral("quantityLineEdit"));
    m_points = named(new QLineEdit(m_panel), QStringLiteral("pointsLineEdit"));
    for (QLineEdit* number : {m_quantity, m_points}) {
        installDigitKeyFilter(number, GiftService::NumberLength,
                              DigitKeyFilter::Zero::DropsLeadingZero);
    }
    m_explanation = named(new QLineEdit(m_panel), QStringLiteral("explanationLineEdit"));
    auto* confirm = button(QStringLiteral("添  加"), QStringLiteral("confirmPushButton"), m_panel);
    auto* cancel = button(QStringLiteral("取  消"), QStringLiteral("cancelPushButton"), m_panel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("礼品编号："), m_pid);
    form->addRow(QStringLiteral("礼品名称："), m_name);
    form->addRow(QStringLiteral("礼品数量："), m_quantity);
    form->addRow(QStringLiteral("使用积分："), m_points);
    form->addRow(QStringLiteral("礼品说明："), m_explanation);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(confirm);
    panelButtons->addWidget(cancel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(form);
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
    resize(560, ClientHeight);

    connect(m_addButton, &QPushButton::clicked, this, &PointProSet::showPanel);
    connect(cancel, &QPushButton::clicked, this, &PointProSet::hidePanel);
    connect(confirm, &QPushButton::clicked, this, &PointProSet::addGift);
    connect(m_deleteButton, &QPushButton::clicked, this, &PointProSet::removeGift);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    reload();
}

void PointProSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reload();
    m_grid->view()->setFocus();
}

void PointProSet::reload()
{
    const QVariant current = m_grid->currentValue(PidField);
    const Result<QList<Gift>> gifts = m_service.gifts();
    if (!gifts) {
        showRefusal(this, gifts.refusal());
        return;
    }
    GridRows rows({PidField, QStringLiteral("PName"), QStringLiteral("Quantity"),
                   QStringLiteral("Points"), QStringLiteral("Explanation")});
    for (const Gift& gift : *gifts) {
        rows.appendRow({gift.pid, gift.name, gift.quantity,
                        gift.points ? QVariant(*gift.points) : QVariant(), gift.explanation});
    }
    m_grid->setRows(std::move(rows));
    if (const int row = m_grid->findRow(PidField, current); row >= 0) {
        m_grid->setCurrentRow(row);
    }
}

void PointProSet::showPanel()
{
    m_panel->show();
    resize(width(), ClientHeightWithPanel);
    m_addButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_grid->setEnabled(false);
    m_pid->setFocus();
}

void PointProSet::hidePanel()
{
    for (QLineEdit* edit : {m_pid, m_name, m_quantity, m_points, m_explanation}) {
        edit->clear();
    }
    m_panel->hide();
    m_addButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    m_grid->setEnabled(true);
    resize(width(), ClientHeight);
}

void PointProSet::addGift()
{
    const GiftInput input{m_pid->text(), m_name->text(), m_quantity->text(), m_points->text(),
                          m_explanation->text()};
    if (const Result<Gift> added = m_service.add(input); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
        if (refusal.message == GiftService::duplicateMessage()) {
            m_pid->clear();
        }
        if (refusal.hasFocus()) {
            switch (refusal.focusAs<GiftService::Field>()) {
                case GiftService::Field::Pid:
                    m_pid->setFocus();
                    break;
                case GiftService::Field::Name:
                    m_name->setFocus();
                    break;
                case GiftService::Field::Quantity:
                    m_quantity->setFocus();
                    break;
                case GiftService::Field::Points:
                    m_points->setFocus();
                    break;
            }
        }
        return;
    }
    MessageBox::information(this, GiftService::addedMessage());
    reload();
    hidePanel();
}

void PointProSet::removeGift()
{
    if (const Result<> removable = m_service.checkRemovable(); !removable) {
        showRefusal(this, removable.refusal());
        return;
    }
    if (m_grid->currentRow() < 0 ||
        !MessageBox::question(this, GiftService::deleteTitle(), GiftService::deleteQuestion())) {
        return;
    }
    const QString pid = m_grid->currentValue(PidField).toString();
    if (const Result<> removed = m_service.remove(pid); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    m_grid->view()->setFocus();
}
