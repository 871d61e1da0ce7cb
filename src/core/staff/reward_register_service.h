#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"

// An employee in service as the reward screen lists them.
struct StaffMember {
    QString id;    // StaffID
    QString name;  // StaffName
};

// One reward or punishment as typed on the entry screen.
struct RewardEntry {
    enum class Kind { Reward, Punish };

    QString staffId;
    QString staffName;
    Kind kind = Kind::Reward;
    QString amount;  // whole yuan as typed
    QString remark;
    QDate date;
};

// The register of bonuses and fines ("员工奖罚"): rows are added with the
// sign of their kind and removed one at a time by their row id, since the
// register has no key and identical rows do occur.
class RewardRegisterService {
public:
    enum class Field { StaffName, Amount, Remark, Date };

    static constexpr int AmountLength = 10;
    static constexpr int RemarkLength = 200;

    RewardRegisterService(QSqlDatabase db, QString operatorName);

    // Employees with Status "在职", in table order.
    Result<QList<StaffMember>> staffInService() const;

    // The checks in the screen's order, then one row. An amount below 1 is
    // refused without a message (the screen empties the field); so is an
    // empty one (the field only gets the focus).
    Result<> add(const RewardEntry& entry) const;

    // Deletes the one register row with that row id.
    Result<> remove(qint64 rowId) const;

    static QString kindText(RewardEntry::Kind kind);
    static QStringList kindTexts();
    static QString noStaffMessage();
    static QString deleteQuestion();
    static QString deleteTitle();

private:
    QSqlDatabase m_db;
    QString m_operator;
};
