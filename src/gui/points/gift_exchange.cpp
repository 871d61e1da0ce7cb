/*
 * Runs the gift exchange screen. The lookup panel supplies the member, the combo box picks a gift,
 * and GiftExchangeService checks the exchange, asks for confirmation and performs it. m_gifts is
 * filled in the same order as the combo box, so combo index i always means m_gifts[i]. After a
 * success or a failed write, finish either closes the dialog or clears the panel for the next
 * member, as the auto-close box says. That box is read from sysconfig at construction and written
 * back on every close.
 */
#include "gui/points/gift_exchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// A display-only field: read-only and left out of the tab order, so Tab moves only between the
// editable controls.
QLineEdit* readOnly(QWidget* parent, const QString& name)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

GiftExchange::GiftExchange(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser,
                PointsRates::read(context.sysconfig()).giftOn)
{
    setObjectName(QStringLiteral("giftExchangeDialog"));
    setWindowTitle(QStringLiteral("会员积分兑换礼品"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));
    m_panel->setPointsShown(true);

    auto* group =
        named(new QGroupBox(QStringLiteral(" 返现 "), this), QStringLiteral("giftGroupBox"));
    m_name = named(new QComboBox(group), QStringLiteral("giftNameComboBox"));
    m_pid = readOnly(group, QStringLiteral("giftIdLineEdit"));
    m_points = readOnly(group, QStringLiteral("giftPointsLineEdit"));
    m_explanation = readOnly(group, QStringLiteral("giftExplanationLineEdit"));
    m_quantity = readOnly(group, QStringLiteral("giftQuantityLineEdit"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("礼品名称："), group), 0, 0, Qt::AlignRight);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("礼品编号："), group), 0, 2, Qt::AlignRight);
    grid->addWidget(m_pid, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("使用积分："), group), 1, 0, Qt::AlignRight);
    grid->addWidget(m_points, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("礼品数量："), group), 1, 2, Qt::AlignRight);
    grid->addWidget(m_quantity, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("兑现说明："), group), 2, 0, Qt::AlignRight);
    grid->addWidget(m_explanation, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_exchange = named(new QPushButton(QStringLiteral("兑  换 (&H)"), this),
                       QStringLiteral("exchangePushButton"));
    m_return = named(new QPushButton(QStringLiteral("返  回 (&E)"), this),
                     QStringLiteral("returnPushButton"));
    // With auto-default off, Enter pressed in a field does not trigger either button.
    m_exchange->setAutoDefault(false);
    m_return->setAutoDefault(false);
    // enabled() is asked once here, and the button keeps that state for the dialog's life.
    m_exchange->setEnabled(m_service.enabled());
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_exchange);
    bottom->addWidget(m_return);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(group);
    layout->addLayout(bottom);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &GiftExchange::memberLoaded);
    // Dropping the member resets the choice to the first gift. With no gifts the index stays -1.
    connect(m_panel, &MemberLookupPanel::memberCleared, this, [this] {
        if (!m_gifts.isEmpty()) {
            m_name->setCurrentIndex(0);
        }
    });
    connect(m_name, &QComboBox::currentIndexChanged, this, &GiftExchange::showGift);
    connect(m_exchange, &QPushButton::clicked, this, &GiftExchange::runExchange);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);

    m_autoClose->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::PointConvert, true));
    loadGifts();
    m_panel->clear();
}

void GiftExchange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Automatic reading is started on the first show only, so later shows don't start it again.
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

void GiftExchange::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    // Every close path (accept, reject, Escape) goes through done, so the preference is saved on
    // each. A failed write only logs.
    if (!config.writeBool(SysconfigKeys::FormAutoClose::PointConvert, m_autoClose->isChecked())) {
        qWarning("FormAutoClose/PointConvert could not be written");
    }
    QDialog::done(result);
}

void GiftExchange::loadGifts()
{
    const Result<QList<Gift>> gifts = m_service.gifts();
    // On refusal the combo box and m_gifts keep their previous contents, which are empty at
    // construction.
    if (!gifts) {
        showRefusal(this, gifts.refusal());
        return;
    }
    m_gifts = *gifts;
    // Signals are blocked while refilling, so showGift isn't called once per added item. It is
    // called once, explicitly, at the end.
    const QSignalBlocker quiet(m_name);
    m_name->clear();
    for (const Gift& gift : m_gifts) {
        m_name->addItem(gift.name);
    }
    // Index -1 for an empty list makes showGift blank the fields.
    m_name->setCurrentIndex(m_gifts.isEmpty() ? -1 : 0);
    showGift(m_name->currentIndex());
}

void GiftExchange::showGift(int index)
{
    // Any out-of-range index, including the -1 of an empty combo, blanks all four fields.
    if (index < 0 || index >= m_gifts.size()) {
        for (QLineEdit* edit : {m_pid, m_points, m_explanation, m_quantity}) {
            edit->clear();
        }
        return;
    }
    const Gift& gift = m_gifts.at(index);
    m_pid->setText(gift.pid);
    // Points are optional. A gift without them shows an empty field, not 0.
    m_points->setText(gift.points ? QString::number(*gift.points) : QString());
    m_explanation->setText(gift.explanation);
    m_quantity->setText(QString::number(gift.quantity));
}

void GiftExchange::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    // Once a member is loaded, focus moves to the gift choice, the next thing to fill in.
    m_name->setFocus();
}

void GiftExchange::showRefusalAt(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // Only a refusal that names a field moves focus. Gift goes to the combo box; any other field
    // goes to the member number, selected so retyping replaces it.
    if (!refusal.hasFocus()) {
        return;
    }
    if (refusal.focusAs<GiftExchangeService::Field>() == GiftExchangeService::Field::Gift) {
        m_name->setFocus();
        return;
    }
    m_panel->numberEdit()->setFocus();
    m_panel->numberEdit()->selectAll();
}

void GiftExchange::finish()
{
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    m_panel->clear();
}

void GiftExchange::runExchange()
{
    // With no member loaded the number is empty, and with no gift chosen the pid is empty. Both
    // are passed on for the service's check to judge.
    const QString number = m_panel->isLoaded() ? m_panel->member()->number : QString();
    const int index = m_name->currentIndex();
    const QString pid = index >= 0 && index < m_gifts.size() ? m_gifts.at(index).pid : QString();
    // Validation comes before the question, so an exchange already refused never asks for
    // confirmation.
    const Result<Gift> checked = m_service.check(number, pid);
    if (!checked) {
        showRefusalAt(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, GiftExchangeService::confirmTitle(),
                              GiftExchangeService::confirmQuestion(number))) {
        return;
    }
    const Result<GiftExchangeOutcome> outcome = m_service.exchange(number, pid);
    if (!outcome) {
        showRefusalAt(outcome.refusal());
        // A failed write (isError) ends the operation through finish. A plain refusal keeps the
        // member and gift for correction.
        if (outcome.isError()) {
            finish();
        }
        return;
    }
    // The stock as now stored, for the lists while the screen stays open.
    m_gifts[index] = outcome->gift;
    // Redisplays the replaced entry, so the stored quantity shows before the message box.
    showGift(m_name->currentIndex());
    MessageBox::information(this, outcome->message);
    finish();
}
