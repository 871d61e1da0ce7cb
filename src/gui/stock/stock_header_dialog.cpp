/*
 * Edits the header of one stock document: for stock-in and stock-out a mode, date, notes and
 * buyer; for a customer return a member lookup, customer name, refund amount and date-time. The
 * constructor builds the shared code, notes and buttons, then exactly one of two bodies by kind,
 * and edit() turns a new dialog into one editing an existing row. save() validates through
 * StockDocumentService::checkHeader or checkReturn, asks for confirmation only when adding, then
 * adds or saves and accepts. A refusal carries a field, and refuse() moves focus to it. The other
 * kind's widgets are never created, so code branches on m_kind before touching them.
 */
#include "gui/stock/stock_header_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/date_texts.h"
#include "core/shell/app_context.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/stock_pick_lists.h"
#include "core/store/money.h"
#include "gui/card/member_card.h"
#include "gui/stock/stock_screen_texts.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = StockDocumentService::Field;

constexpr int NotesMaxLength = 200;
// The timer starts in the constructor but can only fire once exec runs the event loop, so the card
// read comes after the dialog is shown.
constexpr int CardReadDelayMs = 500;

void fillChoices(QWidget* parent, QComboBox* box, const Result<QStringList>& choices)
{
    // On a failed list the box stays empty and the refusal is shown; construction carries on.
    if (!choices) {
        showRefusal(parent, choices.refusal());
        return;
    }
    box->addItems(*choices);
}

// A stored value the list no longer offers is kept, not lost on save.
void choose(QComboBox* box, const QString& value)
{
    // A value missing from the list is appended, then selected; an empty value is not added,
    // findText then gives -1 when no empty item exists, and the box is left with no selection.
    if (box->findText(value) < 0 && !value.isEmpty()) {
        box->addItem(value);
    }
    box->setCurrentIndex(box->findText(value));
}

QDate dateOf(const QVariant& value)
{
    // Unparseable text gives an invalid QDate.
    return DateTexts::parseDate(value.toString()).value_or(QDate());
}

}  // namespace

StockHeaderDialog::StockHeaderDialog(AppContext& context, StockDocumentKind::Id kind,
                                     StockDocumentService& service, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind), m_service(service)
{
    const StockScreenTexts& texts = StockScreenTexts::of(kind);
    setObjectName(texts.headerName);
    setWindowTitle(texts.headerCaption);

    // A new code is fetched for every dialog; edit() overwrites it with the stored one.
    m_code = named(new QLineEdit(m_service.newCode(kind), this), QStringLiteral("codeLineEdit"));
    m_code->setReadOnly(true);
    m_notes = named(new QLineEdit(this), QStringLiteral("notesLineEdit"));
    m_notes->setMaxLength(NotesMaxLength);
    m_ok =
        named(new QPushButton(QStringLiteral("确  定 (&O)"), this), QStringLiteral("okPushButton"));
    auto* back = named(new QPushButton(QStringLiteral("返  回 (&E)"), this),
                       QStringLiteral("backPushButton"));
    m_ok->setAutoDefault(false);
    back->setAutoDefault(false);

    auto* body = new QWidget(this);
    if (kind == StockDocumentKind::CustomerReturn) {
        buildReturn(body);
    } else {
        buildStock(body);
        // Only the stock body makes OK the default button, so Enter in its fields saves; in the
        // return body Enter is wired to the lookup and refund fields instead.
        m_ok->setDefault(true);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &StockHeaderDialog::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void StockHeaderDialog::buildStock(QWidget* body)
{
    const StockScreenTexts& texts = StockScreenTexts::of(m_kind);
    // The pick lists are read once at construction; later changes to them are not seen by an open
    // dialog.
    const StockPickLists lists(m_context.database().connection());
    m_mode = named(new QComboBox(body), QStringLiteral("modeComboBox"));
    fillChoices(this, m_mode, lists.modes(m_kind));
    m_date = named(new QDateEdit(m_context.clock().now().date(), body), QStringLiteral("dateEdit"));
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_date->setCalendarPopup(true);
    m_buyers = named(new QComboBox(body), QStringLiteral("buyersComboBox"));
    fillChoices(this, m_buyers, lists.buyers());

    auto* form = new QFormLayout(body);
    form->addRow(texts.codeLabel, m_code);
    form->addRow(texts.modeLabel, m_mode);
    form->addRow(texts.dateLabel, m_date);
    form->addRow(texts.notesLabel, m_notes);
    form->addRow(texts.buyersLabel, m_buyers);
    m_mode->setFocus();
}

void StockHeaderDialog::buildReturn(QWidget* body)
{
    const StockScreenTexts& texts = StockScreenTexts::of(m_kind);
    auto* member = named(new QGroupBox(body), QStringLiteral("memberGroupBox"));
    m_lookup = named(new QLineEdit(member), QStringLiteral("lookupLineEdit"));
    installMemberNumberFilter(m_lookup);
    auto* query = named(new QPushButton(QStringLiteral("会员查询(&Q)"), member),
                        QStringLiteral("queryPushButton"));
    auto* read = named(new QPushButton(QStringLiteral("读IC卡(F2)"), member),
                       QStringLiteral("readCardPushButton"));
    query->setAutoDefault(false);
    read->setAutoDefault(false);
    // Card reading is offered only when the IC-card flag is set.
    read->setEnabled(m_context.flags.IsICCard);
    auto* lookupRow = new QHBoxLayout;
    lookupRow->addWidget(new QLabel(QStringLiteral("会员编号："), member));
    lookupRow->addWidget(m_lookup);
    lookupRow->addWidget(query);
    lookupRow->addWidget(read);
    auto* memberLayout = new QVBoxLayout(member);
    memberLayout->addLayout(lookupRow);
    memberLayout->addWidget(new QLabel(QStringLiteral("* 非会员制顾客可不读取会员信息。"), member));

    m_memberCode = named(new QLineEdit(body), QStringLiteral("memberCodeLineEdit"));
    m_memberCode->setReadOnly(true);
    m_customerName = named(new QLineEdit(body), QStringLiteral("customerNameLineEdit"));
    m_cardType = named(new QLineEdit(body), QStringLiteral("cardTypeLineEdit"));
    m_cardType->setReadOnly(true);
    m_refund = named(new QLineEdit(QStringLiteral("0"), body), QStringLiteral("refundLineEdit"));
    installAmountFilter(m_refund, 1);
    // Routes the refund field's keys through eventFilter for the lone-zero rule.
    m_refund->installEventFilter(this);
    m_refundAt = named(new QDateTimeEdit(m_context.clock().now(), body),
                       QStringLiteral("refundDateTimeEdit"));
    m_refundAt->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    m_refundAt->setCalendarPopup(true);

    auto* form = new QFormLayout;
    form->addRow(texts.codeLabel, m_code);
    form->addRow(QStringLiteral("会员编号："), m_memberCode);
    form->addRow(QStringLiteral("顾客姓名："), m_customerName);
    form->addRow(QStringLiteral("会员类型："), m_cardType);
    form->addRow(QStringLiteral("退款金额："), m_refund);
    form->addRow(texts.dateLabel, m_refundAt);
    form->addRow(texts.notesLabel, m_notes);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(member);
    layout->addLayout(form);

    connect(m_lookup, &QLineEdit::returnPressed, this, &StockHeaderDialog::lookUpTyped);
    connect(query, &QPushButton::clicked, this, &StockHeaderDialog::lookUpTyped);
    connect(read, &QPushButton::clicked, this, &StockHeaderDialog::readCard);
    // Enter in the refund field saves directly, bypassing the button.
    connect(m_refund, &QLineEdit::returnPressed, this, &StockHeaderDialog::save);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &StockHeaderDialog::pressF2);

    // With a card reader a new return starts by reading the member's card.
    m_cardTimer = named(new QTimer(this), QStringLiteral("cardTimer"));
    m_cardTimer->setSingleShot(true);
    m_cardTimer->setInterval(CardReadDelayMs);
    connect(m_cardTimer, &QTimer::timeout, this, &StockHeaderDialog::readCard);
    // Without the IC-card flag the timer is built but never started.
    if (m_context.flags.IsICCard) {
        m_cardTimer->start();
    }
    m_lookup->setFocus();
}

void StockHeaderDialog::edit(const QVariantHash& document)
{
    // Must be called before exec; it changes OK's text and name and fills the fields from the row.
    m_editing = true;
    m_ok->setText(QStringLiteral("保  存 (&S)"));
    m_ok->setObjectName(QStringLiteral("savePushButton"));
    const StockDocumentKind& kind = StockDocumentKind::of(m_kind);
    m_code->setText(document.value(kind.codeColumn).toString());
    m_notes->setText(document.value(QStringLiteral("Notes")).toString());
    // Stock kinds end here; the return fields below exist only in the return body.
    if (m_kind != StockDocumentKind::CustomerReturn) {
        choose(m_mode, document.value(QStringLiteral("RKMode")).toString());
        m_date->setDate(dateOf(document.value(QStringLiteral("RKTate"))));
        choose(m_buyers, document.value(QStringLiteral("Buyers")).toString());
        return;
    }
    // Stops the automatic card read, so an edited return keeps its stored member instead of
    // reading a new card.
    m_cardTimer->stop();
    m_memberCode->setText(document.value(QStringLiteral("MCode")).toString());
    m_customerName->setText(document.value(QStringLiteral("CName")).toString());
    // The stored name is not editable on an existing return.
    m_customerName->setReadOnly(true);
    m_refund->setText(Money::fromColumn(document.value(QStringLiteral("RefundAmount"))).toString());
    const std::optional<QDateTime> at =
        DateTexts::parseDateTime(document.value(QStringLiteral("THDateTimt")).toString());
    // Falls back to the THdate column at midnight when the stored date-time text does not parse.
    m_refundAt->setDateTime(
        at ? *at : QDateTime(dateOf(document.value(QStringLiteral("THdate"))), QTime(0, 0)));
    // A return without a member has nobody to look up.
    if (!m_memberCode->text().isEmpty()) {
        // Refills the card type and may disable OK, as for a new return.
        lookUpMember(m_memberCode->text());
    }
    m_refund->setFocus();
}

// Returning true swallows the key: with an unselected "0", typing 5 leaves "0" rather than "05".
// Non-digit keys and a selected "0" pass through to the field.
bool StockHeaderDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A lone "0" takes no digit after it unless it is selected to be replaced.
    if (watched == m_refund && event->type() == QEvent::KeyPress &&
        m_refund->text() == QStringLiteral("0") && !m_refund->hasSelectedText()) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() == 1 && typed.front().isDigit()) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StockHeaderDialog::save()
{
    // Needed because Enter in the refund field calls save even after lookUpMember has disabled OK.
    if (!m_ok->isEnabled()) {
        return;
    }
    if (m_kind == StockDocumentKind::CustomerReturn) {
        saveReturn();
    } else {
        saveStock();
    }
}

void StockHeaderDialog::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // Focus goes to the field the refusal names; other fields leave focus where it is.
    switch (refusal.focusAs<Field>()) {
        case Field::Code:
            m_code->setFocus();
            break;
        case Field::Mode:
            m_mode->setFocus();
            break;
        case Field::Buyers:
            m_buyers->setFocus();
            break;
        case Field::RefundAmount:
            m_refund->setFocus();
            // Selecting all lets the operator retype the amount at once.
            m_refund->selectAll();
            break;
        default:
            break;
    }
}

void StockHeaderDialog::saveStock()
{
    const StockHeaderInput input{m_code->text(), m_mode->currentText(), m_date->date(),
                                 m_notes->text(), m_buyers->currentText()};
    // Validation runs before any question, so a refused input never reaches the confirmation box.
    if (const Result<> checked = m_service.checkHeader(input); !checked) {
        refuse(checked.refusal());
        return;
    }
    const StockDocumentKind& kind = StockDocumentKind::of(m_kind);
    // Only a new document asks for confirmation; saving an edit does not.
    if (!m_editing && !MessageBox::question(this, kind.addQuestionCaption, kind.addQuestion)) {
        return;
    }
    const Result<> saved =
        m_editing ? m_service.saveHeader(m_kind, input) : m_service.addHeader(m_kind, input);
    if (!saved) {
        refuse(saved.refusal());
        return;
    }
    // The accepted result tells StockDocumentScreen::addDocument to drop the old selection when
    // reloading.
    accept();
}

void StockHeaderDialog::saveReturn()
{
    const ReturnHeaderInput input{m_code->text(),   m_memberCode->text(),   m_customerName->text(),
                                  m_refund->text(), m_refundAt->dateTime(), m_notes->text()};
    if (const Result<> checked = m_service.checkReturn(input); !checked) {
        refuse(checked.refusal());
        return;
    }
    const StockDocumentKind& kind = StockDocumentKind::of(m_kind);
    if (!m_editing && !MessageBox::question(this, kind.addQuestionCaption, kind.addQuestion)) {
        return;
    }
    const Result<> saved = m_editing ? m_service.saveReturn(input) : m_service.addReturn(input);
    if (!saved) {
        refuse(saved.refusal());
        return;
    }
    accept();
}

void StockHeaderDialog::lookUpTyped()
{
    // An empty lookup skips the member and moves on to the refund, for customers without a card.
    if (m_lookup->text().isEmpty()) {
        m_refund->setFocus();
        m_refund->selectAll();
        return;
    }
    lookUpMember(m_lookup->text());
}

void StockHeaderDialog::lookUpMember(const QString& number)
{
    const Result<ReturnMember> member = m_service.returnMember(number);
    if (!member) {
        showRefusal(this, member.refusal());
        // A failed lookup clears the typed number and returns focus for another try.
        m_lookup->clear();
        m_lookup->setFocus();
        return;
    }
    m_memberCode->setText(member->memberCode);
    m_customerName->setText(member->name);
    m_cardType->setText(member->cardType);
    m_lookup->clear();
    // A count-card member is shown, but the return cannot be saved for him.
    m_ok->setEnabled(member->refusal.isEmpty());
    if (!member->refusal.isEmpty()) {
        MessageBox::information(this, member->refusal);
        return;
    }
    m_refund->setFocus();
    m_refund->selectAll();
}

void StockHeaderDialog::readCard()
{
    // No number read means nothing changes on the form.
    const std::optional<QString> number = readMemberCard(this, m_context);
    if (number) {
        lookUpMember(*number);
    }
}

void StockHeaderDialog::pressF2()
{
    // Without a card reader F2 moves focus to the typed member number instead.
    if (m_context.flags.IsICCard) {
        readCard();
    } else {
        m_lookup->setFocus();
    }
}
