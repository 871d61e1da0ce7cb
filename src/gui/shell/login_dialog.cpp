/*
 * Builds the frameless login dialog and drives it with a LoginCheck bound to the database
 * connection. On the first run the same two fields become a password field and its repeat, and the
 * button sets the admin password. Pressing the button, or Enter in the password field, submits
 * both texts. Success stores the session in the context and accepts. A refusal shows its message
 * and moves focus to the field it names, and the dialog rejects once the check reports it is
 * exhausted.
 */
#include "gui/shell/login_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/login_check.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/window_dragger.h"

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this file-level helper. It
// registers the gui resources that hold the background picture.
static void initGuiResources()
{
    Q_INIT_RESOURCE(gui);
}

namespace {
// Applied to both fields, so neither a user name nor a password can exceed 18 characters.
constexpr int FieldMaxLength = 18;
}  // namespace

LoginDialog::LoginDialog(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_check(std::make_unique<LoginCheck>(context.database().connection()))
{
    initGuiResources();
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(QStringLiteral("会员卡务中心"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // With no frame there is no title bar to drag by. The dragger, owned by the dialog, takes that
    // role.
    new WindowDragger(this);
    // The fixed size is also the area the background picture is stretched over.
    setFixedSize(420, 260);

    auto* title = new QLabel(QStringLiteral("会员卡务中心"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22pt; font-weight: bold;"));

    m_firstRunLine1 =
        new QLabel(QStringLiteral("您好! 感谢您的使用, 本次为本软件第一次运行, 为保证"), this);
    m_firstRunLine1->setObjectName(QStringLiteral("firstRunLine1Label"));
    m_firstRunLine2 =
        new QLabel(QStringLiteral("系统安全运行, 请您先设置管理员(Admin)登录密码!"), this);
    m_firstRunLine2->setObjectName(QStringLiteral("firstRunLine2Label"));
    // The two first-run lines stay hidden until switchToFirstRunMode shows them.
    for (QLabel* line : {m_firstRunLine1, m_firstRunLine2}) {
        line->setStyleSheet(QStringLiteral("color: #ffe9a8;"));
        line->hide();
    }

    m_userLabel = new QLabel(QStringLiteral("登录用户(User)："), this);
    m_userLabel->setObjectName(QStringLiteral("userLabel"));
    m_passwordLabel = new QLabel(QStringLiteral("密码(PassWord)："), this);
    m_passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    for (QLabel* label : {m_userLabel, m_passwordLabel}) {
        label->setStyleSheet(QStringLiteral("color: white;"));
    }
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userLineEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordLineEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : {m_user, m_password}) {
        field->setMaxLength(FieldMaxLength);
        // Input methods are turned off, so only direct key input reaches the fields.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    m_login = new QPushButton(QStringLiteral("登录(&Login)"), this);
    m_login->setObjectName(QStringLiteral("loginPushButton"));
    m_exit = new QPushButton(QStringLiteral("退出(&Exit)"), this);
    m_exit->setObjectName(QStringLiteral("exitPushButton"));
    m_login->setAutoDefault(false);
    // Neither button is auto-default. Enter in a field follows the returnPressed connections below
    // instead of pressing a default button.
    m_exit->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(m_userLabel, 0, 0);
    fields->addWidget(m_user, 0, 1);
    fields->addWidget(m_passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->addWidget(title);
    layout->addWidget(m_firstRunLine1);
    layout->addWidget(m_firstRunLine2);
    layout->addStretch();
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Enter in the user field moves to the password field, and Enter there clicks login. Both
    // fields are filled before the first submit.
    connect(m_user, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, m_login, &QPushButton::click);
    connect(m_login, &QPushButton::clicked, this, &LoginDialog::onLogin);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    // The mode is chosen once, at construction. A successful first-run submit accepts and closes
    // the dialog, so the mode never has to switch back.
    if (m_check->isFirstRun()) {
        switchToFirstRunMode();
    }
    m_user->setFocus();
}

LoginDialog::~LoginDialog() = default;

bool LoginDialog::isFirstRunMode() const
{
    // The check is asked each time rather than cached.
    return m_check->isFirstRun();
}

void LoginDialog::switchToFirstRunMode()
{
    m_firstRunLine1->show();
    m_firstRunLine2->show();
    m_userLabel->setText(QStringLiteral("输入密码："));
    m_passwordLabel->setText(QStringLiteral("再次输入："));
    // In first-run mode the upper field holds a password too, so it is masked as well.
    m_user->setEchoMode(QLineEdit::Password);
    m_login->setText(QStringLiteral("设置密码(&Set)"));
}

void LoginDialog::onLogin()
{
    // Both texts go to the check as typed. In first-run mode they are the password and its repeat.
    const Result<LoginCheck::Success> result = m_check->submit(m_user->text(), m_password->text());
    if (result) {
        // A success message is shown only when non-empty, before the dialog closes.
        if (!result->message.isEmpty()) {
            MessageBox::information(this, result->message);
        }
        // The session is stored before accept, so it is in place once exec returns to the caller.
        m_context.session = result->session;
        accept();
        return;
    }
    const Refusal& refusal = result.refusal();
    showRefusal(this, refusal);
    // Once the check is exhausted the dialog rejects. The caller then restores formats and exits
    // with 0.
    if (m_check->isExhausted()) {
        reject();
        return;
    }
    // A refusal that names no field leaves focus where it was.
    if (!refusal.hasFocus()) {
        return;
    }
    // For the first field the text is kept and selected for retyping. Otherwise the password is
    // cleared so it can be entered again.
    if (refusal.focusAs<LoginCheck::Field>() == LoginCheck::Field::First) {
        m_user->setFocus();
        m_user->selectAll();
    } else {
        m_password->clear();
        m_password->setFocus();
    }
}

void LoginDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The background is reloaded from resources on each paint and stretched over the whole dialog.
    // The base paint runs afterward, on top of it.
    painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/gui/login_background.jpg")));
    QDialog::paintEvent(event);
}
