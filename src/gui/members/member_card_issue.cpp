/*
 * Builds and runs the member card issue screen. A personal group and a card group fill a
 * CardIssueInput, which the service checks and, after a confirmation, issues. A success is
 * reported, then a receipt print and an SMS follow, each guarded because the dialog may be gone,
 * and the dialog then closes or resets according to the auto-close box. On IC card setups, giving
 * the member number field focus starts a one second single-shot timer that reads a card, and F2
 * reads at once. A portrait comes from a file or from a screenshot taken through the clipboard.
 */
#include "gui/members/member_card_issue.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/members/member_photo.h"
#include "core/members/screenshot_tool.h"
#include "core/shell/app_context.h"
#include "core/shell/regional_formats.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/card/member_card.h"
#include "gui/members/screenshot_fade.h"
#include "gui/messaging/send_message_after_operation.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/portrait_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = CardIssueService::Field;

// Delay between the member number field gaining focus and the automatic card read; leaving the
// field before it elapses stops the timer, so no read happens.
constexpr int ReadDelayMs = 1000;
// Used when the configuration holds no valid-until date; it is parsed with ProgramShortDate, so it
// must stay in that format.
const QString DefaultValidDate = QStringLiteral("2100/01/01");

// Required fields are marked only by this red label colour.
QLabel* requiredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

// Named line edit limited to maxLength characters; the limit also truncates text set from code.
QLineEdit* lineEdit(const QString& name, int maxLength, QWidget* parent)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

// Every date edit here shares the program's short date format and opens a calendar popup.
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setDisplayFormat(RegionalFormats::ProgramShortDate);
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

AddMember::AddMember(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("addMemberDialog"));
    setWindowTitle(QStringLiteral("会员发卡"));

    // The screenshot command comes from the system configuration; the tool is a child of the
    // dialog, so it is deleted with it.
    m_screenshot =
        new ScreenshotTool(ScreenshotTool::configuredCommand(m_context.sysconfig()), this);
    // Single-shot: each focus-in restarts the countdown, and one timeout gives one read.
    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    m_readTimer->setInterval(ReadDelayMs);

    auto* banner =
        named(new QLabel(QStringLiteral("会员发卡"), this), QStringLiteral("titleLabel"));
    banner->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_add = named(new QPushButton(QStringLiteral("添加会员(&A)"), this),
                  QStringLiteral("addPushButton"));
    m_cancel = named(new QPushButton(QStringLiteral("取  消(&C)"), this),
                     QStringLiteral("cancelPushButton"));
    m_reset = named(new QPushButton(QStringLiteral("重  写(&R)"), this),
                    QStringLiteral("resetPushButton"));
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));
    // Without auto-default, Enter in a line edit does not press these buttons; Enter in the member
    // number field moves to the name instead.
    for (QPushButton* button : {m_add, m_cancel, m_reset}) {
        button->setAutoDefault(false);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_add);
    bottom->addWidget(m_reset);
    bottom->addWidget(m_cancel);

    auto* groups = new QHBoxLayout;
    groups->addWidget(buildPersonal());
    groups->addWidget(buildCard());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(groups);
    layout->addLayout(bottom);

    connect(m_add, &QPushButton::clicked, this, &AddMember::issue);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_reset, &QPushButton::clicked, this, &AddMember::reset);
    connect(m_read, &QPushButton::clicked, this, &AddMember::readCard);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            &AddMember::pressF2);
    // The timer and the read button both lead to readCard, which stops the timer first, so a
    // manual read cancels a pending automatic one.
    connect(m_readTimer, &QTimer::timeout, this, &AddMember::readCard);
    connect(m_memberNo, &QLineEdit::returnPressed, this, [this] { m_name->setFocus(); });
    // The disabled discount box follows the level only by index, which holds because fillLevels
    // adds both lists in the same order.
    connect(m_level, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_discount->setCurrentIndex(index); });
    connect(m_cardFee, &QLineEdit::textChanged, this, &AddMember::cardFeeEdited);
    connect(m_loadPhoto, &QPushButton::clicked, this, &AddMember::loadPhoto);
    // Clearing drops both the stored bytes and the shown portrait, so input() no longer sends a
    // photo.
    connect(m_clearPhoto, &QPushButton::clicked, this, [this] {
        m_photo.clear();
        m_portrait->clearPhoto();
    });
    connect(m_screenshot, &ScreenshotTool::finished, this, &AddMember::screenshotFinished);

    // Filling after the connections means the level box's index changes already drive the
    // discount; fillLevels also sets the discount itself.
    fillLevels();
    const QDate today = m_context.clock().now().date();
    m_activation->setDate(today);
    const Sysconfig config = m_context.sysconfig();
    // The configured date string must match ProgramShortDate to parse into a valid date.
    m_validUntil->setDate(QDate::fromString(
        config.readString(SysconfigKeys::BasicConfiguration::CardValidDate, DefaultValidDate),
        RegionalFormats::ProgramShortDate));
    m_birthday->setDate(today);
    // The auto-close choice defaults to on and is written back in done().
    m_autoClose->setChecked(config.readBool(SysconfigKeys::FormAutoClose::addmembers, true));
    // Once the dialog shows, this focus can start the automatic read on IC card setups.
    m_memberNo->setFocus();
}

QWidget* AddMember::buildPersonal()
{
    auto* group = named(new QGroupBox(QStringLiteral("会员基本信息"), this),
                        QStringLiteral("personalGroupBox"));
    m_name = lineEdit(QStringLiteral("nameLineEdit"), 12, group);
    m_sex = named(new QComboBox(group), QStringLiteral("sexComboBox"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_phone = lineEdit(QStringLiteral("phoneLineEdit"), 13, group);
    // The phone takes digits only, up to 13 of them.
    m_phone->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_phone));
    m_email = lineEdit(QStringLiteral("emailLineEdit"), 30, group);
    m_birthday = dateEdit(QStringLiteral("birthdayDateEdit"), group);
    m_idNumber = lineEdit(QStringLiteral("idNumberLineEdit"), 18, group);
    // The ID number takes digits plus X or x, up to 18 characters.
    m_idNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9Xx]*")), m_idNumber));
    m_address = lineEdit(QStringLiteral("addressLineEdit"), 150, group);
    m_remark = lineEdit(QStringLiteral("remarkLineEdit"), 150, group);

    m_portrait = named(new PortraitBox(group), QStringLiteral("portraitBox"));
    m_portrait->setMinimumSize(120, 150);
    // The dialog filters portrait events to catch a click on an empty portrait, which offers a
    // screenshot.
    m_portrait->installEventFilter(this);
    m_loadPhoto = named(new QPushButton(QStringLiteral("加 载"), group),
                        QStringLiteral("loadPhotoPushButton"));
    m_clearPhoto = named(new QPushButton(QStringLiteral("清  空"), group),
                         QStringLiteral("clearPhotoPushButton"));
    m_loadPhoto->setAutoDefault(false);
    m_clearPhoto->setAutoDefault(false);
    auto* photoHint =
        new QLabel(QStringLiteral("提示: 无图像时, 截图后点击图像区域可自动粘贴进来."), group);
    photoHint->setWordWrap(true);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(requiredLabel(QStringLiteral("顾客姓名："), group), row, 0);
    grid->addWidget(m_name, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓        别："), group), row, 0);
    grid->addWidget(m_sex, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系电话："), group), row, 0);
    grid->addWidget(m_phone, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("电子邮箱："), group), row, 0);
    grid->addWidget(m_email, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("出生日期："), group), row, 0);
    grid->addWidget(m_birthday, row++, 1);
    // The birthday hint sits on a row of its own, in the field column under the date.
    grid->addWidget(new QLabel(QStringLiteral("提示：此日期为农历日期。"), group), row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("证件号码："), group), row, 0);
    grid->addWidget(m_idNumber, row++, 1);

    auto* photoButtons = new QHBoxLayout;
    photoButtons->addWidget(m_loadPhoto);
    photoButtons->addWidget(m_clearPhoto);
    auto* photo = new QVBoxLayout;
    photo->addWidget(m_portrait, 1);
    photo->addLayout(photoButtons);
    photo->addWidget(photoHint);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(photo);

    auto* lower = new QGridLayout;
    lower->addWidget(new QLabel(QStringLiteral("顾客地址："), group), 0, 0);
    lower->addWidget(m_address, 0, 1);
    lower->addWidget(new QLabel(QStringLiteral("用户备注："), group), 1, 0);
    lower->addWidget(m_remark, 1, 1);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(top);
    layout->addLayout(lower);
    return group;
}

QWidget* AddMember::buildCard()
{
    auto* group =
        named(new QGroupBox(QStringLiteral("办卡信息"), this), QStringLiteral("cardGroupBox"));
    m_memberNo = named(new QLineEdit(group), QStringLiteral("memberNoLineEdit"));
    installMemberNumberFilter(m_memberNo);
    m_memberNo->setMaxLength(MemberNumberFilter::MaxLength);
    m_memberNo->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The event filter watches this field's focus to start and stop the automatic card read.
    m_memberNo->installEventFilter(this);
    m_read =
        named(new QPushButton(QStringLiteral("读卡"), group), QStringLiteral("readPushButton"));
    m_read->setAutoDefault(false);
    m_level = named(new QComboBox(group), QStringLiteral("levelComboBox"));
    m_discount = named(new QComboBox(group), QStringLiteral("discountComboBox"));
    // Not editable: it mirrors whichever level is chosen.
    m_discount->setEnabled(false);
    m_password = lineEdit(QStringLiteral("passwordLineEdit"), 18, group);
    m_password->setEchoMode(QLineEdit::Password);
    m_cardType = named(new QComboBox(group), QStringLiteral("cardTypeComboBox"));
    m_cardType->addItems(CardIssueService::cardTypes());
    m_cardType->setCurrentText(CardIssueService::defaultCardType());
    m_cardFee = lineEdit(QStringLiteral("cardFeeLineEdit"), 8, group);
    installAmountFilter(m_cardFee, 0);
    m_cardFee->setText(QStringLiteral("0"));
    m_activation = dateEdit(QStringLiteral("activationDateEdit"), group);
    // Activation is today's date and cannot be edited; reset sets it to today again.
    m_activation->setReadOnly(true);
    m_validUntil = dateEdit(QStringLiteral("validUntilDateEdit"), group);

    auto* memberNo = new QHBoxLayout;
    memberNo->addWidget(m_memberNo, 1);
    memberNo->addWidget(m_read);

    auto* grid = new QGridLayout(group);
    int row = 0;
    grid->addWidget(requiredLabel(QStringLiteral("会员编号："), group), row, 0);
    grid->addLayout(memberNo, row++, 1);
    grid->addWidget(requiredLabel(QStringLiteral("会员级别："), group), row, 0);
    grid->addWidget(m_level, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员折扣："), group), row, 0);
    grid->addWidget(m_discount, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员密码："), group), row, 0);
    grid->addWidget(m_password, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("卡片类型："), group), row, 0);
    grid->addWidget(m_cardType, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("开卡费用："), group), row, 0);
    grid->addWidget(m_cardFee, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("提示: 此金额为卡费, 不作充值金额."), group), row++,
                    1);
    grid->addWidget(new QLabel(QStringLiteral("激活日期："), group), row, 0);
    grid->addWidget(m_activation, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("有效期至："), group), row, 0);
    grid->addWidget(m_validUntil, row++, 1);
    // The stretch row below the last field keeps the fields packed at the top of the group.
    grid->setRowStretch(row, 1);
    return group;
}

void AddMember::fillLevels()
{
    const Result<QList<CardIssueLevel>> levels = m_service.levels();
    // On a refusal both boxes stay empty, so no level can be chosen.
    if (!levels) {
        showRefusal(this, levels.refusal());
        return;
    }
    // Two lists kept at the same positions: the discount follows the level.
    for (const CardIssueLevel& level : *levels) {
        m_discount->addItem(level.discount);
        m_level->addItem(level.level);
    }
    // An empty list leaves no selection (-1); otherwise the first level is chosen.
    m_level->setCurrentIndex(levels->isEmpty() ? -1 : 0);
    m_discount->setCurrentIndex(m_level->currentIndex());
}

bool AddMember::eventFilter(QObject* watched, QEvent* event)
{
    // Only on IC card setups does focus-in start (or restart) the timer; focus-out always stops
    // it, so a read happens only when the field keeps focus for the whole second.
    if (watched == m_memberNo && event->type() == QEvent::FocusIn && m_context.flags.IsICCard) {
        m_readTimer->start();
    } else if (watched == m_memberNo && event->type() == QEvent::FocusOut) {
        m_readTimer->stop();
    } else if (watched == m_portrait && event->type() == QEvent::MouseButtonRelease &&
               !m_portrait->hasPhoto()) {
        // Only a left-button release inside the portrait, while no photo is shown, offers the
        // screenshot.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_portrait->rect().contains(mouse->position().toPoint())) {
            // Queued: the question must not run inside the mouse event.
            QTimer::singleShot(0, this, &AddMember::portraitClicked);
        }
    }
    // No event is consumed here; each one is passed on to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}

void AddMember::readCard()
{
    // Stopping first keeps a pending timed read from firing after a manual one.
    m_readTimer->stop();
    if (!m_context.flags.IsICCard) {
        return;
    }
    // A failed or abandoned read yields no number and empties the field, so no earlier number is
    // left in it.
    const std::optional<QString> number = claimMemberCard(this, m_context);
    m_memberNo->setText(number.value_or(QString()));
}

void AddMember::pressF2()
{
    if (m_context.flags.IsICCard) {
        readCard();
    } else {
        // Without a card reader, F2 only puts the cursor in the member number field.
        m_memberNo->setFocus();
    }
}

void AddMember::cardFeeEdited(const QString& text)
{
    // Because clear() and setText() emit textChanged again, a rejected text is cleared, comes back
    // here empty and is then set to 0.
    if (text.isEmpty()) {
        m_cardFee->setText(QStringLiteral("0"));
    } else if (!CardIssueService::cardFee(text)) {
        m_cardFee->clear();
    }
}

void AddMember::loadPhoto()
{
    const QString file = FileDialog::getOpenFileName(
        this, QStringLiteral("加载肖像图片"), QStringLiteral("JPEG图像 (*.jpg);;BMP图像 (*.bmp)"));
    // Cancelling the file dialog returns an empty name and changes nothing.
    if (file.isEmpty()) {
        return;
    }
    const Result<QByteArray> photo = MemberPhoto::loadFile(file);
    // A file that MemberPhoto refuses is reported and leaves the current photo as it was.
    if (!photo) {
        showRefusal(this, photo.refusal());
        return;
    }
    m_photo = *photo;
    m_portrait->setPhoto(m_photo);
}

void AddMember::portraitClicked()
{
    // Checked again because the click was queued: a photo may have arrived, or a screenshot may
    // have started, in between.
    if (m_portrait->hasPhoto() || m_screenshot->isRunning() ||
        !MessageBox::question(
            this, QStringLiteral("截图工具"),
            QStringLiteral(" 是否需要截图? 点击 ''是(Y)'' 后请等待1秒进入截图!"))) {
        return;
    }
    // The dialog fades before the tool starts after its hide delay; screenshotFinished undoes the
    // fade whether or not an image was captured.
    fadeForScreenshot(*this);
    m_screenshot->start(ScreenshotTool::HideDelayMs);
}

void AddMember::screenshotFinished(bool captured)
{
    unfadeAfterScreenshot(*this);
    if (!captured) {
        return;
    }
    // The capture is read back from the clipboard; if MemberPhoto refuses it, the portrait stays
    // unchanged and no message is shown.
    const Result<QByteArray> photo = MemberPhoto::fromImage(QApplication::clipboard()->image());
    if (photo) {
        m_photo = *photo;
        m_portrait->setPhoto(m_photo);
    }
}

CardIssueInput AddMember::input() const
{
    CardIssueInput in;
    in.memberNo = m_memberNo->text();
    in.name = m_name->text();
    in.sex = m_sex->currentText();
    in.birthday = m_birthday->date();
    in.phone = m_phone->text();
    in.email = m_email->text();
    in.idNumber = m_idNumber->text();
    in.address = m_address->text();
    in.remark = m_remark->text();
    in.level = m_level->currentText();
    in.password = m_password->text();
    in.cardType = m_cardType->currentText();
    in.cardFeeText = m_cardFee->text();
    in.validUntil = m_validUntil->date();
    // Photo bytes go out only while the portrait shows one; otherwise an empty array is sent.
    in.photo = m_portrait->hasPhoto() ? m_photo : QByteArray();
    return in;
}

// Maps a refusal's focus field to its widget; a value not listed here gives null, and focus then
// stays where it is.
QWidget* AddMember::fieldWidget(CardIssueService::Field field) const
{
    switch (field) {
        case Field::MemberNo:
            return m_memberNo;
        case Field::Name:
            return m_name;
        case Field::Sex:
            return m_sex;
        case Field::Level:
            return m_level;
        case Field::ValidUntil:
            return m_validUntil;
        case Field::Phone:
            return m_phone;
        case Field::Password:
            return m_password;
        case Field::CardType:
            return m_cardType;
        case Field::CardFee:
            return m_cardFee;
        case Field::Photo:
            return m_portrait;
    }
    return nullptr;
}

void AddMember::issue()
{
    const CardIssueInput in = input();
    // The check runs before the confirmation, so a refused input never reaches the question; a
    // refusal with a focus field moves the cursor to that widget.
    if (const Result<> checked = m_service.check(in); !checked) {
        showRefusal(this, checked.refusal());
        if (checked.refusal().hasFocus()) {
            if (QWidget* widget = fieldWidget(checked.refusal().focusAs<Field>())) {
                widget->setFocus();
            }
        }
        return;
    }
    if (!MessageBox::question(this, CardIssueService::confirmCaption(),
                              CardIssueService::confirmQuestion())) {
        return;
    }
    // issue() can still refuse, and its refusal is focused the same way as the check's.
    const Result<CardIssueOutcome> outcome = m_service.issue(in);
    if (!outcome) {
        showRefusal(this, outcome.refusal());
        if (outcome.refusal().hasFocus()) {
            if (QWidget* widget = fieldWidget(outcome.refusal().focusAs<Field>())) {
                widget->setFocus();
            }
        }
        return;
    }
    MessageBox::information(this, outcome->message);

    // The member exists from here on; what follows only reports its own
    // failures. The screen may close meanwhile, so keep a guard.
    const QPointer<AddMember> self(this);
    printReceiptAfterOperation(this, m_context, outcome->receipt);
    // After each step a null guard means the dialog is gone, and any further member access would
    // use a deleted object.
    if (self.isNull()) {
        return;
    }
    // The SMS is attempted only after the receipt step has returned.
    sendMessageAfterOperation(this, m_context, SmsKind::CardIssue, outcome->sms);
    if (self.isNull()) {
        return;
    }
    // Auto-close accepts the dialog, which goes through done() and saves the checkbox; otherwise
    // the form is cleared for the next member.
    if (m_autoClose->isChecked()) {
        accept();
    } else {
        reset();
    }
}

void AddMember::reset()
{
    // The valid-until date, birthday and auto-close box keep their values here.
    for (QLineEdit* edit :
         {m_name, m_phone, m_email, m_idNumber, m_address, m_remark, m_memberNo, m_password}) {
        edit->clear();
    }
    m_sex->setCurrentIndex(0);
    m_cardType->setCurrentText(CardIssueService::defaultCardType());
    m_cardFee->setText(QStringLiteral("0"));
    // Level and discount drop to no selection rather than back to the first level, unlike when the
    // dialog opens.
    m_level->setCurrentIndex(-1);
    m_discount->setCurrentIndex(-1);
    m_activation->setDate(m_context.clock().now().date());
    m_photo.clear();
    m_portrait->clearPhoto();
    m_memberNo->setFocus();
}

void AddMember::done(int result)
{
    // Stopping the timer keeps a pending card read from firing as the dialog closes.
    m_readTimer->stop();
    // Every way out keeps the "自动关闭窗口" state.
    Sysconfig config = m_context.sysconfig();
    // A failed write is only reported; the dialog still closes with the given result.
    if (!config.writeBool(SysconfigKeys::FormAutoClose::addmembers, m_autoClose->isChecked())) {
        MessageBox::information(this, config.lastError());
    }
    QDialog::done(result);
}
