#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"

// What the register screen hands in: the texts as chosen and typed.
struct IncomeRecordRequest {
    QString item;     // an entry of the dictionary category "收支项目"
    QString type;     // "收入" or "支出"
    QString handler;  // a staff member in service
    QString amount;   // yuan, at most one decimal
    QDate date;
};

// "收支登记": one income or expense record under a dictionary item.
class IncomeRegisterService {
public:
    enum class Field { Item, Type, Handler, Amount, Date };

    IncomeRegisterService(QSqlDatabase db, QString operatorName);

    static QString incomeType() { return QStringLiteral("收入"); }
    static QString expenseType() { return QStringLiteral("支出"); }
    // In the order offered; the register starts on the expense.
    static QStringList types() { return {incomeType(), expenseType()}; }

    // The dictionary entries of "收支项目", in the order they were added.
    Result<QStringList> items() const;
    // The names of the staff in service, in the order they were added.
    Result<QStringList> handlers() const;

    // Checks everything, then writes the one row. A missing choice is
    // refused without a message, focused; an amount at or below 0.01 is
    // refused without a message too and the screen empties it.
    Result<> record(const IncomeRecordRequest& request);

    // True for the refusal after which the amount field is emptied.
    static bool emptiesAmount(const Refusal& refusal);

    static QString amountErrorMessage() { return QStringLiteral("金额输入错误!"); }
    static QString failedMessage() { return QStringLiteral("登记失败!"); }
    static QString noItemsMessage()
    {
        return QStringLiteral("对不起, 请先在数据字典管理中添加收支项目!");
    }
    static QString noHandlersMessage() { return QStringLiteral("对不起, 没有在职的员工!"); }

private:
    Result<QStringList> column(const QString& sql, const QString& value) const;

    QSqlDatabase m_db;
    QString m_operator;
};
