/*
 * Tests SmsSender, which decides for each kind of message whether to send, ask or skip, based on
 * three settings (switch, mode, template) and the phone. It then fills the template with member
 * values, posts it through the installation's SMS gateway, and appends the reply to a daily log
 * file. init seeds member 1001 with 71.70 yuan and 4 counts and points the gateway at a local
 * server that answers result 1. send() returns null when nothing is to go; otherwise it returns an
 * SmsSending that finishes later on the event loop. The balance or count in a message is read from
 * the database at send time, because SmsValues carries neither.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include "core/messaging/http_sms_gateway.h"
#include "core/messaging/sms_sender.h"
#include "core/messaging/sms_sending.h"
#include "core/messaging/sms_template.h"
#include "support/local_http_server.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace SMS = SysconfigKeys::SMS;

// These types are used as QTest data columns, which needs them registered as metatypes.
Q_DECLARE_METATYPE(SmsKind)
Q_DECLARE_METATYPE(SmsSender::Decision)
Q_DECLARE_METATYPE(SysconfigKeys::Key)

namespace {

// One phone for the seeded member and for the default values; the decision rows change only the
// phone passed in.
const QString Phone = u"13812345678"_s;

// Finds the first name= pair in a form body, turns + back into a blank and percent-decodes the
// value as UTF-8. Returns "<missing>" when the name is absent, so any comparison fails visibly.
QString decodedField(const QByteArray& body, const QByteArray& name)
{
    for (const QByteArray& pair : body.split('&')) {
        if (pair.startsWith(QByteArray(name + '='))) {
            QByteArray value = pair.mid(name.size() + 1);
            value.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        }
    }
    return u"<missing>"_s;
}

}  // namespace

class TestSmsSender : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void expansion_data();
    void expansion();
    void decision_data();
    void decision();
    void kinds_data();
    void kinds();
    void requestAndLogLine();
    void failedRequestIsReportedAndNotLogged();
    void logThatCannotBeWrittenIsReported();

private:
    void addMember(const QString& no, const QString& name, qint64 balanceFen, int counts);
    // Sends and waits on the event loop for the outcome; null when the
    // sender had nothing to send.
    std::optional<Result<SmsDelivery>> sendAndWait(SmsKind kind, const SmsValues& values);
    SmsValues values(const QString& amount = u"28.3"_s) const
    {
        return {Phone, u"1001"_s, u"张三"_s, amount};
    }

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestSmsSender::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->listen());
    m_server->setReply("<xml result=\"1\"/>");
    m_home->setConfig(SMS::Gateway, m_server->baseUrl());
    // 7170 fen appears in messages as 71.7, and Budget1 holds the 4 remaining counts.
    addMember(u"1001"_s, u"张三"_s, 7170, 4);
}

void TestSmsSender::cleanup()
{
    m_server.reset();
    m_home.reset();
}

void TestSmsSender::addMember(const QString& no, const QString& name, qint64 balanceFen, int counts)
{
    QSqlQuery query(m_home->db());
    QVERIFY(
        query.prepare(u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1, Balance, Budget1) "
                      "VALUES (?, ?, ?, ?, ?)"_s));
    for (const QVariant& v :
         {QVariant(no), QVariant(name), QVariant(Phone), QVariant(balanceFen), QVariant(counts)}) {
        query.addBindValue(v);
    }
    QVERIFY(query.exec());
}

std::optional<Result<SmsDelivery>> TestSmsSender::sendAndWait(SmsKind kind, const SmsValues& values)
{
    QObject owner;
    // The sender is a temporary; the SmsSending is a child of owner, which lives until the result
    // has been read.
    SmsSending* sending = SmsSender(m_home->context()).send(kind, values, &owner);
    if (sending == nullptr) {
        return std::nullopt;
    }
    QSignalSpy finished(sending, &SmsSending::finished);
    [&] {
        // Never inside send(): the caller connects first.
        QVERIFY(!sending->isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    }();
    return sending->result();
}

void TestSmsSender::expansion_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("memberNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("expected");

    // @ is the member number, - the name, & the amount and # the balance, replaced in that order
    // over the text built so far. A marker inside an earlier value is therefore replaced too,
    // while an @ that arrives in a later value stays.
    QTest::newRow("no placeholders")
        << u"欢迎光临"_s << u"1001"_s << u"李四"_s << u"50"_s << u"150"_s << u"欢迎光临"_s;
    QTest::newRow("the four alone")
        << u"@-&#"_s << u"1001"_s << u"李四"_s << u"50"_s << u"150"_s << u"1001李四50150"_s;
    QTest::newRow("sale notice") << u"尊敬的-会员，您本次消费&元，余额#元。"_s << u"1001"_s
                                 << u"张三"_s << u"28.3"_s << u"71.7"_s
                                 << u"尊敬的张三会员，您本次消费28.3元，余额71.7元。"_s;
    // The result is trimmed: "  1 2 \t" becomes "1 2".
    QTest::newRow("blanks at both ends go")
        << u"  @ & \t"_s << u"1"_s << u"n"_s << u"2"_s << u""_s << u"1 2"_s;
    QTest::newRow("every occurrence")
        << u"&&##"_s << u""_s << u""_s << u"5"_s << u"9"_s << u"5599"_s;
    QTest::newRow("'-' in the member number becomes the name")
        << u"@"_s << u"A-1"_s << u"王五"_s << u""_s << u""_s << u"A王五1"_s;
    QTest::newRow("'&' in the name becomes the amount")
        << u"-"_s << u"1"_s << u"R&B"_s << u"10"_s << u""_s << u"R10B"_s;
    QTest::newRow("'#' in the amount becomes the balance")
        << u"&"_s << u"1"_s << u"n"_s << u"#3"_s << u"8"_s << u"83"_s;
    QTest::newRow("'@' inserted later stays")
        << u"-"_s << u"1"_s << u"a@b"_s << u""_s << u""_s << u"a@b"_s;
    // Replacement text is used literally, never as a back-reference or a %1 argument.
    QTest::newRow("replacement is literal")
        << u"-"_s << u"1"_s << u"\\1$1%1"_s << u""_s << u""_s << u"\\1$1%1"_s;
    QTest::newRow("empty balance")
        << u"余额#元"_s << u"1"_s << u"n"_s << u""_s << u""_s << u"余额元"_s;
}

void TestSmsSender::expansion()
{
    QFETCH(QString, templ);
    QFETCH(QString, memberNo);
    QFETCH(QString, name);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    QFETCH(QString, expected);
    QCOMPARE(expandSmsTemplate(templ, {memberNo, name, amount, balance}), expected);
}

void TestSmsSender::decision_data()
{
    using D = SmsSender::Decision;
    QTest::addColumn<QString>("sendSwitch");  // null: key absent
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<SmsSender::Decision>("decision");

    const QString t = u"余额#元"_s;
    // The switch must be "1" to send at all. Mode 1 or 2 sends at once, while mode 0, an absent
    // mode or a non-number asks.
    QTest::newRow("switch off") << u"0"_s << u"1"_s << t << Phone << D::Skip;
    QTest::newRow("switch absent") << QString() << u"1"_s << t << Phone << D::Skip;
    QTest::newRow("mode 1 sends at once") << u"1"_s << u"1"_s << t << Phone << D::Send;
    QTest::newRow("mode 0 asks") << u"1"_s << u"0"_s << t << Phone << D::Ask;
    QTest::newRow("mode absent asks") << u"1"_s << QString() << t << Phone << D::Ask;
    QTest::newRow("mode 2 sends at once") << u"1"_s << u"2"_s << t << Phone << D::Send;
    QTest::newRow("mode not a number asks") << u"1"_s << u"x"_s << t << Phone << D::Ask;
    // A ten-digit number and a number starting with 2 are skipped, whereas blanks around a valid
    // number are trimmed.
    QTest::newRow("10-digit phone") << u"1"_s << u"1"_s << t << u"1381234567"_s << D::Skip;
    QTest::newRow("phone not starting with 1")
        << u"1"_s << u"1"_s << t << u"23812345678"_s << D::Skip;
    QTest::newRow("empty phone") << u"1"_s << u"1"_s << t << QString() << D::Skip;
    QTest::newRow("phone with blanks around")
        << u"1"_s << u"1"_s << t << u" 13812345678 "_s << D::Send;
    // An empty or blank template skips even in asking mode, because there would be nothing to ask
    // about.
    QTest::newRow("empty template, nothing to ask")
        << u"1"_s << u"0"_s << QString() << Phone << D::Skip;
    QTest::newRow("blank template") << u"1"_s << u"1"_s << u"   "_s << Phone << D::Skip;
}

void TestSmsSender::decision()
{
    QFETCH(QString, sendSwitch);
    QFETCH(QString, mode);
    QFETCH(QString, templ);
    QFETCH(QString, phone);
    QFETCH(SmsSender::Decision, decision);

    if (!sendSwitch.isNull()) {
        m_home->setConfig(SMS::SpendingSend, sendSwitch);
    }
    if (!mode.isNull()) {
        m_home->setConfig(SMS::SpendingMode, mode);
    }
    if (!templ.isNull()) {
        m_home->setConfig(SMS::SpendingInfo, templ);
    }

    SmsValues v = values();
    v.phone = phone;
    QCOMPARE(SmsSender(m_home->context()).decide(SmsKind::Sale, phone), decision);
    // Whatever the caller asked: a message that must not go never goes.
    const auto outcome = sendAndWait(SmsKind::Sale, v);
    // send() returns null exactly when decide() says Skip; Ask still sends, since asking is left
    // to the caller.
    QCOMPARE(outcome.has_value(), decision != SmsSender::Decision::Skip);
    QCOMPARE(m_server->requests().size(), outcome ? 1 : 0);
    if (outcome) {
        QVERIFY(outcome->ok());
        // The m field carries the trimmed phone, even in the row where the input had blanks around
        // it.
        QCOMPARE(decodedField(m_server->requests().first().body, "m"), Phone);
    }
}

void TestSmsSender::kinds_data()
{
    QTest::addColumn<SmsKind>("kind");
    QTest::addColumn<SysconfigKeys::Key>("sendKey");
    QTest::addColumn<SysconfigKeys::Key>("modeKey");
    QTest::addColumn<SysconfigKeys::Key>("infoKey");
    QTest::addColumn<QString>("message");  // for template "@:-:&:#" and amount 5

    QTest::newRow("sale: balance") << SmsKind::Sale << SMS::SpendingSend << SMS::SpendingMode
                                   << SMS::SpendingInfo << u"1001:张三:5:71.7"_s;
    // For count consumption # is the remaining count (4), not the balance. This kind uses the
    // spending switch and mode but its own template key.
    QTest::newRow("count consumption: remaining counts")
        << SmsKind::CountConsumption << SMS::SpendingSend << SMS::SpendingMode
        << SMS::TimeSpendingInfo << u"1001:张三:5:4"_s;
    QTest::newRow("card issue: balance") << SmsKind::CardIssue << SMS::AddingSend << SMS::AddingMode
                                         << SMS::AddingInfo << u"1001:张三:5:71.7"_s;
    QTest::newRow("deposit: balance") << SmsKind::Deposit << SMS::PrepaidSend << SMS::PrepaidMode
                                      << SMS::PrepaidInfo << u"1001:张三:5:71.7"_s;
}

void TestSmsSender::kinds()
{
    QFETCH(SmsKind, kind);
    QFETCH(SysconfigKeys::Key, sendKey);
    QFETCH(SysconfigKeys::Key, modeKey);
    QFETCH(SysconfigKeys::Key, infoKey);
    QFETCH(QString, message);

    // Every other kind's keys are set too: only this kind's may count.
    for (const SysconfigKeys::Key key : {SMS::SpendingInfo, SMS::AddingInfo, SMS::PrepaidInfo}) {
        m_home->setConfig(key, u"wrong template"_s);
    }
    // The switch and mode are set on this kind's keys, and mode 1 sends without asking.
    m_home->setConfig(sendKey, u"1"_s);
    m_home->setConfig(modeKey, u"1"_s);

    // The count template is only ever written by hand: without it, no message.
    if (kind == SmsKind::CountConsumption) {
        // TimeSpendingInfo is still unset, and the spending template set above is not used in its
        // place, so send() returns null.
        QVERIFY(!sendAndWait(kind, values(u"5"_s)));
        QCOMPARE(m_server->requests().size(), 0);
    }
    m_home->setConfig(infoKey, u"@:-:&:#"_s);
    const auto outcome = sendAndWait(kind, values(u"5"_s));
    QVERIFY(outcome && outcome->ok());
    QCOMPARE(outcome->value().text, message);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(decodedField(m_server->requests().first().body, "c"), message);
}

void TestSmsSender::requestAndLogLine()
{
    m_home->setConfig(SMS::SpendingSend, u"1"_s);
    m_home->setConfig(SMS::SpendingMode, u"1"_s);
    m_home->setConfig(SMS::SpendingInfo, u" 尊敬的-会员，您本次消费&元，余额#元。 "_s);
    // Account and key are trimmed, and the & in the key goes out as %26.
    m_home->setConfig(SMS::SMSA, u" shop01 "_s);
    m_home->setConfig(SMS::SMSP, u" k&y "_s);
    // The body order is ac, authkey, m, action, cgid, csid, then c.
    m_home->setConfig(SMS::CGID, u"52"_s);
    m_home->setConfig(SMS::CSID, u"7"_s);
    const QString logFolder = m_home->context().installation().logFolder();
    // With the log folder gone, the sender has to create it when it writes the first line.
    QVERIFY(QDir(logFolder).removeRecursively());

    // The sale has already moved the balance: the message shows the new one.
    QSqlQuery update(m_home->db());
    // 4340 fen becomes 43.4 in the message, which shows the balance is read here and not passed
    // in.
    QVERIFY(update.exec(u"UPDATE CustomerInfo SET Balance = 4340 WHERE CardsName1 = '1001'"_s));
    auto outcome = sendAndWait(SmsKind::Sale, values());
    QVERIFY(outcome && outcome->ok());
    QCOMPARE(outcome->value().reply, u"<xml result=\"1\"/>"_s);
    QCOMPARE(outcome->value().logError, QString());
    // The second line is stamped 65 seconds after the first and goes to the same daily file. Each
    // line is the time, four blanks, then the reply.
    m_home->clock().advanceSeconds(65);
    m_server->setReply("second reply");
    outcome = sendAndWait(SmsKind::Sale, values());
    QVERIFY(outcome && outcome->ok());

    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->requests().first().body,
             "ac=shop01&authkey=k%26y&m=13812345678&action=sendOnce&cgid=52&csid=7&c=" +
                 smsFormEncode(u"尊敬的张三会员，您本次消费28.3元，余额43.4元。"_s));

    QFile log(logFolder + u"/Log20140512.txt"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()),
             u"2014/05/12 09:30:00    返回值：<xml result=\"1\"/>\n"
             "2014/05/12 09:31:05    返回值：second reply\n"_s);
}

void TestSmsSender::failedRequestIsReportedAndNotLogged()
{
    m_home->setConfig(SMS::PrepaidSend, u"1"_s);
    m_home->setConfig(SMS::PrepaidMode, u"1"_s);
    m_home->setConfig(SMS::PrepaidInfo, u"余额#元"_s);
    m_server->setSilent();
    // A gateway with a 200 ms time-out replaces the configured one through the context, so the
    // silent server fails the send quickly.
    m_home->context().setSmsGateway(std::make_shared<HttpSmsGateway>(m_server->baseUrl(), 200));

    const auto outcome = sendAndWait(SmsKind::Deposit, values());
    QVERIFY(outcome);
    QVERIFY(outcome->isError());
    QCOMPARE(outcome->refusal().message, u"短信网关在0.2秒内没有回应"_s);
    QCOMPARE(m_server->requests().size(), 1);
    // A failed request writes no log line; here not even the daily file appears.
    QVERIFY(!QFile::exists(m_home->context().installation().logFolder() + u"/Log20140512.txt"_s));
}

void TestSmsSender::logThatCannotBeWrittenIsReported()
{
    m_home->setConfig(SMS::AddingSend, u"1"_s);
    m_home->setConfig(SMS::AddingMode, u"1"_s);
    m_home->setConfig(SMS::AddingInfo, u"欢迎-"_s);
    // A file where the Log folder should be.
    const QString logFolder = m_home->context().installation().logFolder();
    QVERIFY(QDir(logFolder).removeRecursively());
    // A plain file at the folder's path makes creating the log folder fail.
    QFile blocker(logFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QObject owner;
    // This calls send() directly rather than sendAndWait, so the SmsSending stays reachable for
    // notice().
    SmsSending* sending = SmsSender(m_home->context()).send(SmsKind::CardIssue, values(), &owner);
    QVERIFY(sending != nullptr);
    QSignalSpy finished(sending, &SmsSending::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    // The message went: that is what counts, the missing line is told.
    QVERIFY(sending->result().ok());
    QVERIFY(!sending->result()->logError.isEmpty());
    // notice() tells the operator that the message went but its log line was not written.
    QVERIFY2(sending->notice().startsWith(u"短信已发送，但"_s), qPrintable(sending->notice()));
    QCOMPARE(m_server->requests().size(), 1);
}

QTEST_MAIN(TestSmsSender)
#include "tst_sms_sender.moc"
