/*
 * Keeps the deposit bonus table DepositMethod, a threshold in Moneys and a bonus in Account, both
 * stored through Money in fen and handed out as whole yuan. add() checks the panel's two texts and
 * then, inside a transaction, refuses a threshold already present before inserting; remove()
 * deletes by threshold and answers NotFound when no row went. methods() lists the largest
 * threshold first for the bonus rule, rows() the smallest first for the grid. Store failures carry
 * the database's error text below the user message.
 */
#include "core/members/deposit_method_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = DepositMethodService::Field;

const QString NoAmount = QStringLiteral("对不起, 请输入存款金额.");
const QString NoBonus = QStringLiteral("对不起, 请输入赠送金额.");
const QString InputError = QStringLiteral("对不起, 输入错误.");
const QString AmountTaken = QStringLiteral("对不起, 已存在该金额优惠方式.");
const QString AddFailed = QStringLiteral("对不起, 添加失败.");
const QString RemoveFailed = QStringLiteral("对不起, 删除失败.");

// The user message and the driver's error text, on separate lines.
Refusal storeError(const QString& message, const QSqlQuery& query)
{
    return Refusal::error(message + QStringLiteral("\n") + query.lastError().text());
}

// The panel takes digits only, at most nine of them.
std::optional<qint64> wholeYuan(const QString& text)
{
    // Empty text or more than nine characters gives nullopt; nine digits keep toLongLong far
    // inside qint64.
    if (text.isEmpty() || text.size() > DepositMethodService::FieldLength) {
        return std::nullopt;
    }
    // Only ASCII digits pass: a sign, a blank or a decimal point each gives nullopt, so "12a" and
    // "-5" are refused.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return text.toLongLong();
}

}  // namespace

DepositMethodService::DepositMethodService(QSqlDatabase db) : m_db(std::move(db)) {}

QString DepositMethodService::removeQuestion()
{
    return QStringLiteral("您正在删除一条会员存款方式，是否继续?");
}

QString DepositMethodService::removeQuestionTitle()
{
    return QStringLiteral("删除确认");
}

Result<QList<DepositMethod>> DepositMethodService::methods() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT Moneys, Account FROM DepositMethod ORDER BY Moneys DESC"))) {
        return storeError(QStringLiteral("对不起, 存款优惠方式读取失败."), query);
    }
    QList<DepositMethod> methods;
    while (query.next()) {
        // Whole yuan by the panel's filter; a stray fraction is cut as the
        // rule cuts the money received.
        methods.append({Money::fromColumn(query.value(0)).truncatedToInt(),
                        Money::fromColumn(query.value(1)).truncatedToInt()});
    }
    return methods;
}

Result<> DepositMethodService::add(const QString& amountText, const QString& bonusText) const
{
    const QString amount = amountText.trimmed();
    const QString bonus = bonusText.trimmed();
    // Empty amount is tested before empty bonus, so with both empty the amount field takes the
    // focus.
    if (amount.isEmpty() || amount == QLatin1String("0")) {
        return Refusal::refused(NoAmount, Field::Amount);
    }
    if (bonus.isEmpty()) {
        return Refusal::refused(NoBonus, Field::Bonus);
    }
    const std::optional<qint64> threshold = wholeYuan(amount);
    const std::optional<qint64> gift = wholeYuan(bonus);
    if (!threshold || !gift) {
        // When both texts fail, the focus goes to the amount field.
        return Refusal::refused(InputError, !threshold ? Field::Amount : Field::Bonus);
    }
    // "00" reads as 0 like "0": a threshold of 0 would divide by zero.
    if (*threshold == 0) {
        return Refusal::refused(NoAmount, Field::Amount);
    }
    // Both are stored in fen; a failing conversion is refused as an input error with no field
    // focused.
    const Result<qint64> thresholdFen = Money::toFen(Decimal::fromInt(*threshold));
    const Result<qint64> bonusFen = Money::toFen(Decimal::fromInt(*gift));
    if (!thresholdFen || !bonusFen) {
        return Refusal::refused(InputError);
    }
    // The duplicate check and the insert are committed together; any return before commit() leaves
    // both uncommitted.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM DepositMethod WHERE Moneys = ?"));
    query.addBindValue(*thresholdFen);
    if (!query.exec()) {
        return storeError(AddFailed, query);
    }
    if (query.next()) {
        return Refusal::refused(AmountTaken, Field::Amount);
    }
    // finish() drops the SELECT's result before the same query object is prepared for the insert.
    query.finish();
    query.prepare(QStringLiteral("INSERT INTO DepositMethod (Moneys, Account) VALUES (?, ?)"));
    query.addBindValue(*thresholdFen);
    query.addBindValue(*bonusFen);
    if (!query.exec()) {
        return storeError(AddFailed, query);
    }
    if (!transaction.commit()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

Result<> DepositMethodService::remove(qint64 threshold) const
{
    // The threshold is given in yuan and converted to fen the way add() stores it; a value that
    // cannot convert reads as not found.
    const Result<qint64> fen = Money::toFen(Decimal::fromInt(threshold));
    if (!fen) {
        return Refusal::notFound(RemoveFailed);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM DepositMethod WHERE Moneys = ?"));
    query.addBindValue(*fen);
    if (!query.exec()) {
        return storeError(RemoveFailed, query);
    }
    // Deleting nothing is reported as NotFound with the failure message, not as a store error.
    if (query.numRowsAffected() == 0) {
        return Refusal::notFound(RemoveFailed);
    }
    return {};
}

GridColumns DepositMethodService::columns()
{
    return {GridColumn::money(QStringLiteral("Moneys"), QStringLiteral("存款金额")),
            GridColumn::money(QStringLiteral("Account"), QStringLiteral("赠送金额"))};
}

Result<GridRows> DepositMethodService::rows() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Ascending here for the grid, the reverse of methods().
    if (!query.exec(QStringLiteral("SELECT Moneys, Account FROM DepositMethod ORDER BY Moneys"))) {
        return storeError(QStringLiteral("对不起, 存款优惠方式读取失败."), query);
    }
    return GridRows::fromQuery(query);
}
