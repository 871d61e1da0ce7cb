/*
 * Drives sendMessageAfterOperation against a local HTTP server that stands in for the SMS gateway,
 * inside a temporary installation whose config points at that server. With PrepaidMode 0 the call
 * asks the operator first and returns null on a refusal; with mode 1 it sends without asking. In
 * both modes the call returns while the request is still out, and the returned SmsSending reports
 * through its finished signal. MessageBox records every box shown and answers questions from
 * setNextAnswer, so each test checks both what was asked and what followed.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

#include "core/messaging/http_sms_gateway.h"
#include "core/messaging/sms_sending.h"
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
    void failureIsReportedWhenItArrives();

private:
    // Phone, card number, name and amount; the amount 100 is what the deposit message shows as the
    // sum paid in.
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
    // A reply the gateway takes as delivered, so only the silent server in
    // failureIsReportedWhenItArrives leads to a failure box.
    m_server->setReply("result=\"1\"");
    m_home->setConfig(SMS::Gateway, m_server->baseUrl());
    m_home->setConfig(SMS::PrepaidSend, u"1"_s);
    // Deposit template: & takes the amount and # the balance.
    m_home->setConfig(SMS::PrepaidInfo, u"您存入&元，余额#元"_s);
    QSqlQuery query(m_home->db());
    // The stored Balance 25000 is what the message shows as 250, as in the expected text in
    // modeZeroAsks.
    QVERIFY(
        query.exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1, Balance) "
                   "VALUES ('1001', '张三', '13812345678', 25000)"_s));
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
    SmsSending* sending =
        sendMessageAfterOperation(nullptr, m_home->context(), SmsKind::Deposit, m_values);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"短信"_s);
    QCOMPARE(MessageBox::last().text, u"是否发送短信?"_s);
    // A refusal yields no sending and no request, while a yes yields one whose text is already
    // built.
    QCOMPARE(sending != nullptr, answer);
    if (answer) {
        QCOMPARE(sending->text(), u"您存入100元，余额250元"_s);
        QSignalSpy finished(sending, &SmsSending::finished);
        // Waits on the signal rather than the server, so the request count below is final.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    }
    QCOMPARE(m_server->requests().size(), answer ? 1 : 0);
    // A delivered message tells the operator nothing more.
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestSendMessageAfterOperation::modeOneSendsWithoutAsking()
{
    m_home->setConfig(SMS::PrepaidMode, u"1"_s);
    // QPointer lets the test watch the sending delete itself once finished without holding a
    // dangling pointer.
    QPointer<SmsSending> sending =
        sendMessageAfterOperation(nullptr, m_home->context(), SmsKind::Deposit, m_values);
    QVERIFY(sending);
    QVERIFY(MessageBox::shown().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 15000);
    // Done with, it goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(sending.isNull(), 15000);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestSendMessageAfterOperation::failureIsReportedWhenItArrives()
{
    m_home->setConfig(SMS::PrepaidMode, u"1"_s);
    m_server->setSilent();
    // A gateway with a 200 ms timeout, which the failure text below reports as 0.2 seconds.
    m_home->context().setSmsGateway(std::make_shared<HttpSmsGateway>(m_server->baseUrl(), 200));
    // Parent for the sending, deleted while the request is out, to show that the failure report
    // does not depend on it.
    auto screen = std::make_unique<QWidget>();
    screen->show();

    SmsSending* sending =
        sendMessageAfterOperation(screen.get(), m_home->context(), SmsKind::Deposit, m_values);
    QVERIFY(sending != nullptr);
    QSignalSpy finished(sending, &SmsSending::finished);
    // The call returned with the request still out: the till goes on.
    QVERIFY(MessageBox::shown().isEmpty());
    // An auto-closing screen is gone before the gateway gives up.
    screen.reset();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);

    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    // The failure box has no auto-close timeout.
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QCOMPARE(MessageBox::last().text,
             u"本次操作已完成，但短信未能发送。短信网关在0.2秒内没有回应"_s);
    // The member's row is the operation's business, not the message's.
    QCOMPARE(
        m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = '1001'"_s).toInt(),
        25000);
}

QTEST_MAIN(TestSendMessageAfterOperation)
#include "tst_send_message_after_operation.moc"
