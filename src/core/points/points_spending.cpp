/*
 * Cleans up a typed member number and builds the refusal shown when spending points fails. The
 * header's member() template looks up a number already cleaned by memberNumber(), and failed()
 * gives the message for whatever step went wrong afterwards.
 */
#include "core/points/points_spending.h"

namespace PointsSpending {

namespace {
constexpr int FailureTimeoutMs = 10000;
}

QString memberNumber(const QString& typed)
{
    // Only the plain space is removed, and only ASCII a to z are raised. Tabs, full-width
    // characters and other letters stay as typed, so "ab 12" becomes "AB12".
    QString number = typed;
    number.remove(QLatin1Char(' '));
    for (QChar& c : number) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return number;
}

Refusal failed(const QString& number, const QString& what, const QString& detail)
{
    Refusal refusal = Refusal::error(QStringLiteral("对不起, 会员 ''") + number +
                                     QStringLiteral("'' 的积分") + what + QStringLiteral("失败!"));
    // With an empty detail the message stays on one line.
    if (!detail.isEmpty()) {
        refusal.message += QStringLiteral("\n") + detail;
    }
    refusal.timeoutMs = FailureTimeoutMs;
    return refusal;
}

}  // namespace PointsSpending
