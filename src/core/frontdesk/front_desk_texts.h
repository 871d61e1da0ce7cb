#pragma once

#include <QDateTime>
#include <QString>

// The lines of the front desk's status list (" 状态返回 "), newest first:
// the date-and-time text, ten spaces, then what happened.
namespace FrontDeskTexts {
// "消费成功! 会员 ''NAME'' 消费了 PAID 元." / "消费成功! 该顾客消费了 PAID 元."
QString saleLine(const QDateTime& at, const QString& memberName, bool member, const QString& paid);
// "消费成功! 会员 ''NAME'' 消费了 N 次." / "消费成功! 该顾客消费了 N 次."
QString countLine(const QDateTime& at, const QString& memberName, bool member, qint64 uses);
}  // namespace FrontDeskTexts
