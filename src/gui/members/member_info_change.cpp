/*
 * Runs the member info change dialog: the lookup panel finds a member, whose details are copied
 * into editable fields, a portrait and a mostly read-only card group. change() gathers the fields
 * into a MemberInfoChange. save() runs the service's check, a confirmation and the save, then
 * reports any photo failure and the outcome before closing or clearing. The photo is held either
 * as bytes in m_photo, from the record or a file, or as an image in m_picture from a screenshot;
 * each path that sets one clears the other.
 */
#include "gui/members/member_info_change.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/date_texts.h"
#include "core/members/member_photo.h"
#include "core/members/screenshot_tool.h"
#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/members/screenshot_fade.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/portrait_box.h"

namespace {

using Service = MemberInfoChangeService;

// Length limits come from the service's constants, so the fields cannot exceed them.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int length)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(length);
    return edit;
}

// Dates are shown as year/month/day with a calendar popup.
QDateEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

MemberInfoChangeScreen::MemberInfoChangeScreen(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("memberInfoChangeDialog"));
    setWindowTitle(QStringLiteral("会员信息变更"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));
    // Only the query of the panel: the member's values are edited below.
    if (auto* shown = m_panel->findChild<QGroupBox*>(QStringLiteral("infoGroupBox"))) {
        shown->hide();
    }

    auto* basic = named(new QGroupBox(QStringLiteral(" 会员基本信息 "), this),
                        QStringLiteral("basicGroupBox"));
    m_name = lineEdit(basic, QStringLiteral("customerNameLineEdit"), Service::NameLength);
    m_sex = named(new QComboBox(basic), QStringLiteral("sexComboBox"));
    // memberLoaded picks index 0 for "男" and 1 for anything else, so that text has to be the first
    // in this list.
    m_sex->addItems(Service::sexes());
    m_birthday = dateEdit(basic, QStringLiteral("birthdayDateEdit"));
    m_phone = lineEdit(basic, QStringLiteral("phoneLineEdit"), Service::PhoneLength);
    m_idNumber = lineEdit(basic, QStringLiteral("idNumberLineEdit"), Service::IdNumberLength);
    m_email = lineEdit(basic, QStringLiteral("emailLineEdit"), Service::EmailLength);
    m_address = lineEdit(basic, QStringLiteral("addressLineEdit"), Service::AddressLength);
    m_remarks = lineEdit(basic, QStringLiteral("customerRemarksLineEdit"), Service::RemarksLength);
    auto* basicGrid = new QGridLayout(basic);
    const QList<QPair<QString, QWidget*>> basicRows{
        {QStringLiteral("顾客姓名："), m_name},     {QStringLiteral("顾客性别："), m_sex},
        {QStringLiteral("出生日期："), m_birthday}, {QStringLiteral("联系电话："), m_phone},
        {QStringLiteral("证件号码："), m_idNumber}, {QStringLiteral("电子邮箱："), m_email},
        {QStringLiteral("顾客地址："), m_address},  {QStringLiteral("用户备注："), m_remarks}};
    // Two pairs per row, e.g. i = 3 (phone) lands in row 1 with its label in column 2 and its
    // field in column 3.
    for (int i = 0; i < basicRows.size(); ++i) {
        basicGrid->addWidget(new QLabel(basicRows.at(i).first, basic), i / 2, (i % 2) * 2);
        basicGrid->addWidget(basicRows.at(i).second, i / 2, (i % 2) * 2 + 1);
    }

    m_portrait = named(new PortraitBox(this), QStringLiteral("portraitBox"));
    m_portrait->setMinimumSize(120, 150);
    // Needed so a right-click emits customContextMenuRequested instead of the default menu.
    m_portrait->setContextMenuPolicy(Qt::CustomContextMenu);
    m_portraitMenu = named(new QMenu(this), QStringLiteral("portraitMenu"));
    m_screenshotAction = m_portraitMenu->addAction(QStringLiteral("截图图像"));
    m_screenshotAction->setObjectName(QStringLiteral("screenshotAction"));
    m_loadAction = m_portraitMenu->addAction(QStringLiteral("加载图像"));
    m_loadAction->setObjectName(QStringLiteral("loadPictureAction"));
    m_portraitMenu->addSeparator();
    m_clearPictureAction = m_portraitMenu->addAction(QStringLiteral("清除图像"));
    m_clearPictureAction->setObjectName(QStringLiteral("clearPictureAction"));
    // The screenshot command is read from sysconfig once, when the dialog is built.
    m_screenshot =
        new ScreenshotTool(ScreenshotTool::configuredCommand(m_context.sysconfig()), this);
    auto* portraitColumn = new QVBoxLayout;
    portraitColumn->addWidget(m_portrait, 1);
    portraitColumn->addWidget(new QLabel(QStringLiteral("提示: 右键可弹出快捷菜单."), this));

    auto* card =
        named(new QGroupBox(QStringLiteral("卡片信息"), this), QStringLiteral("cardGroupBox"));
    m_number = named(new QLineEdit(card), QStringLiteral("cardNumberLineEdit"));
    // Number, discount and both dates are shown only; the discount follows the chosen level
    // instead.
    m_number->setReadOnly(true);
    m_level = named(new QComboBox(card), QStringLiteral("levelComboBox"));
    m_discount = named(new QLineEdit(card), QStringLiteral("discountLineEdit"));
    m_discount->setReadOnly(true);
    m_cardType = named(new QComboBox(card), QStringLiteral("cardTypeComboBox"));
    m_cardType->addItems(Service::cardTypes());
    m_activation = dateEdit(card, QStringLiteral("cardActivationDateEdit"));
    m_activation->setReadOnly(true);
    m_validUntil = dateEdit(card, QStringLiteral("cardValidUntilDateEdit"));
    m_validUntil->setReadOnly(true);
    auto* cardGrid = new QGridLayout(card);
    const QList<QPair<QString, QWidget*>> cardRows{
        {QStringLiteral("会员编号："), m_number},     {QStringLiteral("会员级别："), m_level},
        {QStringLiteral("会员折扣："), m_discount},   {QStringLiteral("卡片类型："), m_cardType},
        {QStringLiteral("激活日期："), m_activation}, {QStringLiteral("有效期至："), m_validUntil}};
    for (int i = 0; i < cardRows.size(); ++i) {
        cardGrid->addWidget(new QLabel(cardRows.at(i).first, card), i / 2, (i % 2) * 2);
        cardGrid->addWidget(cardRows.at(i).second, i / 2, (i % 2) * 2 + 1);
    }

    m_saveButton = named(new QPushButton(QStringLiteral("修  改(&S)"), this),
                         QStringLiteral("savePushButton"));
    m_returnButton = named(new QPushButton(QStringLiteral("返  回(&C)"), this),
                           QStringLiteral("returnPushButton"));
    m_saveButton->setAutoDefault(false);
    m_returnButton->setAutoDefault(false);
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));

    auto* middle = new QHBoxLayout;
    middle->addWidget(basic, 1);
    middle->addLayout(portraitColumn);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_saveButton);
    bottom->addWidget(m_returnButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addLayout(middle);
    layout->addWidget(card);
    layout->addLayout(bottom);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &MemberInfoChangeScreen::memberLoaded);
    connect(m_panel, &MemberLookupPanel::memberCleared, this, &MemberInfoChangeScreen::clearAll);
    connect(m_level, &QComboBox::currentIndexChanged, this, &MemberInfoChangeScreen::levelChosen);
    connect(m_portrait, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Screenshot and load need a shown member number; clearing the picture is always offered.
        const bool loaded = !m_number->text().isEmpty();
        m_screenshotAction->setEnabled(loaded);
        m_loadAction->setEnabled(loaded);
        m_portraitMenu->popup(m_portrait->mapToGlobal(at));
    });
    connect(m_screenshotAction, &QAction::triggered, this, &MemberInfoChangeScreen::takeScreenshot);
    connect(m_loadAction, &QAction::triggered, this, &MemberInfoChangeScreen::loadPicture);
    connect(m_clearPictureAction, &QAction::triggered, this, &MemberInfoChangeScreen::clearPicture);
    connect(m_screenshot, &ScreenshotTool::finished, this,
            &MemberInfoChangeScreen::screenshotFinished);
    connect(m_saveButton, &QPushButton::clicked, this, &MemberInfoChangeScreen::save);
    connect(m_returnButton, &QPushButton::clicked, this, &QDialog::reject);

    // If the levels cannot be read the list and the combo stay empty; their indexes match, which
    // levelChosen relies on.
    const Result<QList<MemberLevelChoice>> levels = m_service.levels();
    if (levels) {
        m_levels = *levels;
    }
    {
        // Keeps levelChosen from running while the entries are added.
        const QSignalBlocker quiet(m_level);
        for (const MemberLevelChoice& level : m_levels) {
            m_level->addItem(level.level);
        }
    }
    m_autoClose->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::membersSET, true));
    // Starts with empty fields, today's dates and no picture.
    clearAll();
}

// The first show focuses the number edit and starts automatic reading; later shows leave the panel
// as it is.
void MemberInfoChangeScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        m_panel->numberEdit()->setFocus();
        m_panel->startAutoRead();
    }
}

// Every close passes here, so the auto-close box's state is stored each time.
void MemberInfoChangeScreen::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::membersSET, m_autoClose->isChecked())) {
        qWarning("FormAutoClose/membersSET could not be written");
    }
    QDialog::done(result);
}

void MemberInfoChangeScreen::memberLoaded(const MemberRecord& member)
{
    const QDate today = m_context.clock().now().date();
    m_name->setText(member.name);
    m_sex->setCurrentIndex(member.sex == QStringLiteral("男") ? 0 : 1);
    // A birthday text that cannot be parsed, e.g. an empty one, shows today's date instead.
    m_birthday->setDate(DateTexts::parseDate(member.birthday).value_or(today));
    m_phone->setText(member.phone);
    m_idNumber->setText(member.idNumber);
    m_email->setText(member.email);
    m_address->setText(member.address);
    m_remarks->setText(member.remarks);
    m_number->setText(member.number);
    {
        // The stored texts, even a level no longer in the list.
        const QSignalBlocker quiet(m_level);
        const int at = m_level->findText(member.level);
        if (at < 0) {
            // The unknown level is shown as read-only edit text; with the signal blocked the
            // discount comes from the member below, not from the list.
            m_level->setEditable(true);
            m_level->setEditText(member.level);
            m_level->lineEdit()->setReadOnly(true);
        } else {
            m_level->setEditable(false);
            m_level->setCurrentIndex(at);
        }
    }
    m_discount->setText(member.discount.toString());
    // A card type not in the list, where findText gives -1, shows the first type instead.
    m_cardType->setCurrentIndex(std::max<int>(0, m_cardType->findText(member.cardType)));
    // Shown only: what is saved is the member's own text.
    m_activation->setDate(member.activationDate().value_or(today));
    m_validUntil->setDate(member.validUntilDate().value_or(today));
    // A screenshot from an earlier member is dropped; the member's stored bytes become the photo.
    m_picture = QImage();
    m_photo = member.photo;
    m_portrait->setPhoto(m_photo);
    m_name->setFocus();
}

// Out-of-range indexes, such as -1, change nothing; a listed level leaves edit mode and shows that
// level's discount.
void MemberInfoChangeScreen::levelChosen(int index)
{
    if (index >= 0 && index < m_levels.size()) {
        m_level->setEditable(false);
        m_discount->setText(m_levels.at(index).discount);
    }
}

// Resets every field, puts all dates to today and leaves the combos with no entry.
void MemberInfoChangeScreen::clearAll()
{
    const QDate today = m_context.clock().now().date();
    for (QLineEdit* edit :
         {m_name, m_phone, m_email, m_idNumber, m_address, m_remarks, m_number, m_discount}) {
        edit->clear();
    }
    {
        const QSignalBlocker quiet(m_level);
        m_level->setEditable(false);
        m_level->setCurrentIndex(-1);
    }
    m_sex->setCurrentIndex(-1);
    m_cardType->setCurrentIndex(-1);
    m_birthday->setDate(today);
    m_activation->setDate(today);
    m_validUntil->setDate(today);
    clearPicture();
    // The inner run sees no loaded member, so it does not clear the panel again.
    if (m_panel->isLoaded()) {
        m_panel->clear();  // emits memberCleared again: nothing left to do then
    }
    m_panel->numberEdit()->clear();
    m_panel->numberEdit()->setFocus();
}

// Both forms of the picture are dropped, so a later save sends neither.
void MemberInfoChangeScreen::clearPicture()
{
    m_photo.clear();
    m_picture = QImage();
    m_portrait->clearPhoto();
}

void MemberInfoChangeScreen::showPicture(const QImage& picture)
{
    // The box shows bytes; PNG keeps the screenshot as it was taken.
    QByteArray shown;
    // The PNG bytes are only for display; m_photo is not set from them.
    QBuffer buffer(&shown);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_portrait->setPhoto(shown);
}

void MemberInfoChangeScreen::loadPicture()
{
    // Loading is only possible while a member is shown.
    if (m_number->text().isEmpty()) {
        return;
    }
    const QString file =
        FileDialog::getOpenFileName(this, QStringLiteral("加载图像"),
                                    QStringLiteral("JPEG图像文件 (*.jpg);;BMP图像文件 (*.bmp)"));
    if (file.isEmpty()) {
        return;
    }
    // A refusal from loading the file is shown as a timed message and keeps the old picture.
    const Result<QByteArray> photo = MemberPhoto::loadFile(file);
    if (!photo) {
        MessageBox::plainTimed(this, photo.refusal().message);
        return;
    }
    // The file's bytes replace any screenshot image.
    m_picture = QImage();
    m_photo = *photo;
    m_portrait->setPhoto(m_photo);
}

void MemberInfoChangeScreen::takeScreenshot()
{
    // Ignored with no member shown or while a screenshot is still running.
    if (m_number->text().isEmpty() || m_screenshot->isRunning()) {
        return;
    }
    // The old picture is dropped before the question, so answering no also leaves the portrait
    // empty.
    clearPicture();
    if (!MessageBox::question(
            this, QStringLiteral("截图工具"),
            QStringLiteral(" 是否需要截图? 点击 ''是(Y)'' 后请等待1秒进入截图!"))) {
        return;
    }
    // The dialog is faded before the tool starts after its hide delay; screenshotFinished undoes
    // the fade.
    fadeForScreenshot(*this);
    m_screenshot->start(ScreenshotTool::HideDelayMs);
}

void MemberInfoChangeScreen::screenshotFinished(bool captured)
{
    // Unfaded first, so the dialog comes back even when nothing was captured.
    unfadeAfterScreenshot(*this);
    if (!captured) {
        return;
    }
    // The captured image is taken from the clipboard; a null image changes nothing.
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull()) {
        return;
    }
    // Made JPEG on saving, where a failure is reported.
    m_photo.clear();
    m_picture = picture;
    showPicture(picture);
}

MemberInfoChange MemberInfoChangeScreen::change() const
{
    MemberInfoChange change;
    // With no member loaded the default change goes to the check in save.
    if (!m_panel->isLoaded() || m_number->text().isEmpty()) {
        return change;
    }
    const MemberRecord& member = *m_panel->member();
    // The number comes from the panel's loaded member, not from the read-only edit.
    change.number = member.number;
    change.name = m_name->text();
    change.sex = m_sex->currentText();
    change.birthday = m_birthday->date();
    change.idNumber = m_idNumber->text();
    change.phone = m_phone->text();
    change.email = m_email->text();
    change.address = m_address->text();
    change.remarks = m_remarks->text();
    // For an unknown level in edit mode currentText gives the edit text, so the member's stored
    // level is kept.
    change.level = m_level->currentText();
    change.cardType = m_cardType->currentText();
    // As loaded, never the pickers' dates.
    change.activation = member.activation;
    change.validUntil = member.validUntil;
    // After each photo path at most one of these holds a picture.
    change.photo = m_photo;
    change.picture = m_picture;
    return change;
}

void MemberInfoChangeScreen::save()
{
    const MemberInfoChange request = change();
    const Result<> checked = m_service.check(request);
    if (!checked) {
        MessageBox::plainTimed(this, checked.refusal().message);
        // A refusal aimed at the number moves the focus to the panel's number edit.
        if (checked.refusal().focusAs<Service::Field>() == Service::Field::Number) {
            m_panel->numberEdit()->setFocus();
        }
        return;
    }
    if (!MessageBox::question(this, Service::confirmTitle(),
                              Service::confirmQuestion(request.number))) {
        return;
    }
    const Result<MemberInfoChangeOutcome> saved = m_service.save(request);
    if (!saved) {
        MessageBox::plainTimed(this, saved.refusal().message);
        return;
    }
    // A photo failure is shown first, then the outcome message of the save.
    if (!saved->photoFailure.isEmpty()) {
        MessageBox::plainTimed(this, saved->photoFailure);
    }
    MessageBox::plainTimed(this, saved->message);
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    // Staying open, everything is cleared for the next member.
    clearAll();
}
