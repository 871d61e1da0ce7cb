/*
 * Edits the text message account and password, and queries how many messages remain. The
 * constructor fills both boxes from SmsAccountService::load, and save() writes them back and
 * reports the result. queryBalance starts an SmsBalanceQuery with the current texts. showBalance,
 * run on the query's finished signal, reads the result, releases the query and re-enables the
 * button. At most one query runs at a time, tracked by m_query.
 */
#include "gui/messaging/sms_account.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messaging/sms_account_service.h"
#include "core/messaging/sms_balance_query.h"
#include "gui/widgets/message_box.h"

SMSAccount::SMSAccount(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("smsAccountDialog"));
    setWindowTitle(QStringLiteral("短信帐号配置"));

    auto* banner = new QLabel(QStringLiteral("短信帐号配置"), this);
    banner->setObjectName(QStringLiteral("titleLabel"));
    banner->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("accountLineEdit"));
    m_account->setMaxLength(24);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordLineEdit"));
    m_password->setMaxLength(32);
    m_password->setEchoMode(QLineEdit::Password);
    m_remain = new QLabel(QStringLiteral("剩余信息量："), this);
    m_remain->setObjectName(QStringLiteral("remainLabel"));

    m_balance = new QPushButton(QStringLiteral("获取短信余数"), this);
    m_balance->setObjectName(QStringLiteral("balancePushButton"));
    m_save = new QPushButton(QStringLiteral("保存密码 (&S)"), this);
    m_save->setObjectName(QStringLiteral("savePushButton"));
    m_return = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    m_return->setObjectName(QStringLiteral("returnPushButton"));
    m_balance->setAutoDefault(false);
    m_return->setAutoDefault(false);
    // Save is the default button, so Enter in either box saves. The other two buttons have
    // autoDefault off, so they do not take Enter while focused.
    m_save->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("短信帐号："), m_account);
    fields->addRow(QStringLiteral("短信密码："), m_password);
    auto* remainRow = new QHBoxLayout;
    remainRow->addWidget(m_remain, 1);
    remainRow->addWidget(m_balance);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_return);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(fields);
    layout->addLayout(remainRow);
    layout->addLayout(buttons);

    connect(m_balance, &QPushButton::clicked, this, &SMSAccount::queryBalance);
    connect(m_save, &QPushButton::clicked, this, &SMSAccount::save);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);

    const SmsAccountService::Account account = SmsAccountService(m_context).load();
    m_account->setText(account.account);
    m_password->setText(account.key);
}

void SMSAccount::queryBalance()
{
    // m_query stays set until showBalance runs, so a second call while a query is still out
    // returns here.
    if (m_query != nullptr) {
        return;
    }
    // The screen stays usable meanwhile; only a second query waits.
    m_balance->setEnabled(false);
    // The query uses the texts as typed rather than the stored ones, so an account can be tried
    // before it is saved.
    m_query =
        SmsAccountService(m_context).queryBalance({m_account->text(), m_password->text()}, this);
    connect(m_query, &SmsBalanceQuery::finished, this, &SMSAccount::showBalance);
}

void SMSAccount::showBalance()
{
    // The result is read before deleteLater, which postpones the deletion until control returns to
    // the event loop.
    const Result<SmsBalanceReply> result = m_query->result();
    m_query->deleteLater();
    // The pointer is cleared and the button re-enabled before any box appears, so a failed query
    // cannot leave the button disabled.
    m_query = nullptr;
    m_balance->setEnabled(true);
    if (!result) {
        MessageBox::informationUntimed(this, result.refusal().message);
        return;
    }
    // Either part of a successful reply may be missing. The remain label changes only when a label
    // came back, and a message box appears only when a message came back.
    if (result->remainLabel) {
        m_remain->setText(*result->remainLabel);
    }
    if (result->message) {
        MessageBox::informationUntimed(this, *result->message);
    }
}

void SMSAccount::save()
{
    const Result<> saved =
        SmsAccountService(m_context).save({m_account->text(), m_password->text()});
    if (!saved) {
        MessageBox::information(this, saved.refusal().message);
        return;
    }
    MessageBox::information(this, QStringLiteral("保存成功！"));
}
