#include "core/messaging/sms_balance_reply.h"

#include <QRegularExpression>

#include "core/common/decimal.h"

namespace {

const QString RemainCaption = QStringLiteral("剩余信息量：");
const QString UnknownCodeMessage = QStringLiteral("对不起，未知错误码!");

// remain="123.45" counts money: its first five characters from the first
// digit, times ten, are the messages left (123.4 -> 1234). Anything else in
// those five characters is not a count.
std::optional<QString> remainCount(const QString& remainMatch)
{
    // Searches the whole matched text, remain=" included, so the five characters start at the
    // value's first digit; with remain="123.45" that is "123.4". A match shorter than five
    // characters from its first digit gives no count.
    static const QRegularExpression firstFive(QStringLiteral("\\d.{4}"));
    const QRegularExpressionMatch five = firstFive.match(remainMatch);
    if (!five.hasMatch()) {
        return std::nullopt;
    }
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d*)?$"));
    QString digits = five.captured(0);
    // Letters, a second point or the closing quote within the five characters make it unreadable.
    if (!number.match(digits).hasMatch()) {
        return std::nullopt;
    }
    // A value such as "1234.5" gives "1234." here; the point is dropped, leaving 1234, which
    // becomes 12340.
    if (digits.endsWith(QLatin1Char('.'))) {
        digits.chop(1);
    }
    const std::optional<Decimal> value = Decimal::parse(digits);
    if (!value) {
        return std::nullopt;
    }
    return (*value * Decimal::fromInt(10)).toString();
}

}  // namespace

// Turns the gateway's getBalance reply text into label and message texts. The remain attribute,
// when present, gives the messages left or an unreadable notice; the first integer of the result
// attribute, or of the whole reply when it has none, selects the result message.
SmsBalanceReply SmsBalanceReply::parse(const QString& reply)
{
    SmsBalanceReply result;

    // Lazy, so the value stops at its first closing quote; no remain attribute leaves remainLabel
    // unset.
    static const QRegularExpression remainPattern(QStringLiteral("remain=\"(.*?)\""));
    const QRegularExpressionMatch remain = remainPattern.match(reply);
    if (remain.hasMatch()) {
        if (const std::optional<QString> count = remainCount(remain.captured(0))) {
            result.remainLabel = RemainCaption + *count + QStringLiteral(" 条");
        } else {
            result.remainUnreadable = true;
            result.remainLabel =
                RemainCaption + QStringLiteral("无法识别（网关返回 %1）").arg(remain.captured(1));
        }
    }

    static const QRegularExpression resultPattern(QStringLiteral("result=\".+\""));
    const QRegularExpressionMatch resultMatch = resultPattern.match(reply);
    // Without a result attribute the first integer anywhere is read: a reply holding only
    // remain="123.45" gives 123 and so the unknown code message.
    const QString searched = resultMatch.hasMatch() ? resultMatch.captured(0) : reply;
    static const QRegularExpression integerPattern(QStringLiteral("-?\\d+"));
    const QRegularExpressionMatch integer = integerPattern.match(searched);
    if (integer.hasMatch()) {
        bool ok = false;
        // toLongLong fails on digits beyond the qint64 range.
        const qint64 code = integer.captured(0).toLongLong(&ok);
        // Too many digits for a number is no code we know either.
        result.message = ok ? resultMessage(code) : UnknownCodeMessage;
    }
    return result;
}

QString SmsBalanceReply::resultMessage(qint64 code)
{
    // Codes 1 down to -11 have their own texts; anything else falls to the unknown code message.
    switch (code) {
        case 1:
            return QStringLiteral("认证成功！");
        case 0:
            return QStringLiteral("帐户格式不正确！");
        case -1:
            return QStringLiteral("服务器拒绝(速度过快、限时或绑定IP不对等)！");
        case -2:
            return QStringLiteral("密钥不正确！");
        case -3:
            return QStringLiteral("密钥已锁定！");
        case -4:
            return QStringLiteral("参数不正确！");
        case -5:
            return QStringLiteral("无此帐户！");
        case -6:
            return QStringLiteral("帐户已锁定或已过期！");
        case -7:
            return QStringLiteral("帐户未开启接口发送！");
        case -8:
            return QStringLiteral("不可使用该通道组！");
        case -9:
            return QStringLiteral("帐户余额不足!");
        case -10:
            return QStringLiteral("内部错误！");
        case -11:
            return QStringLiteral("扣费失败！");
        default:
            return UnknownCodeMessage;
    }
}
