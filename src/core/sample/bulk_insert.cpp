/*
 * Shared row-writing helpers for the sample generators: they bind values by position to a prepared
 * statement and execute it, and they turn a refused row into an error naming the table and the
 * driver's text.
 */
#include "core/sample/bulk_insert.h"

#include <QSqlError>

#include "core/store/database.h"

namespace bulk_insert {

bool run(QSqlQuery& query, std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant& value : values) {
        query.bindValue(i++, value);
    }
    return query.exec();
}

Refusal failed(const QString& table, const QSqlQuery& query)
{
    return Refusal::error(
        QStringLiteral("示例数据写入 %1 失败：%2").arg(table, query.lastError().text()));
}

}  // namespace bulk_insert
