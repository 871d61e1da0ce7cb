/*
 * Assembles the till from the member group, the basket group, a status list and the settlement
 * group, and routes their signals into lookup, basket, checkout and count-consumption steps. The
 * member group's radio buttons hold the mode. selectMode switches them and, on a real change,
 * clears the whole till through clearPanel, which empties the stored basket. Settling runs
 * CheckoutService's check, then the member password if there is one, then either the change window
 * or a confirmed settle. A success adds a status line and clears the till. m_basketLoaded records
 * that the stored basket was touched, so leave empties it only then.
 */
#include "gui/frontdesk/front_desk_panel.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/count_consumption_service.h"
#include "core/frontdesk/front_desk_lookup.h"
#include "core/shell/app_context.h"
#include "gui/card/read_card.h"
#include "gui/frontdesk/change_window.h"
#include "gui/frontdesk/count_consumption_dialog.h"
#include "gui/frontdesk/front_desk_basket_group.h"
#include "gui/frontdesk/front_desk_settlement_group.h"
#include "gui/frontdesk/front_desk_status_list.h"
#include "gui/frontdesk/sale_aftercare.h"
#include "gui/shell/verify_password.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Passed to the success message as its timeout in milliseconds.
constexpr int SuccessTimeoutMs = 3000;

}  // namespace

FrontDeskPanel::FrontDeskPanel(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("frontDeskPanel"));

    auto* title = new QLabel(QStringLiteral("收  银  台"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold;"));

    m_member = new FrontDeskMemberGroup(this);
    m_basket = new FrontDeskBasketGroup(context, this);
    auto* statusGroup = new QGroupBox(QStringLiteral(" 状态返回 "), this);
    statusGroup->setObjectName(QStringLiteral("statusGroupBox"));
    m_status = new FrontDeskStatusList(statusGroup);
    (new QVBoxLayout(statusGroup))->addWidget(m_status);
    // The points rule is read from sysconfig at construction; applySettings replaces it later.
    m_settlement = new FrontDeskSettlementGroup(SalePointsRule::from(context.sysconfig()), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusGroup, 3);
    bottom->addWidget(m_settlement, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(m_member);
    layout->addWidget(m_basket, 1);
    layout->addLayout(bottom);
    setMinimumSize(880, 640);

    // A mode click clears the till even when the clicked mode was already checked, because clicked
    // fires either way.
    connect(m_member, &FrontDeskMemberGroup::modeClicked, this, &FrontDeskPanel::clearPanel);
    connect(m_member, &FrontDeskMemberGroup::lookupRequested, this, &FrontDeskPanel::lookUp);
    connect(m_member, &FrontDeskMemberGroup::readCardRequested, this, &FrontDeskPanel::readCard);
    connect(m_member, &FrontDeskMemberGroup::clearRequested, this, &FrontDeskPanel::clearPanel);
    // Entering the lookup field means member mode. If that changes the mode, the till is cleared.
    connect(m_member, &FrontDeskMemberGroup::lookupEntered, this,
            [this] { selectMode(Mode::Member); });
    // Entering the barcode field gives member mode while a member is displayed, walk-in otherwise.
    connect(m_basket, &FrontDeskBasketGroup::barcodeFieldEntered, this,
            [this] { selectMode(modeForBarcode()); });
    connect(m_basket, &FrontDeskBasketGroup::barcodeEntered, this, &FrontDeskPanel::addBarcode);
    connect(m_basket, &FrontDeskBasketGroup::addRequested, this, &FrontDeskPanel::addProducts);
    connect(m_basket, &FrontDeskBasketGroup::countConsumptionRequested, this,
            &FrontDeskPanel::startCountConsumption);
    connect(m_basket, &FrontDeskBasketGroup::basketLoaded, m_settlement,
            &FrontDeskSettlementGroup::basketLoaded);
    connect(m_settlement, &FrontDeskSettlementGroup::settleRequested, this,
            &FrontDeskPanel::settle);

    // The till's keys, live only while the panel is shown.
    const auto key = [this](QKeySequence sequence, const char* name,
                            void (FrontDeskPanel::*slot)()) {
        // Each key is a window-wide QShortcut. The isVisible check keeps a key from acting while
        // the panel is hidden in that window.
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setObjectName(QString::fromLatin1(name));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, slot] {
            if (isVisible()) {
                (this->*slot)();
            }
        });
    };
    key(QKeySequence(Qt::Key_F2), "f2Shortcut", &FrontDeskPanel::pressF2);
    key(QKeySequence(Qt::Key_F3), "f3Shortcut", &FrontDeskPanel::focusBarcode);
    key(QKeySequence(Qt::Key_F6), "f6Shortcut", &FrontDeskPanel::startCountConsumption);
    key(QKeySequence(Qt::Key_F12), "f12Shortcut", &FrontDeskPanel::settle);
    key(QKeySequence(Qt::Key_Escape), "escapeShortcut", &FrontDeskPanel::clearPanel);

    // The menu's Ctrl+Z toggles the till even from a field, where it would
    // otherwise undo the typing.
    for (QLineEdit* edit :
         {m_member->lookupEdit(), m_basket->barcodeEdit(), m_settlement->sumEdit(),
          m_settlement->favorableEdit(), m_settlement->paidEdit()}) {
        // All five editable till fields get the Ctrl+Z filter below.
        edit->installEventFilter(this);
    }

    applySettings();
}

bool FrontDeskPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A focused line edit claims Ctrl+Z for undo by accepting this override event. Filtering the
    // event out keeps the edit from ever seeing it, so the key is resolved as the window's
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)) {
            return true;  // not claimed: the menu's shortcut runs
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrontDeskPanel::applySettings()
{
    // Both the points rule and the SpendingAmount flag are read at call time, so calling this
    // again applies changed settings.
    m_settlement->applySettings(SalePointsRule::from(m_context.sysconfig()),
                                m_context.flags.SpendingAmount);
}

void FrontDeskPanel::reloadBasket()
{
    // Marked before reading, so leave will empty the stored basket.
    m_basketLoaded = true;
    m_basket->reload();
}

void FrontDeskPanel::leave()
{
    // A panel never loaded leaves the stored basket alone. A failure only logs a warning and
    // leaving goes on.
    if (m_basketLoaded) {
        const Result<> emptied = Basket(m_context.database().connection()).clear();
        if (!emptied) {
            qWarning("the basket could not be emptied at exit: %s",
                     qPrintable(emptied.refusal().message));
        }
    }
}

FrontDeskPanel::Mode FrontDeskPanel::mode() const
{
    return m_member->mode();
}

FrontDeskPanel::Mode FrontDeskPanel::modeForBarcode() const
{
    // For example, member mode with nothing displayed gives walk-in for barcode entry.
    return m_member->isDisplayed() ? Mode::Member : Mode::WalkIn;
}

void FrontDeskPanel::selectMode(Mode mode)
{
    // No change, no clearing: entering a field in the current mode keeps the basket and the
    // displayed member.
    if (m_member->mode() == mode) {
        return;
    }
    m_member->setMode(mode);
    clearPanel();
}

void FrontDeskPanel::clearPanel()
{
    m_member->clearDisplay();
    m_member->clearLookup();
    m_settlement->setDiscount(std::nullopt);
    // Set before emptying, because empty() writes to the stored basket.
    m_basketLoaded = true;
    m_basket->empty();
    m_settlement->reset();
    if (m_member->mode() == Mode::Member) {
        m_member->lookupEdit()->setFocus();
    } else {
        // Focus goes to where the mode starts: the lookup field for members, the barcode field for
        // walk-ins.
        m_basket->barcodeEdit()->setFocus();
    }
}

void FrontDeskPanel::clearMemberDisplay()
{
    m_member->clearDisplay();
    // Drops the display and the member discount but keeps the basket and the lookup text.
    m_settlement->setDiscount(std::nullopt);
}

void FrontDeskPanel::focusLookup()
{
    selectMode(Mode::Member);
    m_member->lookupEdit()->setFocus();
}

void FrontDeskPanel::focusBarcode()
{
    selectMode(modeForBarcode());
    m_basket->barcodeEdit()->setFocus();
}

void FrontDeskPanel::pressF2()
{
    // With the IC card flag on, F2 reads a card; without it, F2 moves to the lookup field in
    // member mode.
    if (m_context.flags.IsICCard) {
        readCard();
    } else {
        focusLookup();
    }
}

void FrontDeskPanel::readCard()
{
    if (!m_context.flags.IsICCard) {
        return;
    }
    ReadCard dialog(m_context, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The card's ICUID goes into the lookup field and is looked up like typed input.
    m_member->lookupEdit()->setText(dialog.ICUID());
    lookUp();
}

void FrontDeskPanel::lookUp()
{
    const QString input = m_member->lookupText();
    if (input.isEmpty()) {
        // Empty input only moves the focus; the mode is not changed.
        m_member->lookupEdit()->setFocus();
        return;
    }
    // Looking up is entering the lookup field: member mode.
    selectMode(Mode::Member);
    const Result<FrontDeskMember> found =
        FrontDeskLookup(m_context.database().connection()).find(input, m_context.clock().now());
    if (!found) {
        showRefusal(this, found.refusal());
        // Not found clears the whole till; other refusals leave it as it was.
        if (found.isNotFound()) {
            clearPanel();
        }
        return;
    }
    // The record is shown and the total repriced with its discount before the next step. An
    // expired member is therefore visible while the untimed message is up, then cleared.
    showMember(found->record);
    m_settlement->repriceTotal();
    m_member->clearLookup();
    m_basket->barcodeEdit()->setFocus();
    switch (found->next) {
        case FrontDeskMember::Next::Serve:
            break;
        case FrontDeskMember::Next::Expired:
            MessageBox::informationUntimed(this, FrontDeskLookup::expiredMessage());
            clearPanel();
            break;
        case FrontDeskMember::Next::CountConsumption:
            // Reached after the member is displayed, so the dialog opens with that member.
            startCountConsumption();
            break;
    }
}

void FrontDeskPanel::showMember(const MemberRecord& member)
{
    // Starts from the stored photo bytes, which are used as they are when hasPhoto is true.
    QByteArray portrait = member.photo;
    if (!member.hasPhoto()) {
        // The stand-in picture; without it the frame stays empty.
        QFile standIn(m_context.installation().memberPicturePath());
        if (standIn.open(QIODevice::ReadOnly)) {
            portrait = standIn.readAll();
        }
    }
    m_member->display(member, portrait);
    // The discount is passed on with every display, so a refresh also updates the pricing.
    m_settlement->setDiscount(member.discount);
}

void FrontDeskPanel::refreshMember()
{
    if (!m_member->isDisplayed()) {
        return;
    }
    const Result<MemberRecord> member =
        MemberLookup(m_context.database().connection()).byNumber(m_member->member()->number);
    if (member) {
        showMember(*member);
    } else {
        clearMemberDisplay();
    }
}

void FrontDeskPanel::addBarcode()
{
    // An empty field changes neither the mode nor the basket.
    if (m_basket->barcodeEdit()->text().isEmpty()) {
        return;
    }
    // Can clear the till, but only when the mode changes. The barcode text survives, since
    // clearPanel does not touch that field.
    selectMode(modeForBarcode());
    m_basket->addBarcode(mode() == Mode::Member);
}

void FrontDeskPanel::addProducts()
{
    // A displayed count-card member gets a message instead of the product picker.
    if (m_member->isDisplayed() && CheckoutService::isCountCard(m_member->member()->cardType)) {
        MessageBox::information(this, CheckoutService::countCardMessage());
        return;
    }
    selectMode(modeForBarcode());
    m_basket->pickProducts(mode() == Mode::Member);
}

void FrontDeskPanel::focusRefused(const Refusal& refusal)
{
    if (!refusal.hasFocus()) {
        return;
    }
    // Moves the focus to the settlement field the refusal names; refusals naming any other field
    // move nothing.
    switch (refusal.focusAs<CheckoutService::Field>()) {
        case CheckoutService::Field::Sum:
            m_settlement->sumEdit()->setFocus();
            break;
        case CheckoutService::Field::Favorable:
            m_settlement->favorableEdit()->setFocus();
            break;
        case CheckoutService::Field::Paid:
            m_settlement->paidEdit()->setFocus();
            break;
        default:
            break;
    }
}

void FrontDeskPanel::settle()
{
    const SaleTotals::Texts totals = m_settlement->settlementTexts();
    const bool memberMode = mode() == Mode::Member;
    // Member mode needs a displayed member. A walk-in request carries no member number.
    if (memberMode && !m_member->isDisplayed()) {
        MessageBox::information(this, CheckoutService::noMemberMessage());
        return;
    }
    SaleRequest request;
    if (memberMode) {
        request.memberNumber = m_member->member()->number;
    }
    request.sum = totals.sum;
    request.favorable = totals.favorable;
    request.paid = totals.paid;
    // Through the change window the member may pay part in cash: the
    // balance is checked against the split there.
    request.changeWindow = m_context.flags.ShowWindows;

    const CheckoutService checkout(m_context.database().connection(), m_context.clock(),
                                   m_context.session.LoginUser,
                                   SalePointsRule::from(m_context.sysconfig()));
    // The checks run before the password, so the member is not asked for one on a sale that would
    // be refused anyway.
    if (const Result<> checked = checkout.check(request); !checked) {
        showRefusal(this, checked.refusal());
        focusRefused(checked.refusal());
        return;
    }
    if (memberMode && m_member->member()->hasPassword()) {
        VerifyPassword verify(m_context, request.memberNumber, this);
        if (verify.exec() != QDialog::Accepted) {
            return;
        }
    }

    // With windows on, the change window completes the sale. The panel only logs its status line
    // and clears. focusLookup then switches to member mode, which clears once more after a walk-in
    // sale.
    if (m_context.flags.ShowWindows) {
        std::optional<Decimal> balance;
        if (memberMode) {
            balance = m_member->member()->balance;
        }
        ChangeWindow window(m_context, request, balance, this);
        if (window.exec() != QDialog::Accepted) {
            return;
        }
        // An accepted window without an outcome still clears the till.
        if (window.outcome()) {
            m_status->addLine(window.outcome()->statusLine);
        }
        clearPanel();
        focusLookup();
        return;
    }

    // Without the window, a yes/no question gates the settle; No leaves everything in place.
    if (!MessageBox::question(this, CheckoutService::confirmTitle(),
                              CheckoutService::confirmQuestion())) {
        return;
    }
    const Result<SaleOutcome> sale = checkout.settle(request);
    if (!sale) {
        showRefusal(this, sale.refusal());
        focusRefused(sale.refusal());
        return;
    }
    // The sale stands from here on, whatever the printer or the gateway do.
    offerSaleReceiptAndMessage(this, m_context, *sale);
    m_status->addLine(sale->statusLine);
    MessageBox::information(this, CheckoutService::successMessage(), SuccessTimeoutMs);
    clearPanel();
}

// With no member displayed the dialog opens for a walk-in customer.
void FrontDeskPanel::startCountConsumption()
{
    std::optional<MemberRecord> member;
    if (m_member->isDisplayed()) {
        member = m_member->member();
    }
    // A displayed member whose card type opensFor rejects gets nothing, not even a message.
    if (member && !CountConsumptionService::opensFor(member->cardType)) {
        return;
    }
    if (member && member->hasPassword()) {
        VerifyPassword verify(m_context, member->number, this);
        if (verify.exec() != QDialog::Accepted) {
            return;
        }
    }
    CountConsumptionDialog dialog(m_context, member, this);
    // Cancelled, or accepted without an outcome: the panel is left unchanged.
    if (dialog.exec() != QDialog::Accepted || !dialog.outcome()) {
        return;
    }
    m_status->addLine(dialog.outcome()->statusLine);
    // The remaining count shown must be the stored one.
    refreshMember();
}
