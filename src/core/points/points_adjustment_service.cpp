/*
 * Validates a member number and a typed points figure, then overwrites that member's Points1 with
 * the figure. check() applies the input rules and returns the parsed value. adjust() runs check()
 * again, opens a Transaction, runs one UPDATE keyed on CardsName1 and commits only when exactly
 * one row changed. The static builders supply the question and result texts the screen shows
 * around these two calls.
 */
#include "core/points/points_adjustment_service.h"

#include <QSqlQuery>

#include "core/store/database.h"

PointsAdjustmentService::PointsAdjustmentService(QSqlDatabase db) : m_db(std::move(db)) {}

QString PointsAdjustmentService::confirmQuestion(const QString& number)
{
    return QStringLiteral("您正在修改会员 ''%1'' 的积分数，是否继续?").arg(number);
}

QString PointsAdjustmentService::successMessage(const QString& number)
{
    return QStringLiteral("恭喜您, 会员 ''%1'' 积分修改成功!").arg(number);
}

QString PointsAdjustmentService::failureMessage(const QString& number)
{
    return QStringLiteral("对不起, 会员 ''%1'' 积分修改失败!").arg(number);
}

Result<qint64> PointsAdjustmentService::check(const QString& number,
                                              const QString& pointsText) const
{
    // The member check comes first, so an empty number is refused with its message even when the
    // points text is also bad.
    if (number.isEmpty()) {
        return Refusal::refused(noMemberMessage(), Field::Number);
    }
    const QString text = pointsText.trimmed();
    // At most twelve digits keeps the value below 10^12, well inside qint64, so toLongLong cannot
    // overflow. "0" passes and clears the points; " 0500 " trims to "0500" and yields 500.
    if (text.isEmpty() || text.size() > PointsLength) {
        return Refusal::refused(QString(), Field::Points);
    }
    // Only ASCII digits pass, so a sign, decimal point or inner space is refused.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return Refusal::refused(QString(), Field::Points);
        }
    }
    return text.toLongLong();
}

Result<qint64> PointsAdjustmentService::adjust(const QString& number, const QString& pointsText)
{
    const Result<qint64> points = check(number, pointsText);
    if (!points) {
        return points;
    }
    // One refusal, with the longer timeout, is built up front and returned by every failure path
    // below.
    Refusal failed = Refusal::error(failureMessage(number));
    failed.timeoutMs = FailureTimeoutMs;
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE CustomerInfo SET Points1 = ? WHERE CardsName1 = ?"));
    query.addBindValue(*points);
    query.addBindValue(number);
    // No row: the member was cancelled or renumbered since the query.
    if (!query.exec() || query.numRowsAffected() != 1 || !transaction.commit()) {
        return failed;
    }
    return points;
}
