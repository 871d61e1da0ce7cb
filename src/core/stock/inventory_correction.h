#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// The administrator's hand correction of a stock level, the one change of
// stock outside the document audits. It writes no record of its own.
class InventoryCorrection {
public:
    InventoryCorrection(QSqlDatabase db, QString loginUser);

    // Only the user named exactly "admin" may correct.
    bool allowed() const;
    Result<> checkAllowed() const;
    // The input box's prompt for one product.
    Result<QString> prompt(const QString& proCode) const;
    // `answer` as typed: a whole number, negative ones included. An empty
    // answer is a refusal without message (nothing happens). The value is
    // "修改成功!".
    Result<QString> correct(const QString& proCode, const QString& answer);

private:
    QSqlDatabase m_db;
    QString m_loginUser;
};
