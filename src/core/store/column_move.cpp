/*
 * Changes one integer column of the row matching a key by a relative amount, with any bound check
 * written into the UPDATE itself. add and take each build their statement from the constructor's
 * names, prepare it once through their own KeptQuery, and bind fresh values on every call. When
 * take changes no row, affected runs a separate lookup to decide between the caller's shortfall
 * refusal and NotFound.
 */
#include "core/store/column_move.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool isName(const QString& name)
{
    // Static, so the pattern is compiled once. The anchors require the whole name to be a plain
    // identifier, because the names are spliced into the SQL text rather than bound.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

ColumnMove::ColumnMove(QSqlDatabase db, QString table, QString column, QString keyColumn)
    : m_db(std::move(db)),
      m_table(std::move(table)),
      m_column(std::move(column)),
      m_keyColumn(std::move(keyColumn))
{
    Q_ASSERT(isName(m_table) && isName(m_column) && isName(m_keyColumn));
}

Result<> ColumnMove::add(const QVariant& key, qint64 amount) const
{
    QString error;
    QSqlQuery* query =
        m_add.on(m_db,
                 QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3 = ?")
                     .arg(m_table, m_column, m_keyColumn),
                 &error);
    if (query == nullptr) {
        return Refusal::error(error);
    }
    query->addBindValue(amount);
    query->addBindValue(key);
    if (!query->exec()) {
        return Refusal::error(query->lastError().text());
    }
    if (query->numRowsAffected() == 0) {
        return Refusal::notFound();
    }
    return {};
}

Result<> ColumnMove::take(const QVariant& key, qint64 amount, Refusal shortfall) const
{
    if (amount < 0) {
        return Refusal::error(
            QStringLiteral("%1.%2 的扣减数 %3 为负数").arg(m_table, m_column).arg(amount));
    }
    QString error;
    QSqlQuery* query =
        m_take.on(m_db,
                  QStringLiteral("UPDATE %1 SET %2 = %2 - ? WHERE %3 = ? AND %2 >= ?")
                      .arg(m_table, m_column, m_keyColumn),
                  &error);
    if (query == nullptr) {
        return Refusal::error(error);
    }
    query->addBindValue(amount);
    query->addBindValue(key);
    // The amount is bound twice, once for the subtraction and once for the guard. With 30 stored,
    // taking 50 matches no row and nothing is written.
    query->addBindValue(amount);
    if (!query->exec()) {
        return Refusal::error(query->lastError().text());
    }
    return affected(key, query->numRowsAffected(), std::move(shortfall));
}

Result<> ColumnMove::affected(const QVariant& key, int rows, Refusal shortfall) const
{
    if (rows > 0) {
        return {};
    }
    // No row moved: tell a missing row from a guard that said no.
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn));
    query.addBindValue(key);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return query.next() ? Result<>(std::move(shortfall)) : Result<>(Refusal::notFound());
}
