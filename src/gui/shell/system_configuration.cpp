/*
 * Edits the system settings in one dialog. The constructor builds four groups (reminders, card
 * reader, printing, messages) and then fill loads SystemConfigurationService's settings into them.
 * save gathers the widgets back through collect, has the service store them, and on a refusal
 * moves focus to the offending reminder field. fill and collect must stay mirror images of each
 * other, field for field, or a value would be lost on a save. done stores the auto-close flag on
 * every way out, and side buttons open the card test, the receipt template editor and the SMS
 * account dialogs.
 */
#include "gui/shell/system_configuration.h"

#include "gui/card/card_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/messaging/sms_account.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/receipts/template_editor.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Used as the tooltip of each message text field.
const QString SmsHint = QStringLiteral("70字为一条短信,超过70字按照67字/条按条计费,最多为300字.");
// The maximum length of each message text field.
constexpr int SmsMaxLength = 300;

}  // namespace

SystemConfiguration::SystemConfiguration(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("systemConfigurationDialog"));
    setWindowTitle(QStringLiteral("系统参数配置"));

    auto* title =
        named(new QLabel(QStringLiteral("系统参数配置"), this), QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_save = named(new QPushButton(QStringLiteral("保  存(&S)"), this),
                   QStringLiteral("savePushButton"));
    // Not a default button, so Enter in a field does not save.
    m_save->setAutoDefault(false);
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(buildReminders());
    layout->addWidget(buildDevice());
    layout->addWidget(buildPrinting());
    layout->addWidget(buildMessages());
    layout->addLayout(bottom);

    connect(m_save, &QPushButton::clicked, this, &SystemConfiguration::save);
    // Loading comes last because fill touches every widget the build steps create.
    fill(SystemConfigurationService(m_context).load());
}

// Object names are formed from name, for example "birthday" gives birthdayCheckBox and
// birthdayLineEdit. Each row lays out check box, text before, number and text after in columns 0
// to 3.
SystemConfiguration::ReminderRow SystemConfiguration::addReminder(QGridLayout* grid, int row,
                                                                  const QString& name,
                                                                  const QString& caption,
                                                                  const QString& before,
                                                                  const QString& after)
{
    // The grid must already be installed on its group, or there would be no parent here.
    QWidget* parent = grid->parentWidget();
    ReminderRow r{named(new QCheckBox(caption, parent), name + QStringLiteral("CheckBox")),
                  named(new QLineEdit(parent), name + QStringLiteral("LineEdit"))};
    // Together with the validator this allows only digits, up to eight of them, and the empty text
    // is also accepted; for example "30" passes and "3.5" cannot be typed.
    r.number->setMaxLength(8);
    r.number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), r.number));
    grid->addWidget(r.check, row, 0);
    grid->addWidget(new QLabel(before, parent), row, 1);
    grid->addWidget(r.number, row, 2);
    grid->addWidget(new QLabel(after, parent), row, 3);
    return r;
}

QWidget* SystemConfiguration::buildReminders()
{
    auto* group = named(new QGroupBox(QStringLiteral(" 提示内容设置 "), this),
                        QStringLiteral("remindersGroupBox"));
    auto* grid = new QGridLayout(group);
    // One row each for birthday, balance, remaining count and expiry, in grid rows 0 to 3.
    m_birthday = addReminder(grid, 0, QStringLiteral("birthday"), QStringLiteral("会员生日提醒"),
                             QStringLiteral("会员生日之前"), QStringLiteral("天 提醒"));
    m_balance = addReminder(grid, 1, QStringLiteral("balance"), QStringLiteral("会员余额不足提醒"),
                            QStringLiteral("储值余额少于"), QStringLiteral("元 提醒"));
    m_time = addReminder(grid, 2, QStringLiteral("time"), QStringLiteral("会员余次不足提醒"),
                         QStringLiteral("消费余次少于"), QStringLiteral("次 提醒"));
    m_valid = addReminder(grid, 3, QStringLiteral("valid"), QStringLiteral("会员即将到期提醒"),
                          QStringLiteral("会员到期之前"), QStringLiteral("天 提醒"));
    return group;
}

QWidget* SystemConfiguration::buildDevice()
{
    auto* group =
        named(new QGroupBox(QStringLiteral(" 读卡设备 "), this), QStringLiteral("deviceGroupBox"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(
        QStringLiteral("* 使用本软件前请先设置好读卡设备,  一但设定并正常使用后请勿更改!"), group));
    m_readDevice = named(new QComboBox(group), QStringLiteral("readDeviceComboBox"));
    // fill and collect store the chosen index, so the item order is the stored value: index 0 is
    // "无设备".
    m_readDevice->addItems({QStringLiteral("无设备"), QStringLiteral("磁条卡/ID卡阅读器"),
                            QStringLiteral("感应式IC卡读写器(ZT-QX-U)")});
    row->addWidget(m_readDevice);
    // Claims a card and reads it back, so a new reader can be tried at once.
    auto* test = named(new QPushButton(QStringLiteral("卡片测试(&T)"), group),
                       QStringLiteral("cardTestPushButton"));
    // Never the dialog's default: Enter in a field must not claim a card.
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, [this] { runCardTest(this, m_context); });
    row->addWidget(test);
    return group;
}

QWidget* SystemConfiguration::buildPrinting()
{
    auto* group = named(new QGroupBox(QStringLiteral(" 打印设置 "), this),
                        QStringLiteral("printingGroupBox"));
    // Filled with the printers and the PDF entry by fill().
    m_printer = named(new QComboBox(group), QStringLiteral("printerComboBox"));
    m_isPrint = named(new QComboBox(group), QStringLiteral("isPrintComboBox"));
    // The stored isPrint is this index: 0 asks, 1 prints directly, 2 prints nothing.
    m_isPrint->addItems({QStringLiteral("提示是否打印小票"), QStringLiteral("直接打印小票"),
                         QStringLiteral("不打印小票")});
    m_footnote1 = named(new QLineEdit(group), QStringLiteral("footnote1LineEdit"));
    // Footnote lengths are capped at 36 and 100 characters.
    m_footnote1->setMaxLength(36);
    // Proposals only: an empty footnote stays empty on the receipt.
    m_footnote1->setPlaceholderText(QStringLiteral("欢迎再次光临本店"));
    m_footnote2 = named(new QLineEdit(group), QStringLiteral("footnote2LineEdit"));
    m_footnote2->setMaxLength(100);
    m_footnote2->setPlaceholderText(QStringLiteral(
        "为维护您的利益，请当面核对商品和现金，并保留小票作为退货及开发票(一个月内有效)"
        "凭证。祝您购物愉快，谢谢！"));
    m_printAdding = named(new QCheckBox(QStringLiteral("打印添加会员小票"), group),
                          QStringLiteral("addingCheckBox"));
    m_printPrepaid = named(new QCheckBox(QStringLiteral("打印会员充值小票"), group),
                           QStringLiteral("prepaidCheckBox"));
    m_printSpending = named(new QCheckBox(QStringLiteral("打印会员消费小票"), group),
                            QStringLiteral("spendingCheckBox"));
    // The copies are not edited here, only carried through a save.
    m_addingCopies = named(new QLineEdit(group), QStringLiteral("addingCopiesLineEdit"));
    m_prepaidCopies = named(new QLineEdit(group), QStringLiteral("prepaidCopiesLineEdit"));
    m_spendingCopies = named(new QLineEdit(group), QStringLiteral("spendingCopiesLineEdit"));
    for (QLineEdit* copies : {m_addingCopies, m_prepaidCopies, m_spendingCopies}) {
        // Hidden, yet they remain part of fill and collect.
        copies->hide();
    }
    auto* edit = named(new QPushButton(QStringLiteral("编辑模板(&M)"), group),
                       QStringLiteral("editTemplatePushButton"));
    edit->setAutoDefault(false);

    // Each footnote spans columns 1 to 3; the check boxes and the edit button share row 3 across
    // all four columns.
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("选择打印机："), group), 0, 0);
    grid->addWidget(m_printer, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("是否打印小票："), group), 0, 2);
    grid->addWidget(m_isPrint, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("小票脚注1："), group), 1, 0);
    grid->addWidget(m_footnote1, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("小票脚注2："), group), 2, 0);
    grid->addWidget(m_footnote2, 2, 1, 1, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_printAdding);
    boxes->addWidget(m_printPrepaid);
    boxes->addWidget(m_printSpending);
    boxes->addStretch();
    boxes->addWidget(edit);
    grid->addLayout(boxes, 3, 0, 1, 4);

    connect(edit, &QPushButton::clicked, this, &SystemConfiguration::editTemplate);
    return group;
}

// Object names follow name, for example "spending" gives spendingSendCheckBox,
// spendingModeComboBox and spendingInfoLineEdit.
SystemConfiguration::SmsRow SystemConfiguration::addSmsRow(QGridLayout* grid, int row,
                                                           const QString& name,
                                                           const QString& caption)
{
    QWidget* parent = grid->parentWidget();
    SmsRow r{named(new QCheckBox(caption, parent), name + QStringLiteral("SendCheckBox")),
             named(new QComboBox(parent), name + QStringLiteral("ModeComboBox")),
             named(new QLineEdit(parent), name + QStringLiteral("InfoLineEdit"))};
    // The stored mode is this index: 0 for reminded sending, 1 for immediate sending.
    r.mode->addItems({QStringLiteral("提醒发送"), QStringLiteral("立即发送")});
    r.info->setMaxLength(SmsMaxLength);
    r.info->setToolTip(SmsHint);
    grid->addWidget(r.send, row, 0);
    grid->addWidget(r.mode, row, 1);
    grid->addWidget(r.info, row, 2);
    return r;
}

QWidget* SystemConfiguration::buildMessages()
{
    auto* group = named(new QGroupBox(QStringLiteral(" 短信配置 "), this),
                        QStringLiteral("messagesGroupBox"));
    auto* grid = new QGridLayout(group);
    m_spendingSms =
        addSmsRow(grid, 0, QStringLiteral("spending"), QStringLiteral("消费后发送短信"));
    m_addingSms = addSmsRow(grid, 1, QStringLiteral("adding"), QStringLiteral("开卡后发送短信"));
    m_prepaidSms = addSmsRow(grid, 2, QStringLiteral("prepaid"), QStringLiteral("存款后发送短信"));
    // Column 2 takes the spare width, so the message text fields grow with the dialog.
    grid->setColumnStretch(2, 1);

    // A QLabel without a buddy shows '&' as it stands.
    grid->addWidget(new QLabel(QStringLiteral("通配符提示:消费金额/存款金额用''&'',余额用''#'',"
                                              "会员编号用''@'',会员姓名用''-''代替。"),
                               group),
                    3, 0, 1, 3);
    grid->addWidget(
        new QLabel(
            QStringLiteral(
                "根据相关通知，群发短信不能发送下类信息：营销（具有盈利性、广告性）短信。如有"),
            group),
        4, 0, 1, 3);
    // This second warning line spans only two columns, which leaves column 2 of row 5 for the
    // account button.
    grid->addWidget(
        new QLabel(QStringLiteral("违反，您的帐号则立即清空短信条数并关闭帐户。"), group), 5, 0, 1,
        2);
    auto* account = named(new QPushButton(QStringLiteral("短信帐号(&A)"), group),
                          QStringLiteral("smsAccountPushButton"));
    account->setAutoDefault(false);
    grid->addWidget(account, 5, 2, Qt::AlignRight);
    connect(account, &QPushButton::clicked, this, &SystemConfiguration::openSmsAccount);
    return group;
}

void SystemConfiguration::fill(const SystemConfigurationSettings& s)
{
    // The rows are copied into the pairs, but they hold only widget pointers, so the calls below
    // still act on the dialog's own widgets.
    const std::pair<ReminderRow, const SystemConfigurationSettings::Reminder*> reminders[] = {
        {m_birthday, &s.birthday}, {m_balance, &s.balance}, {m_time, &s.time}, {m_valid, &s.valid}};
    for (const auto& [row, value] : reminders) {
        row.check->setChecked(value->enabled);
        row.number->setText(value->number);
    }
    m_readDevice->setCurrentIndex(s.readDevice);

    // The printer list is filled here, and the stored printer is offered as the choice.
    offerReceiptPrinters(m_printer, s.printer);
    m_isPrint->setCurrentIndex(s.isPrint);
    m_footnote1->setText(s.footnote1);
    m_footnote2->setText(s.footnote2);
    m_printAdding->setChecked(s.printAdding);
    m_printPrepaid->setChecked(s.printPrepaid);
    m_printSpending->setChecked(s.printSpending);
    m_addingCopies->setText(s.addingCopies);
    m_prepaidCopies->setText(s.prepaidCopies);
    m_spendingCopies->setText(s.spendingCopies);

    // The same pointer copy as the reminders, for the three message rows.
    const std::pair<SmsRow, const SystemConfigurationSettings::SmsRow*> rows[] = {
        {m_spendingSms, &s.spendingSms},
        {m_addingSms, &s.addingSms},
        {m_prepaidSms, &s.prepaidSms}};
    for (const auto& [row, value] : rows) {
        row.send->setChecked(value->send);
        row.mode->setCurrentIndex(value->mode);
        row.info->setText(value->info);
    }
    m_autoClose->setChecked(s.autoClose);
}

SystemConfigurationSettings SystemConfiguration::collect() const
{
    // A fresh settings value is filled from the widgets alone, including the hidden copies fields,
    // so nothing from the loaded settings is kept unless a widget holds it.
    SystemConfigurationSettings s;
    const auto reminder = [](const ReminderRow& row) {
        return SystemConfigurationSettings::Reminder{row.check->isChecked(), row.number->text()};
    };
    s.birthday = reminder(m_birthday);
    s.balance = reminder(m_balance);
    s.time = reminder(m_time);
    s.valid = reminder(m_valid);
    s.readDevice = m_readDevice->currentIndex();
    s.printer = chosenReceiptPrinter(m_printer);
    s.isPrint = m_isPrint->currentIndex();
    s.footnote1 = m_footnote1->text();
    s.footnote2 = m_footnote2->text();
    s.printAdding = m_printAdding->isChecked();
    s.printPrepaid = m_printPrepaid->isChecked();
    s.printSpending = m_printSpending->isChecked();
    s.addingCopies = m_addingCopies->text();
    s.prepaidCopies = m_prepaidCopies->text();
    s.spendingCopies = m_spendingCopies->text();
    const auto sms = [](const SmsRow& row) {
        return SystemConfigurationSettings::SmsRow{row.send->isChecked(), row.mode->currentIndex(),
                                                   row.info->text()};
    };
    s.spendingSms = sms(m_spendingSms);
    s.addingSms = sms(m_addingSms);
    s.prepaidSms = sms(m_prepaidSms);
    s.autoClose = m_autoClose->isChecked();
    return s;
}

void SystemConfiguration::save()
{
    const SystemConfigurationSettings settings = collect();
    // Said first, as the save goes on without the printing keys.
    if (SystemConfigurationService::skipsPrinting(settings)) {
        MessageBox::informationUntimed(this, SystemConfigurationService::printingMessage());
    }
    const auto result = SystemConfigurationService(m_context).save(settings);
    // On a refusal the dialog stays open and no success message is shown.
    if (!result) {
        refuse(result.refusal());
        return;
    }
    MessageBox::information(this, QStringLiteral("保存成功!"));
    // With auto-close checked, a successful save also closes the dialog, and done then runs.
    if (m_autoClose->isChecked()) {
        accept();
    }
}

void SystemConfiguration::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // The refusal is always shown. Focus moves only when it names a field, and only the four
    // reminder numbers are mapped; for example BalanceNumber focuses and selects m_balance.number.
    if (!refusal.hasFocus()) {
        return;
    }
    using Field = SystemConfigurationService::Field;
    const std::pair<Field, QLineEdit*> fields[] = {{Field::BirthdayNumber, m_birthday.number},
                                                   {Field::BalanceNumber, m_balance.number},
                                                   {Field::TimeNumber, m_time.number},
                                                   {Field::ValidNumber, m_valid.number}};
    for (const auto& [field, edit] : fields) {
        if (field == refusal.focusAs<Field>()) {
            edit->setFocus();
            edit->selectAll();
        }
    }
}

void SystemConfiguration::editTemplate()
{
    // Nothing opens unless the user confirms first.
    if (!confirmTemplateEditing(this)) {
        return;
    }
    TemplateEditor editor(
        m_context, m_context.installation().reportPath(QStringLiteral("AddMember.fr3")), this);
    editor.exec();
}

void SystemConfiguration::openSmsAccount()
{
    SMSAccount account(m_context, this);
    account.exec();
}

void SystemConfiguration::done(int result)
{
    // done() runs for every way out (close box, Esc, auto-close): the
    // "自动关闭窗口" state is kept each time.
    if (const auto saved =
            SystemConfigurationService(m_context).saveAutoClose(m_autoClose->isChecked());
        !saved) {
        // A failed write is shown, but the dialog still closes.
        showRefusal(this, saved.refusal());
    }
    QDialog::done(result);
}
