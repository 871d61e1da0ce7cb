/*
 * Runs the screen that sets a member's points to a typed value. The lookup panel loads the member,
 * memberLoaded puts the current points in the field for editing, and runAdjustment checks,
 * confirms and writes through PointsAdjustmentService. Both a success and a failed write end in
 * finish. finish closes the dialog or clears the panel, as the auto-close box says, and that box
 * is kept in sysconfig.
 */
#include "gui/points/points_adjustment.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/points/digit_key_filter.h"
#include "gui/widgets/action_bar.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

PointSet::PointSet(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("pointSetDialog"));
    setWindowTitle(QStringLiteral("会员积分修改/清零"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));
    m_panel->setPointsShown(true);

    auto* group =
        named(new QGroupBox(QStringLiteral(" 积分更改 "), this), QStringLiteral("adjustGroupBox"));
    m_points = named(new QLineEdit(group), QStringLiteral("newPointsLineEdit"));
    // Zero stays allowed: a typed 0 is a value this screen can set.
    installDigitKeyFilter(m_points, PointsAdjustmentService::PointsLength);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("会员积分："), group));
    row->addWidget(m_points, 1);
    row->addWidget(new QLabel(QStringLiteral("分"), group));

    const ActionBar bar =
        makeActionBar(this, QStringLiteral("修  改 (&S)"), QStringLiteral("adjustPushButton"));
    m_adjust = bar.action;
    m_return = bar.back;
    m_autoClose = bar.autoClose;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(group);
    layout->addLayout(bar.layout);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &PointSet::memberLoaded);
    // Unloading the member empties the field, so a typed value never carries over to the next
    // member.
    connect(m_panel, &MemberLookupPanel::memberCleared, m_points, &QLineEdit::clear);
    connect(m_points, &QLineEdit::returnPressed, this, [this] {
        // Enter in an empty field does nothing. Otherwise it acts like the adjust button.
        if (!m_points->text().isEmpty()) {
            runAdjustment();
        }
    });
    connect(m_adjust, &QPushButton::clicked, this, &PointSet::runAdjustment);

    m_autoClose->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::PointSet, true));
    m_panel->clear();
}

void PointSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Automatic reading starts on the first show only.
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

void PointSet::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::PointSet, m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose/PointSet could not be written");
    }
    QDialog::done(result);
}

void PointSet::memberLoaded(const MemberRecord& member)
{
    // The current points are shown and selected, so typing replaces them: with 350 shown, typing 0
    // leaves just 0.
    m_points->setText(QString::number(member.points));
    m_points->setFocus();
    m_points->selectAll();
}

void PointSet::runAdjustment()
{
    const QString number = m_panel->isLoaded() ? m_panel->member()->number : QString();
    const QString typed = m_points->text();
    const Result<qint64> checked = m_service.check(number, typed);
    if (!checked) {
        const Refusal& refusal = checked.refusal();
        showRefusal(this, refusal);
        // A Points refusal empties and refocuses the points field. A refusal about any other field
        // sends focus to the member number.
        if (refusal.focusAs<PointsAdjustmentService::Field>() ==
            PointsAdjustmentService::Field::Points) {
            m_points->clear();
            m_points->setFocus();
        } else {
            m_panel->numberEdit()->setFocus();
        }
        return;
    }
    if (!MessageBox::question(this, PointsAdjustmentService::confirmTitle(),
                              PointsAdjustmentService::confirmQuestion(number))) {
        return;
    }
    const Result<qint64> adjusted = m_service.adjust(number, typed);
    if (adjusted) {
        MessageBox::information(this, PointsAdjustmentService::successMessage(number));
    } else {
        showRefusal(this, adjusted.refusal());
    }
    // Unlike a refused check, every outcome of the write ends the operation, both success and
    // failure.
    finish();
}

void PointSet::finish()
{
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    m_panel->clear();
}
