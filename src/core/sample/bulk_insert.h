#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>

#include "core/common/result.h"

// The row writing shared by the sample generators: prepared statements
// bound by position, and one message for a row the database refused.
namespace bulk_insert {

// Binds `values` to the placeholders in order and runs the statement.
bool run(QSqlQuery& query, std::initializer_list<QVariant> values);

// "示例数据写入 <table> 失败：<driver text>".
Refusal failed(const QString& table, const QSqlQuery& query);

}  // namespace bulk_insert
