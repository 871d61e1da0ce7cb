#include <QSqlQuery>
#include <QTest>

#include "core/messaging/http_sms_gateway.h"
#include "gui/messaging/send_message_after_operation.h"
#include "gui/widgets/message_box.h"
#include "support/local_http_server.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace SMS = SysconfigKeys::SMS;

class TestSendMessageAfterOperation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modeZeroAsks_data();
    void modeZeroAsks();
    void modeOneSendsWithoutAsking();
    void failureIsReportedOnce();

private:
    const SmsValues m_values{u"13812345678"_s, u"1001"_s, u"张三"_s, u"100"_s};
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestSendMessageAfterOperation::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->listen());
    m_server->setReply("result=\"1\"");
    m_home->setConfig(SMS::Gateway, m_server->baseUrl());
    m_home->setConfig(SMS::PrepaidSend, u"1"_s);
    m_home->setConfig(SMS::PrepaidInfo, u"您存入&元，余额#元"_s);
    QSqlQuery query(m_home->db());
    QVERIFY(
        query.exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1, Balance) "
                   "VALUES ('1001', '张三', '13812345678', 250)"_s));
}

void TestSendMessageAfterOperation::cleanup()
{
    m_server.reset();
    m_home.reset();
}

void TestSendMessageAfterOperation::modeZeroAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestSendMessageAfterOperation::modeZeroAsks()
{
    QFETCH(bool, answer);
    m_home->setConfig(SMS::PrepaidMode, u"0"_s);
    MessageBox::setNextAnswer(answer);
    const SmsOutcome outcome =
        sendMessageAfterOperation(nullptr, m_home->context(), SmsKind::Deposit, m_values);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"短信"_s);
    QCOMPARE(MessageBox::last().text, u"是否发送短信?"_s);
    QCOMPARE(m_server->requests().size(), answer ? 1 : 0);
    QCOMPARE(outcome.status == SmsOutcome::Status::Sent, answer);
    if (answer) {
        QCOMPARE(outcome.text, u"您存入100元，余额250元"_s);
    }
}

void TestSendMessageAfterOperation::modeOneSendsWithoutAsking()
{
    m_home->setConfig(SMS::PrepaidMode, u"1"_s);
    sendMessageAfterOperation(nullptr, m_home->context(), SmsKind::Deposit, m_values);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(m_server->requests().size(), 1);
}

void TestSendMessageAfterOperation::failureIsReportedOnce()
{
    m_home->setConfig(SMS::PrepaidMode, u"1"_s);
    m_server->setSilent();
    m_home->context().setSmsGateway(std::make_shared<HttpSmsGateway>(m_server->baseUrl(), 200));

    const SmsOutcome outcome =
        sendMessageAfterOperation(nullptr, m_home->context(), SmsKind::Deposit, m_values);
    QCOMPARE(outcome.status, SmsOutcome::Status::Failed);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QVERIFY(MessageBox::last().text.startsWith(u"本次操作已完成，但短信未能发送。"_s));
    // The member's row is the operation's business, not the message's.
    QCOMPARE(
        m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = '1001'"_s).toInt(),
        250);
}

QTEST_MAIN(TestSendMessageAfterOperation)
#include "tst_send_message_after_operation.moc"
