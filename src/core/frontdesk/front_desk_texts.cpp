/*
 * Builds the front desk status lines for a finished sale or count consumption. Each line is the
 * date-and-time text, ten spaces, and a message that names the member, or the walk-in customer
 * when `member` is false.
 */
#include "core/frontdesk/front_desk_texts.h"

#include "core/common/date_texts.h"

namespace FrontDeskTexts {

namespace {

QString line(const QDateTime& at, const QString& what)
{
    return DateTexts::dateTimeText(at) + QString(10, u' ') + what;
}

}  // namespace

QString saleLine(const QDateTime& at, const QString& memberName, bool member, const QString& paid)
{
    if (member) {
        return line(at, QStringLiteral("消费成功! 会员 ''") + memberName +
                            QStringLiteral("'' 消费了 ") + paid + QStringLiteral(" 元."));
    }
    return line(at, QStringLiteral("消费成功! 该顾客消费了 ") + paid + QStringLiteral(" 元."));
}

QString countLine(const QDateTime& at, const QString& memberName, bool member, qint64 uses)
{
    // The count is written as a plain integer, so 3 uses reads "消费了 3 次."; saleLine instead takes
    // the paid amount already as text.
    const QString count = QString::number(uses);
    if (member) {
        return line(at, QStringLiteral("消费成功! 会员 ''") + memberName +
                            QStringLiteral("'' 消费了 ") + count + QStringLiteral(" 次."));
    }
    return line(at, QStringLiteral("消费成功! 该顾客消费了 ") + count + QStringLiteral(" 次."));
}

}  // namespace FrontDeskTexts
