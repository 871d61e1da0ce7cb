/*
 * Runs the count recharge dialog: a member lookup panel on top, then a combo of recharge ways
 * whose read-only figures come from CountRechargeService::quote for the chosen way. recharge()
 * runs check, quote, a confirmation, then the service recharge. On success it shows the message,
 * prints the receipt, and either accepts the dialog or reloads the member. The auto-close box is
 * read from sysconfig when the dialog is built and written back in done on every close.
 */
#include "gui/members/member_count_recharge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/receipts/receipt_service.h"
#include "core/shell/app_context.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The figures are computed by the service for the chosen way, so the user never types them.
QLineEdit* readOnlyEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// The way list shares the database connection of the recharge service, and the points rule is read
// from sysconfig once, here, for the life of the dialog.
MemberCountRecharge::MemberCountRecharge(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser,
                CountRechargeService::PointsRule::from(context.sysconfig())),
      m_ways(context.database().connection())
{
    setObjectName(QStringLiteral("memberCountRechargeDialog"));
    setWindowTitle(QStringLiteral("会员计次充值"));

    m_lookup = new MemberLookupPanel(context, this);
    m_lookup->setObjectName(QStringLiteral("memberLookupPanel"));

    auto* wayGroup = new QGroupBox(QStringLiteral("充值方式 "), this);
    wayGroup->setObjectName(QStringLiteral("wayGroupBox"));
    m_wayBox = new QComboBox(wayGroup);
    m_wayBox->setObjectName(QStringLiteral("wayComboBox"));
    m_timesEdit = readOnlyEdit(QStringLiteral("timesLineEdit"), wayGroup);
    m_amountEdit = readOnlyEdit(QStringLiteral("amountLineEdit"), wayGroup);
    m_pointsEdit = readOnlyEdit(QStringLiteral("pointsLineEdit"), wayGroup);
    // Same "0" that showQuote leaves when no quote can be made, while times and amount stay empty.
    m_pointsEdit->setText(QStringLiteral("0"));
    auto* wayLayout = new QGridLayout(wayGroup);
    wayLayout->addWidget(new QLabel(QStringLiteral("充值方式："), wayGroup), 0, 0);
    wayLayout->addWidget(m_wayBox, 0, 1, 1, 2);
    const QList<std::pair<QString, QLineEdit*>> figures{
        {QStringLiteral("充值次数："), m_timesEdit},
        {QStringLiteral("实收金额："), m_amountEdit},
        {QStringLiteral("获得积分："), m_pointsEdit}};
    const QStringList units{QStringLiteral("次"), QStringLiteral("元"), QStringLiteral("分")};
    // Row 0 holds the way combo, so figure i goes into row i + 1 with its unit at the same index,
    // e.g. i = 0 puts the times in row 1 next to "次".
    for (int i = 0; i < figures.size(); ++i) {
        wayLayout->addWidget(new QLabel(figures[i].first, wayGroup), i + 1, 0);
        wayLayout->addWidget(figures[i].second, i + 1, 1);
        wayLayout->addWidget(new QLabel(units[i], wayGroup), i + 1, 2);
    }

    m_rechargeButton = new QPushButton(QStringLiteral("充  值 (&I)"), this);
    m_rechargeButton->setObjectName(QStringLiteral("rechargePushButton"));
    // Not auto-default, so Return in an edit field of the dialog does not press these buttons.
    m_rechargeButton->setAutoDefault(false);
    m_closeButton = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    m_closeButton->setObjectName(QStringLiteral("closePushButton"));
    m_closeButton->setAutoDefault(false);
    m_autoCloseBox = new QCheckBox(QStringLiteral("自动关闭窗口"), this);
    m_autoCloseBox->setObjectName(QStringLiteral("autoCloseCheckBox"));
    m_autoCloseBox->setChecked(
        context.sysconfig().readBool(SysconfigKeys::FormAutoClose::MemberMTDeposit, true));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_autoCloseBox);
    buttons->addStretch();
    buttons->addWidget(m_rechargeButton);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lookup);
    layout->addWidget(wayGroup);
    layout->addLayout(buttons);

    // Connected before fillWays, whose setCurrentIndex may fire it as well as its explicit
    // showQuote call.
    connect(m_wayBox, &QComboBox::currentIndexChanged, this, &MemberCountRecharge::showQuote);
    connect(m_lookup, &MemberLookupPanel::memberLoaded, this, &MemberCountRecharge::onMemberLoaded);
    // With no member found the focus still moves on to the way choice.
    connect(m_lookup, &MemberLookupPanel::memberNotFound, this, [this] { m_wayBox->setFocus(); });
    connect(m_rechargeButton, &QPushButton::clicked, this, &MemberCountRecharge::recharge);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    fillWays();
    // Cleared here and again on the first show, where reading starts.
    m_lookup->clear();
}

// Only the first show clears the panel and starts automatic reading; a later show after hiding
// keeps the panel as it was.
void MemberCountRecharge::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        m_lookup->clear();
        m_lookup->startAutoRead();
    }
}

// Every close passes here, through accept after a recharge or reject from the close button, so the
// box's state is stored each time.
void MemberCountRecharge::done(int result)
{
    // Losing the box's setting is no reason to keep the screen open.
    [[maybe_unused]] const bool saved = m_context.sysconfig().writeBool(
        SysconfigKeys::FormAutoClose::MemberMTDeposit, m_autoCloseBox->isChecked());
    QDialog::done(result);
}

void MemberCountRecharge::fillWays()
{
    // Each way's notes go into the combo and its id into m_wayIds at the same position.
    const Result<QList<RechargeWay>> ways = m_ways.list();
    // An unreadable list leaves it empty; the recharge then refuses.
    if (ways) {
        // Without the blocker the first addItem on the empty combo would move the index to 0 and
        // run showQuote before any id was stored.
        const QSignalBlocker blocker(m_wayBox);
        for (const RechargeWay& way : *ways) {
            m_wayBox->addItem(way.notes);
            m_wayIds.append(way.id);
        }
    }
    // An empty list leaves no current entry (-1), so chosenWay gives 0.
    m_wayBox->setCurrentIndex(m_wayIds.isEmpty() ? -1 : 0);
    showQuote(m_wayBox->currentIndex());
}

// Gives the id at the combo's index, or 0 when nothing is chosen or the index is past the ids,
// e.g. three ways at index 2 give m_wayIds[2], and index -1 gives 0.
qint64 MemberCountRecharge::chosenWay() const
{
    const int index = m_wayBox->currentIndex();
    return index >= 0 && index < m_wayIds.size() ? m_wayIds.at(index) : 0;
}

// The index argument is ignored; chosenWay reads the combo again, so a call from fillWays and one
// from the signal give the same result.
void MemberCountRecharge::showQuote(int index)
{
    Q_UNUSED(index);
    const Result<CountRechargeQuote> quote = m_service.quote(chosenWay());
    if (!quote) {
        m_timesEdit->clear();
        m_amountEdit->clear();
        m_pointsEdit->setText(QStringLiteral("0"));
        return;
    }
    m_timesEdit->setText(QString::number(quote->times));
    m_amountEdit->setText(quote->amount.toString());
    m_pointsEdit->setText(QString::number(quote->pointsEarned));
}

// A card type the service refuses clears the panel after the refusal is shown; in both cases the
// focus goes to the way box.
void MemberCountRecharge::onMemberLoaded(const MemberRecord& member)
{
    if (const Result<> type = CountRechargeService::checkCardType(member.cardType); !type) {
        showRefusal(this, type.refusal());
        m_lookup->clear();
    }
    m_wayBox->setFocus();
}

void MemberCountRecharge::recharge()
{
    // With no member loaded the number is empty, and the service's check decides the refusal.
    const CountRechargeInput input{m_lookup->isLoaded() ? m_lookup->member()->number : QString(),
                                   chosenWay()};
    // Error refusals only show their message; a refusal aimed at the way focuses the combo; any
    // other clears a loaded member or focuses the number edit.
    const auto refuse = [this](const Refusal& refusal) {
        showRefusal(this, refusal);
        if (refusal.isError()) {
            return;
        }
        if (refusal.focusAs<CountRechargeService::Field>() == CountRechargeService::Field::Way) {
            m_wayBox->setFocus();
            return;
        }
        // A card that takes no counts, or a member gone meanwhile, clears the
        // screen; no member at all only moves the focus.
        if (m_lookup->isLoaded()) {
            m_lookup->clear();
        } else {
            m_lookup->numberEdit()->setFocus();
        }
    };

    if (const Result<> checked = m_service.check(input); !checked) {
        refuse(checked.refusal());
        return;
    }
    // Quoted again after the check so the confirmation shows the uses of the way as it stands now.
    const Result<CountRechargeQuote> quote = m_service.quote(input.wayId);
    if (!quote) {
        refuse(quote.refusal());
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("充值确认"),
                              CountRechargeService::question(input.memberNo, quote->times))) {
        return;
    }
    // The recharge is made from the input; the quote above only feeds the question.
    const Result<CountRechargeOutcome> outcome = m_service.recharge(input);
    if (!outcome) {
        refuse(outcome.refusal());
        return;
    }
    MessageBox::information(this, outcome->message);
    // Printed after the success message, so a printing failure cannot undo the recharge.
    printReceipt(outcome->receipt);

    if (m_autoCloseBox->isChecked()) {
        accept();
        return;
    }
    // Staying open, the panel reloads the member so the new figures show.
    m_lookup->reload();
}

void MemberCountRecharge::printReceipt(const CountRechargeReceipt& receipt)
{
    // As printReceiptAfterOperation, but a failure says that the recharge
    // itself was written.
    const ReceiptInput input = receipt;
    const ReceiptService receipts(m_context);
    const ReceiptDecision decision = receipts.decide(input);
    // Never prints nothing and says nothing; Ask prints only after a yes; other actions print
    // directly.
    if (decision.action == ReceiptDecision::Action::Never) {
        return;
    }
    if (decision.action == ReceiptDecision::Action::Ask &&
        !MessageBox::question(this, QStringLiteral("打印"), decision.question)) {
        return;
    }
    const ReceiptKind kind = receiptKindOf(input);
    // The printer is made for this receipt's kind on each call and released when the method
    // returns.
    const std::unique_ptr<ReceiptPrinter> printer = receiptPrinterFor(m_context, kind);
    QString error;
    // On failure print leaves its reason in error, which goes into the service's failure text.
    if (!receipts.print(kind, receipts.fill(input), decision.copies, *printer, &error)) {
        MessageBox::information(this, CountRechargeService::receiptFailure(error));
    }
}
