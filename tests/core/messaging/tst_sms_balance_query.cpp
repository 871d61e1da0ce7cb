/*
 * Tests SmsAccountService::queryBalance, which posts a getBalance action with the trimmed account
 * and key to the configured gateway and parses the reply into an SmsBalanceReply. init gives each
 * test a fresh installation whose gateway setting points at a new local server, and cleanup
 * releases both. The result code in the reply maps to a fixed operator message, and the remain
 * value maps to a label of messages left. Both are optional, and a remain that cannot be read is
 * flagged with its raw text instead of being dropped. Only a failed request makes the result an
 * error; any reply that arrives is a success.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/messaging/sms_account_service.h"
#include "core/messaging/sms_balance_query.h"
#include "support/local_http_server.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

class TestSmsBalanceQuery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestFields();
    void resultCodes_data();
    void resultCodes();
    void remain_data();
    void remain();
    void noReply();

private:
    // Runs the query on the event loop until it finishes.
    Result<SmsBalanceReply> query(const SmsAccountService::Account& account);

    // Both are rebuilt for every test function by init and released by cleanup.
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestSmsBalanceQuery::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->listen());
    m_home->setConfig(SysconfigKeys::SMS::Gateway, m_server->baseUrl());
}

void TestSmsBalanceQuery::cleanup()
{
    m_server.reset();
    m_home.reset();
}

Result<SmsBalanceReply> TestSmsBalanceQuery::query(const SmsAccountService::Account& account)
{
    QObject owner;
    // The service is a temporary; the pending query is a child of owner, which lives until the
    // result has been read.
    SmsBalanceQuery* pending = SmsAccountService(m_home->context()).queryBalance(account, &owner);
    QSignalSpy finished(pending, &SmsBalanceQuery::finished);
    [&] {
        QVERIFY(!pending->isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    }();
    return pending->result();
}

void TestSmsBalanceQuery::requestFields()
{
    m_server->setReply("result=\"1\"");
    // Blanks at both ends of account and key are trimmed, while the inner blank of the account is
    // kept and sent as +.
    QVERIFY(query({u" shop 01 "_s, u" 钥匙 "_s}).ok());
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().path, "/OpenPlatform/OpenApi"_ba);
    QCOMPARE(m_server->requests().first().body,
             "action=getBalance&ac=shop+01&authkey=%E9%92%A5%E5%8C%99"_ba);
}

void TestSmsBalanceQuery::resultCodes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");  // null: none shown

    // Each reply also carries a remain value, so only the code differs between rows.
    const auto xml = [](const char* code) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml name=\"getBalance\" result=\"" +
               QByteArray(code) + "\"><Item remain=\"3.2\" /></xml>";
    };
    // Codes outside the known set, including a number too large for any integer type, fall back to
    // the unknown-code message.
    const std::pair<const char*, QString> codes[] = {
        {"1", u"认证成功！"_s},
        {"0", u"帐户格式不正确！"_s},
        {"-1", u"服务器拒绝(速度过快、限时或绑定IP不对等)！"_s},
        {"-2", u"密钥不正确！"_s},
        {"-3", u"密钥已锁定！"_s},
        {"-4", u"参数不正确！"_s},
        {"-5", u"无此帐户！"_s},
        {"-6", u"帐户已锁定或已过期！"_s},
        {"-7", u"帐户未开启接口发送！"_s},
        {"-8", u"不可使用该通道组！"_s},
        {"-9", u"帐户余额不足!"_s},
        {"-10", u"内部错误！"_s},
        {"-11", u"扣费失败！"_s},
        {"2", u"对不起，未知错误码!"_s},
        {"-12", u"对不起，未知错误码!"_s},
        {"99999999999999999999999", u"对不起，未知错误码!"_s},
    };
    for (const auto& [code, message] : codes) {
        QTest::addRow("code %s", code) << xml(code) << message;
    }
    // Without a result attribute, the first integer anywhere in the reply is used: -2 here, which
    // comes before the 10 and 00 of the time.
    QTest::newRow("no result attribute: first integer of the reply")
        << "error -2 at 10:00"_ba << u"密钥不正确！"_s;
    QTest::newRow("result on a later line")
        << "remain=\"5.5\"\nresult=\"-3\""_ba << u"密钥已锁定！"_s;
    // With no integer at all there is no message, yet the query still succeeds.
    QTest::newRow("no integer anywhere") << "<html>Bad Gateway</html>"_ba << QString();
    QTest::newRow("empty reply") << QByteArray() << QString();
}

void TestSmsBalanceQuery::resultCodes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    m_server->setReply(reply);
    const Result<SmsBalanceReply> result = query({u"a"_s, u"k"_s});
    QVERIFY(result.ok());
    QCOMPARE(result->message.value_or(QString()), message);
    QCOMPARE(result->message.has_value(), !message.isNull());
}

void TestSmsBalanceQuery::remain_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("label");  // null: the label stays
    QTest::addColumn<bool>("unreadable");

    // The label takes the five characters that start at the first digit and multiplies them by
    // ten: "123.45" gives "123.4", hence 1234, and "1234.56" gives "1234.", hence 12340.
    QTest::newRow("123.45: five characters times ten")
        << "<xml result=\"1\"><Item remain=\"123.45\" /></xml>"_ba << u"剩余信息量：1234 条"_s
        << false;
    QTest::newRow("whole number of five digits")
        << "remain=\"10000\""_ba << u"剩余信息量：100000 条"_s << false;
    QTest::newRow("point as fifth character")
        << "remain=\"1234.56\""_ba << u"剩余信息量：12340 条"_s << false;
    QTest::newRow("first digit after other text")
        << "remain=\"余额 0.505\""_ba << u"剩余信息量：5.05 条"_s << false;
    QTest::newRow("shortest match between the quotes")
        << "remain=\"20.00\" other=\"1\""_ba << u"剩余信息量：200 条"_s << false;
    // "12.5" has only four characters, so the five taken include the closing quote and the value
    // is unreadable; the label then quotes the text between the quotes.
    QTest::newRow("12.5 runs into the quote")
        << "remain=\"12.5\" result=\"1\""_ba << u"剩余信息量：无法识别（网关返回 12.5）"_s << true;
    QTest::newRow("shorter than five characters")
        << "remain=\"7\""_ba << u"剩余信息量：无法识别（网关返回 7）"_s << true;
    QTest::newRow("no digit in it")
        << "remain=\"\""_ba << u"剩余信息量：无法识别（网关返回 ）"_s << true;
    QTest::newRow("two points") << "remain=\"1.2.34\""_ba
                                << u"剩余信息量：无法识别（网关返回 1.2.34）"_s << true;
    // Without remain the label stays null and nothing is flagged.
    QTest::newRow("no remain") << "result=\"-2\""_ba << QString() << false;
}

void TestSmsBalanceQuery::remain()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, label);
    QFETCH(bool, unreadable);
    m_server->setReply(reply);
    const Result<SmsBalanceReply> result = query({u"a"_s, u"k"_s});
    QVERIFY(result.ok());
    QCOMPARE(result->remainLabel.value_or(QString()), label);
    QCOMPARE(result->remainLabel.has_value(), !label.isNull());
    QCOMPARE(result->remainUnreadable, unreadable);
}

void TestSmsBalanceQuery::noReply()
{
    // A reply that is not HTTP fails the request, and this is the only error case in this file.
    m_server->setRawReply("garbage");
    const Result<SmsBalanceReply> result = query({u"a"_s, u"k"_s});
    QVERIFY(result.isError());
    QVERIFY(result.refusal().message.startsWith(u"短信网关请求失败："_s));
}

QTEST_MAIN(TestSmsBalanceQuery)
#include "tst_sms_balance_query.moc"
