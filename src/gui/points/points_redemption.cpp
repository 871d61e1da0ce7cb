/*
 * One dialog serves two kinds of points redemption, Cash and the other kind, chosen by Kind in the
 * constructor. Titles, labels and the auto-close sysconfig key differ, while the flow is shared.
 * The member comes from the lookup panel. Each change to the spent field shows the service's
 * preview of the value returned, and runRedemption checks, confirms and redeems through
 * PointsRedemptionService. The spent field is filtered here rather than by DigitKeyFilter, so a 0
 * typed over fully selected text is dropped too.
 */
#include "gui/points/points_redemption.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/points/points_rates.h"
#include "core/shell/app_context.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Each kind keeps its own auto-close preference. Any kind other than Cash uses the back-time key.
SysconfigKeys::Key autoCloseKey(PointsRedemption::Kind kind)
{
    return kind == PointsRedemption::Kind::Cash ? SysconfigKeys::FormAutoClose::PointCashing
                                                : SysconfigKeys::FormAutoClose::PointBackTime;
}

}  // namespace

PointsRedemption::PointsRedemption(AppContext& context, Kind kind, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser, kind,
                PointsRates::read(context.sysconfig()))
{
    const bool cash = kind == Kind::Cash;
    setObjectName(cash ? QStringLiteral("pointsCashDialog") : QStringLiteral("pointsUsesDialog"));
    setWindowTitle(cash ? QStringLiteral("会员积分返现") : QStringLiteral("会员积分返次"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));
    m_panel->setPointsShown(true);

    auto* group = named(
        new QGroupBox(cash ? QStringLiteral(" 积分返现 ") : QStringLiteral(" 积分返次 "), this),
        QStringLiteral("redemptionGroupBox"));
    m_note = named(new QLabel(m_service.note(), group), QStringLiteral("noteLabel"));
    // Spent starts at "0", and the value field also starts at "0" to match.
    m_spent = named(new QLineEdit(QStringLiteral("0"), group), QStringLiteral("spentLineEdit"));
    m_spent->setMaxLength(PointsRedemptionService::PointsLength);
    // The validator refuses pasted non-digits. Typed keys also pass through eventFilter below.
    m_spent->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_spent));
    m_spent->installEventFilter(this);
    m_value = named(new QLineEdit(QStringLiteral("0"), group), QStringLiteral("valueLineEdit"));
    m_value->setReadOnly(true);
    m_value->setFocusPolicy(Qt::NoFocus);
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("使用"), group));
    sentence->addWidget(m_spent, 1);
    sentence->addWidget(
        new QLabel(cash ? QStringLiteral("积分返现") : QStringLiteral("积分返"), group));
    sentence->addWidget(m_value, 1);
    sentence->addWidget(
        new QLabel(cash ? QStringLiteral("元。") : QStringLiteral("次消费。"), group));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_note);
    groupLayout->addLayout(sentence);

    m_redeem = named(
        new QPushButton(cash ? QStringLiteral("返  现 (&T)") : QStringLiteral("返  次 (&B)"), this),
        QStringLiteral("redeemPushButton"));
    m_return = named(new QPushButton(QStringLiteral("返  回 (&E)"), this),
                     QStringLiteral("returnPushButton"));
    // Enter belongs to the fields (query, redemption), never to a button.
    m_redeem->setAutoDefault(false);
    m_return->setAutoDefault(false);
    // enabled() is asked once, and the button keeps that state while the dialog is open.
    m_redeem->setEnabled(m_service.enabled());
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_redeem);
    bottom->addWidget(m_return);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(group);
    layout->addLayout(bottom);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &PointsRedemption::memberLoaded);
    connect(m_spent, &QLineEdit::textChanged, this, &PointsRedemption::showPreview);
    connect(m_spent, &QLineEdit::returnPressed, this, [this] {
        // Enter redeems only while the button is on, so the keyboard can't redeem when the service
        // is disabled.
        if (!m_spent->text().isEmpty() && m_redeem->isEnabled()) {
            runRedemption();
        }
    });
    connect(m_redeem, &QPushButton::clicked, this, &PointsRedemption::runRedemption);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);

    m_autoClose->setChecked(m_context.sysconfig().readBool(autoCloseKey(kind), true));
    m_panel->clear();
}

void PointsRedemption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

bool PointsRedemption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_spent && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A typed 0 is dropped when it would become the first digit: the field is empty, or all of
        // it is selected so the key would replace it. With a selected "0" in the field, typing 0
        // is dropped and typing 5 gives "5".
        const bool emptyOrAllSelected =
            m_spent->text().isEmpty() || m_spent->selectedText() == m_spent->text();
        // No leading "0": nobody spends 0 points.
        if (key->text() == QStringLiteral("0") && emptyOrAllSelected) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PointsRedemption::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    // The kind comes from the service, so the key matches the one read at construction.
    if (!config.writeBool(autoCloseKey(m_service.kind()), m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose could not be written for the points screen");
    }
    QDialog::done(result);
}

void PointsRedemption::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    // Selecting everything lets the first typed digit replace the current value.
    m_spent->setFocus();
    m_spent->selectAll();
}

void PointsRedemption::showPreview()
{
    // setText below emits textChanged again, this time non-empty, so this method reruns and the
    // preview is recomputed for 0.
    if (m_spent->text().isEmpty()) {
        // An emptied field reads 0, selected so the next digit replaces it.
        m_spent->setText(QStringLiteral("0"));
        m_spent->selectAll();
        return;
    }
    // The value shown is the service's preview for the typed points. Nothing is stored here.
    m_value->setText(QString::number(m_service.preview(m_spent->text())));
}

void PointsRedemption::showRefusalAt(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (!refusal.hasFocus()) {
        return;
    }
    // A Points refusal focuses the spent field; any other field focuses the member number. Either
    // way the text is selected for retyping.
    QLineEdit* field =
        refusal.focusAs<PointsRedemptionService::Field>() == PointsRedemptionService::Field::Points
            ? m_spent
            : m_panel->numberEdit();
    field->setFocus();
    field->selectAll();
}

void PointsRedemption::finish()
{
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    m_panel->clear();
}

void PointsRedemption::runRedemption()
{
    // With no member loaded the number is empty, and the check is left to refuse it.
    const QString number = m_panel->isLoaded() ? m_panel->member()->number : QString();
    const QString spent = m_spent->text();
    const Result<qint64> checked = m_service.check(number, spent);
    if (!checked) {
        showRefusalAt(checked.refusal());
        return;
    }
    // Title and question come from the service instance because they depend on the kind.
    if (!MessageBox::question(this, m_service.confirmTitle(), m_service.confirmQuestion(number))) {
        return;
    }
    const Result<PointsRedemptionOutcome> outcome = m_service.redeem(number, spent);
    if (!outcome) {
        showRefusalAt(outcome.refusal());
        // A refused check (the stored points changed meanwhile) keeps the
        // member; a failed write ends the operation.
        if (outcome.isError()) {
            finish();
        }
        return;
    }
    // The message shown is the one the service built for this redemption.
    MessageBox::information(this, outcome->message);
    finish();
}
