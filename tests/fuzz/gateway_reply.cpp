// What the text-message gateway answers, any bytes: the balance screen reads
// the remaining count and the result code out of it, and a sent message's
// reply goes into the day's log as received.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/messaging/sms_balance_reply.h"
#include "core/messaging/sms_log.h"
#include "core/messaging/sms_request.h"
#include "core/messaging/sms_sending.h"
#include "fuzz_support.h"

namespace {

// The caption every remain label must start with; the pattern below repeats it before the count
// and the closing unit.
const QString RemainCaption = QStringLiteral("剩余信息量：");

// Only '0' to '9' count, so full-width or other digits give false.
bool hasAsciiDigit(const QString& text)
{
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            return true;
        }
    }
    return false;
}

void checkBalance(const QString& reply)
{
    const SmsBalanceReply balance = SmsBalanceReply::parse(reply);
    if (balance.remainLabel) {
        FUZZ_CHECK(reply.contains(QStringLiteral("remain=\"")));
        // A remain label appears only when the reply holds remain=" somewhere.
        FUZZ_CHECK(balance.remainLabel->startsWith(RemainCaption));
        if (!balance.remainUnreadable) {
            static const QRegularExpression count(QStringLiteral("\\A剩余信息量：(.*) 条\\z"));
            const QRegularExpressionMatch match = count.match(*balance.remainLabel);
            FUZZ_CHECK(match.hasMatch());
            const std::optional<Decimal> messages = Decimal::parse(match.captured(1));
            FUZZ_CHECK(messages && !messages->isNegative());
            // Printing the count gives back the captured text exactly, so a label never shows
            // extra zeros, a sign or a rounded number.
            FUZZ_CHECK_EQUAL(messages->toString(), match.captured(1));
        }
    } else {
        // Unreadable is set only alongside a label.
        FUZZ_CHECK(!balance.remainUnreadable);
    }
    if (balance.message) {
        // A message comes only from a reply holding at least one ASCII digit, and it is never
        // empty.
        FUZZ_CHECK(hasAsciiDigit(reply));
        FUZZ_CHECK(!balance.message->isEmpty());
    }
}

void checkLog(const QString& reply)
{
    // A fixed moment makes both the log file's name and the stamp on its line known in advance.
    const QDateTime at(QDate(2014, 5, 12), QTime(8, 30, 0));
    const FixedClock clock(at);
    const QString folder = FuzzSupport::scratchFolder() + QStringLiteral("/Log");
    SmsLog log(folder);
    // The scratch folder lasts the whole run, so the day's log is cleared to hold only this
    // input's line.
    QFile::remove(log.filePath(at.date()));

    auto* request = new SmsRequest;
    SmsSending sending(request, QStringLiteral("尊敬的会员"), folder, clock, nullptr);
    request->finish(reply);
    FUZZ_CHECK(sending.isFinished());
    const Result<SmsDelivery> delivery = sending.result();
    FUZZ_CHECK(delivery.ok());
    FUZZ_CHECK_EQUAL(delivery.value().reply, reply);
    // Any reply, even empty or malformed, counts as delivered, with no log error and no notice.
    FUZZ_CHECK(delivery.value().logError.isEmpty());
    FUZZ_CHECK(sending.notice().isEmpty());

    QFile file(log.filePath(at.date()));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    // The line is the stamp, four blanks, the caption and the reply verbatim, ended by a newline,
    // in UTF-8.
    FUZZ_CHECK_EQUAL(file.readAll(),
                     (QStringLiteral("2014/05/12 08:30:00    返回值：") + reply + u'\n').toUtf8());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The gateway's bytes as the HTTP gateway hands them on.
    const QString reply = QString::fromUtf8(FuzzSupport::bytes(data, size));
    checkBalance(reply);
    checkLog(reply);
    return 0;
}
