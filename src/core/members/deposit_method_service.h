#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_rows.h"

// One row of the bonus table: deposit at least `threshold` yuan and get
// `bonus` yuan for every full threshold. Both are whole yuan.
struct DepositMethod {
    qint64 threshold = 0;  // Moneys
    qint64 bonus = 0;      // Account
};

// The deposit methods ("会员存款方式").
class DepositMethodService {
public:
    // The entry panel's two fields.
    enum class Field { Amount, Bonus };

    static constexpr int FieldLength = 9;

    explicit DepositMethodService(QSqlDatabase db);

    // Largest threshold first: the order the bonus rule reads them in.
    Result<QList<DepositMethod>> methods() const;

    // The entry panel's texts, checked in the screen's order.
    Result<> add(const QString& amount, const QString& bonus) const;
    // The method of this threshold; NotFound when there is none.
    Result<> remove(qint64 threshold) const;

    static QString removeQuestion();
    static QString removeQuestionTitle();

    // "存款金额" and "赠送金额" in yuan, smallest threshold first.
    static GridColumns columns();
    Result<GridRows> rows() const;

private:
    QSqlDatabase m_db;
};
