/*
 * Moves a member onto a new number, either typed in or read from an IC card. It builds on the
 * shared maintenance dialog, which supplies the lookup panel, the action button and the auto-close
 * setting; this class adds the new-number box and fills in the memberLoaded, clearInputs and
 * runAction hooks. runAction has the service check the change, asks the operator to confirm, then
 * applies the change and hands over to finish(). Refusals appear in timed plain boxes, and each
 * refusal's focus field decides which edit gets the caret.
 */
#include "gui/members/member_number_change.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/card/member_card.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"

using Field = MemberMaintenanceService::Field;

MemberNumberChange::MemberNumberChange(AppContext& context, QWidget* parent)
    : MemberMaintenanceDialog(
          context,
          {QStringLiteral("会员编号变更"), QStringLiteral("memberNumberChangeDialog"),
           QStringLiteral("变更编号 (&S)"), QStringLiteral("changeNumberPushButton"),
           SysconfigKeys::FormAutoClose::setcardno},
          parent)
{
    // The shared lookup panel now stands for the card being replaced, so its labels name the
    // original number and card.
    m_panel->setNumberLabel(QStringLiteral("原会员编号："));
    m_panel->setInfoTitle(QStringLiteral(" 原卡信息  "));

    auto* group = new QGroupBox(QStringLiteral(" 新卡编号 "), this);
    group->setObjectName(QStringLiteral("newNumberGroupBox"));
    m_newNumber = maintenanceLineEdit(QStringLiteral("newNumberLineEdit"), group);
    m_newNumber->setMaxLength(MemberMaintenanceService::NumberLength);
    installMemberNumberFilter(m_newNumber);
    m_claimCard = new QPushButton(QStringLiteral("读IC卡"), group);
    m_claimCard->setObjectName(QStringLiteral("claimCardPushButton"));
    m_claimCard->setAutoDefault(false);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("请输入新会员编号："), group));
    row->addWidget(m_newNumber);
    row->addWidget(m_claimCard);

    // Enter on an empty new number does nothing; otherwise it takes the same path as the action
    // button.
    connect(m_newNumber, &QLineEdit::returnPressed, this, [this] {
        if (!m_newNumber->text().isEmpty()) {
            runAction();
        }
    });
    connect(m_claimCard, &QPushButton::clicked, this, &MemberNumberChange::claimCard);
    finishLayout(group);
}

void MemberNumberChange::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    m_newNumber->setFocus();
    m_newNumber->selectAll();
}

void MemberNumberChange::clearInputs()
{
    m_newNumber->clear();
}

void MemberNumberChange::claimCard()
{
    // Without a reader the button does nothing.
    if (!m_panel->hasCardReader()) {
        return;
    }
    const std::optional<QString> number = claimMemberCard(this, m_context);
    if (number) {
        m_newNumber->setText(*number);
        m_newNumber->setFocus();
    }
}

void MemberNumberChange::tell(const Refusal& refusal)
{
    // An empty refusal message shows no box at all. A refusal timeout of zero or less falls back
    // to the service's default timeout.
    if (!refusal.message.isEmpty()) {
        MessageBox::plainTimed(
            this, refusal.message,
            refusal.timeoutMs > 0 ? refusal.timeoutMs : MemberMaintenanceService::MessageTimeoutMs);
    }
}

void MemberNumberChange::runAction()
{
    const QString oldNo = memberNumber();
    const QString newNo = MemberMaintenanceService::normalizedNumber(m_newNumber->text());
    const Result<> checked = m_service.checkNumberChange(oldNo, newNo);
    if (!checked) {
        const Refusal& refusal = checked.refusal();
        tell(refusal);
        if (refusal.focusAs<Field>() == Field::MemberNo) {
            focusNumber();
        } else if (refusal.focusAs<Field>() == Field::NewNumber) {
            // Only a number that is already taken gets emptied. Other refusals on the new number
            // leave the text selected so it can be corrected.
            if (refusal.message == MemberMaintenanceService::NewNumberTakenMessage) {
                m_newNumber->clear();
            }
            m_newNumber->setFocus();
            m_newNumber->selectAll();
        }
        return;
    }
    // Declining the confirmation leaves both numbers as they are and returns the caret to the new
    // number.
    if (!MessageBox::question(this, MemberMaintenanceService::NumberChangeCaption,
                              MemberMaintenanceService::numberChangeQuestion(oldNo, newNo))) {
        m_newNumber->setFocus();
        return;
    }
    const Result<QString> done = m_service.changeNumber(oldNo, newNo);
    if (done) {
        MessageBox::plainTimed(this, *done, MemberMaintenanceService::MessageTimeoutMs);
    } else {
        tell(done.refusal());
    }
    // Reached after a success and after a refused change alike, so both end the same way.
    finish();
}
