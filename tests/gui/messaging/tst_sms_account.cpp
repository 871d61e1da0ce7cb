/*
 * Exercises the SMS account screen against a local HTTP server set as the gateway, with account
 * shop01 and key secret stored in the installation's config. The screen loads the stored account
 * into its line edits and writes the typed values back on Save. It queries the remaining balance
 * without blocking: the balance button stays disabled until the gateway answers, and then the
 * label and info boxes show the outcome. Each test scripts the gateway through setReply,
 * setRawReply or setSilent, and MessageBox records each box shown for comparison.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/messaging/http_sms_gateway.h"
#include "gui/messaging/sms_account.h"
#include "gui/widgets/message_box.h"
#include "support/local_http_server.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace SMS = SysconfigKeys::SMS;

class TestSmsAccount : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithStoredAccount();
    void savesAsTyped();
    void balanceQuery_data();
    void balanceQuery();
    void gatewayDown();
    void closedWhileWaiting();

private:
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestSmsAccount::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->listen());
    m_home->setConfig(SMS::Gateway, m_server->baseUrl());
    m_home->setConfig(SMS::SMSA, u"shop01"_s);
    m_home->setConfig(SMS::SMSP, u"secret"_s);
}

void TestSmsAccount::cleanup()
{
    m_server.reset();
    m_home.reset();
}

void TestSmsAccount::opensWithStoredAccount()
{
    SMSAccount screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"短信帐号配置"_s);
    auto* account = screen.findChild<QLineEdit*>(u"accountLineEdit"_s);
    auto* password = screen.findChild<QLineEdit*>(u"passwordLineEdit"_s);
    QCOMPARE(account->text(), u"shop01"_s);
    // Length limits of 24 for the account and 32 for the key, with the key masked.
    QCOMPARE(account->maxLength(), 24);
    QCOMPARE(password->text(), u"secret"_s);
    QCOMPARE(password->maxLength(), 32);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(screen.findChild<QPushButton*>(u"savePushButton"_s)->isDefault());
}

void TestSmsAccount::savesAsTyped()
{
    SMSAccount screen(m_home->context());
    screen.findChild<QLineEdit*>(u"accountLineEdit"_s)->setText(u"shop 02"_s);
    screen.findChild<QLineEdit*>(u"passwordLineEdit"_s)->setText(u"new key"_s);
    screen.findChild<QPushButton*>(u"savePushButton"_s)->click();
    // Saved exactly as typed, inner spaces included.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功！"_s});
    const Sysconfig config = m_home->context().sysconfig();
    QCOMPARE(config.readString(SMS::SMSA), u"shop 02"_s);
    QCOMPARE(config.readString(SMS::SMSP), u"new key"_s);
}

void TestSmsAccount::balanceQuery_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");

    // A remain of 123.45 is shown as a count of 1234 messages, with a success box.
    QTest::newRow("balance")
        << "<xml name=\"getBalance\" result=\"1\"><Item remain=\"123.45\"/></xml>"_ba
        << u"剩余信息量：1234 条"_s << QStringList{u"认证成功！"_s};
    // A result of -2 is reported as a wrong key, and the label keeps its bare caption.
    QTest::newRow("wrong key") << "<xml name=\"getBalance\" result=\"-2\"></xml>"_ba
                               << u"剩余信息量："_s << QStringList{u"密钥不正确！"_s};
    // A remain that does not give a whole count is shown with the gateway's raw value.
    QTest::newRow("remain that is no count")
        << "<xml result=\"1\"><Item remain=\"12.5\"/></xml>"_ba
        << u"剩余信息量：无法识别（网关返回 12.5）"_s << QStringList{u"认证成功！"_s};
    // A reply with no xml shows no box and leaves the label bare.
    QTest::newRow("nothing to read")
        << "service unavailable"_ba << u"剩余信息量："_s << QStringList{};
}

void TestSmsAccount::balanceQuery()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    m_server->setReply(reply);

    SMSAccount screen(m_home->context());
    // Padded with spaces to show that the query trims the typed key and sends it instead of the
    // stored one.
    screen.findChild<QLineEdit*>(u"passwordLineEdit"_s)->setText(u" typed key "_s);
    auto* balance = screen.findChild<QPushButton*>(u"balancePushButton"_s);
    balance->click();
    // The screen waits for the answer without blocking; the button cannot
    // start a second query meanwhile.
    QVERIFY(!balance->isEnabled());
    QVERIFY(MessageBox::shown().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(balance->isEnabled(), 15000);

    QCOMPARE(m_server->requests().size(), 1);
    // The key as typed on the screen, not the stored one.
    QCOMPARE(m_server->requests().first().body, "action=getBalance&ac=shop01&authkey=typed+key"_ba);
    QCOMPARE(screen.findChild<QLabel*>(u"remainLabel"_s)->text(), label);
    QCOMPARE(MessageBox::shownTexts(), messages);
    // Every box, in every row, is titled 信息 and has no auto-close.
    for (const MessageBox::Shown& shown : MessageBox::shown()) {
        QCOMPARE(shown.title, u"信息"_s);
        QCOMPARE(shown.timeoutMs, 0);
    }
}

void TestSmsAccount::gatewayDown()
{
    // Bytes that are not an HTTP response make the request itself fail, giving one error box.
    m_server->setRawReply("not http");
    SMSAccount screen(m_home->context());
    auto* balance = screen.findChild<QPushButton*>(u"balancePushButton"_s);
    balance->click();
    QTRY_VERIFY_WITH_TIMEOUT(balance->isEnabled(), 15000);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.startsWith(u"短信网关请求失败："_s));
    QCOMPARE(screen.findChild<QLabel*>(u"remainLabel"_s)->text(), u"剩余信息量："_s);
}

void TestSmsAccount::closedWhileWaiting()
{
    m_server->setSilent();
    // A 100 ms timeout, so the 400 ms wait below passes the point where a still-living query would
    // have reported.
    m_home->context().setSmsGateway(std::make_shared<HttpSmsGateway>(m_server->baseUrl(), 100));
    auto screen = std::make_unique<SMSAccount>(m_home->context());
    screen->findChild<QPushButton*>(u"balancePushButton"_s)->click();
    // Waits until the request is really out, so the return click happens mid-query.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 15000);
    // "返  回 (&E)" while the gateway is silent: the query goes with the
    // screen, and nothing is shown afterwards.
    screen->findChild<QPushButton*>(u"returnPushButton"_s)->click();
    screen.reset();
    QTest::qWait(400);
    QVERIFY(MessageBox::shown().isEmpty());
}

QTEST_MAIN(TestSmsAccount)
#include "tst_sms_account.moc"
