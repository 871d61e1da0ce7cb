/*
 * Asks for a member's consumption password in a frameless dialog and checks it against the card
 * code fixed at construction. verify hands both to LoginService. A match accepts the dialog;
 * anything else shows the refusal and keeps the dialog open for another try. The back button
 * rejects, so the caller tells the two outcomes apart by the exec result.
 */
#include "gui/shell/verify_password.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/login_service.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/window_dragger.h"

VerifyPassword::VerifyPassword(AppContext& context, QString cardCode, QWidget* parent)
    : QDialog(parent), m_context(context), m_cardCode(std::move(cardCode))
{
    setObjectName(QStringLiteral("verifyPasswordDialog"));
    setWindowTitle(QStringLiteral("Verify Password"));
    // Without a frame there is no title bar or border, so the stylesheet below draws the dialog's
    // edge.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    new WindowDragger(this);
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid #2b6cb0; }"));

    auto* heading = new QLabel(QStringLiteral("验证会员消费密码"), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    auto* label = new QLabel(QStringLiteral("会员消费密码："), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordLineEdit"));
    m_password->setMaxLength(18);
    m_password->setEchoMode(QLineEdit::Password);
    auto* verifyButton = new QPushButton(QStringLiteral("验 证"), this);
    verifyButton->setObjectName(QStringLiteral("verifyPushButton"));
    // Default button, so pressing Enter in the password field runs verify.
    verifyButton->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("返 回"), this);
    back->setObjectName(QStringLiteral("backPushButton"));
    back->setAutoDefault(false);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(verifyButton);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading, 0, Qt::AlignCenter);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(verifyButton, &QPushButton::clicked, this, &VerifyPassword::verify);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

void VerifyPassword::verify()
{
    // LoginService is built on the database connection for each try, and nothing is kept between
    // attempts.
    const Result<> verified = LoginService(m_context.database().connection())
                                  .verifyMemberPassword(m_cardCode, m_password->text());
    if (verified) {
        accept();
        return;
    }
    showRefusal(this, verified.refusal());
    // When the refusal points at the password, the old text is selected so the next keystrokes
    // replace it.
    if (verified.refusal().hasFocus()) {
        m_password->selectAll();
        m_password->setFocus();
    }
}
