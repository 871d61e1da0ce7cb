/*
 * Extends a member's validity by a number of whole months through the shared maintenance dialog.
 * The base class provides the lookup and the action button; this class adds the months box and
 * fills in the hooks. runAction checks the months with the service, asks for confirmation, renews,
 * shows the outcome message and then calls finish().
 */
#include "gui/members/member_renewal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

using Field = MemberMaintenanceService::Field;

MemberRenewal::MemberRenewal(AppContext& context, QWidget* parent)
    : MemberMaintenanceDialog(
          context,
          {QStringLiteral("会员有效期续期"), QStringLiteral("memberRenewalDialog"),
           QStringLiteral("续  期 (&S)"), QStringLiteral("renewPushButton"),
           SysconfigKeys::FormAutoClose::MemberValidSet},
          parent)
{
    auto* group = new QGroupBox(QStringLiteral(" 续期月数 "), this);
    group->setObjectName(QStringLiteral("monthsGroupBox"));
    m_months = maintenanceLineEdit(QStringLiteral("monthsLineEdit"), group);
    // The validator and the length cap together limit the box to MonthsLength digits at most.
    // Empty text still passes here and is left to the service's check.
    m_months->setMaxLength(MemberMaintenanceService::MonthsLength);
    // Digits only, typed or pasted.
    m_months->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_months));
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("会员续期："), group));
    row->addWidget(m_months);
    row->addWidget(new QLabel(QStringLiteral("月"), group));
    row->addStretch();

    // Enter on an empty box does nothing; with digits present it runs the renewal just as the
    // button would.
    connect(m_months, &QLineEdit::returnPressed, this, [this] {
        if (!m_months->text().isEmpty()) {
            runAction();
        }
    });
    finishLayout(group);
}

void MemberRenewal::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    m_months->setFocus();
    m_months->selectAll();
}

void MemberRenewal::clearInputs()
{
    m_months->clear();
}

void MemberRenewal::runAction()
{
    const QString number = memberNumber();
    const Result<> checked = m_service.checkRenewal(number, m_months->text());
    if (!checked) {
        const Refusal& refusal = checked.refusal();
        showRefusal(this, refusal);
        if (refusal.focusAs<Field>() == Field::MemberNo) {
            focusNumber();
        } else if (refusal.focusAs<Field>() == Field::Months) {
            // 0 months: emptied without a word.
            if (refusal.message.isEmpty()) {
                m_months->clear();
            }
            m_months->setFocus();
            m_months->selectAll();
        }
        return;
    }
    if (!MessageBox::question(this, MemberMaintenanceService::RenewalCaption,
                              MemberMaintenanceService::renewalQuestion(number))) {
        // Declining the confirmation returns with the months still entered.
        return;
    }
    // The months go to renew as raw text, the same text checkRenewal was given.
    const Result<RenewalOutcome> done = m_service.renew(number, m_months->text());
    if (done) {
        MessageBox::information(this, done->message);
    } else {
        showRefusal(this, done.refusal());
    }
    finish();
}
