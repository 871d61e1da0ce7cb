/*
 * Records one reward or punishment for a staff member through RewardRegisterService, built once
 * with the connection and the logged-in user. The constructor loads the in-service staff into
 * m_staff. It fills the number and name boxes from that list in the same order, so one index
 * points at the same person in either box. add reads the name box's index back into m_staff,
 * builds a RewardEntry and hands it to the service. Success accepts the dialog; showRefusalAt
 * shows a refusal and moves the cursor to the field it names.
 */
#include "gui/staff/reward_entry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

StaffRewardsAndPunishment::StaffRewardsAndPunishment(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("staffRewardsAndPunishmentDialog"));
    setWindowTitle(QStringLiteral("员工奖罚"));

    m_number = named(new QComboBox(this), QStringLiteral("numberComboBox"));
    // Disabled so it cannot be changed by hand; it only follows the name box through the
    // connection below.
    m_number->setEnabled(false);
    m_name = named(new QComboBox(this), QStringLiteral("nameComboBox"));
    m_kind = named(new QComboBox(this), QStringLiteral("kindComboBox"));
    // Kind texts come from the service, and add treats index 1 as punishment, so the order of this
    // list matters.
    m_kind->addItems(RewardRegisterService::kindTexts());
    m_amount = named(new QLineEdit(this), QStringLiteral("amountLineEdit"));
    m_amount->setMaxLength(RewardRegisterService::AmountLength);
    installAmountFilter(m_amount, 1, AmountFilter::Zero::TakesOnlyPoint);
    m_remark = named(new QLineEdit(this), QStringLiteral("remarkLineEdit"));
    m_remark->setMaxLength(RewardRegisterService::RemarkLength);
    m_date = named(new QDateEdit(this), QStringLiteral("dateEdit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // Defaults to the context clock's date, not the system date.
    m_date->setDate(context.clock().now().date());

    // On failure m_staff stays empty and so do both boxes; add then sends an entry with no staff
    // set.
    const Result<QList<StaffMember>> staff = m_service.staffInService();
    if (staff) {
        m_staff = *staff;
    } else {
        showRefusal(this, staff.refusal());
    }
    for (const StaffMember& member : std::as_const(m_staff)) {
        m_number->addItem(member.id);
        m_name->addItem(member.name);
    }

    auto* fields = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> rows = {
        {QStringLiteral("员工编号："), m_number}, {QStringLiteral("员工姓名："), m_name},
        {QStringLiteral("奖罚："), m_kind},       {QStringLiteral("奖罚金额："), m_amount},
        {QStringLiteral("备注："), m_remark},     {QStringLiteral("日期："), m_date}};
    for (int row = 0; row < rows.size(); ++row) {
        auto* label = new QLabel(rows.at(row).first, this);
        label->setBuddy(rows.at(row).second);
        fields->addWidget(label, row, 0);
        fields->addWidget(rows.at(row).second, row, 1);
    }

    m_add =
        named(new QPushButton(QStringLiteral("添 加(&A)"), this), QStringLiteral("addPushButton"));
    m_add->setDefault(true);
    m_return = named(new QPushButton(QStringLiteral("返 回(&E)"), this),
                     QStringLiteral("returnPushButton"));
    m_return->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_return);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The number follows the name at the same position.
    connect(m_name, &QComboBox::currentIndexChanged, m_number, &QComboBox::setCurrentIndex);
    connect(m_add, &QPushButton::clicked, this, &StaffRewardsAndPunishment::add);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);
    // The cursor starts on the amount.
    m_amount->setFocus();
}

void StaffRewardsAndPunishment::add()
{
    const int at = m_name->currentIndex();
    RewardEntry entry;
    // Guards the empty case (index -1): staffId and staffName then keep their default values, and
    // the service decides what to do.
    if (at >= 0 && at < m_staff.size()) {
        entry.staffId = m_staff.at(at).id;
        entry.staffName = m_staff.at(at).name;
    }
    // Index 1 is a punishment; index 0 and any other index count as a reward.
    entry.kind =
        m_kind->currentIndex() == 1 ? RewardEntry::Kind::Punish : RewardEntry::Kind::Reward;
    entry.amount = m_amount->text();
    entry.remark = m_remark->text();
    entry.date = m_date->date();
    const Result<> added = m_service.add(entry);
    if (!added) {
        showRefusalAt(added.refusal());
        return;
    }
    accept();
}

void StaffRewardsAndPunishment::showRefusalAt(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // Each field the service can name maps to its own editor.
    switch (refusal.focusAs<RewardRegisterService::Field>()) {
        case RewardRegisterService::Field::StaffName:
            m_name->setFocus();
            break;
        case RewardRegisterService::Field::Amount:
            // Below 1 comes without a message: the field is emptied.
            if (refusal.message.isEmpty()) {
                m_amount->clear();
            }
            m_amount->setFocus();
            // Selecting the amount lets the next keystroke replace it.
            m_amount->selectAll();
            break;
        case RewardRegisterService::Field::Remark:
            m_remark->setFocus();
            break;
        case RewardRegisterService::Field::Date:
            m_date->setFocus();
            break;
    }
}
