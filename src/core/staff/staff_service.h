#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/common/result.h"
#include "core/export/grid_rows.h"

// The entry form "员工信息" as typed.
struct StaffForm {
    QString number;      // StaffID
    QString name;        // StaffName
    QString department;  // DeptName
    QString duty;        // Duties
    QString sex = QStringLiteral("男");
    QDate birthDate;
    QString uid;  // document number, the key of the row
    QString phone;
    QString address;
    QString salary;  // yuan as typed; as stored when loaded
    QDate inductionDate;
    QString notes;   // whole, however long re-hiring has made it
    QString status;  // loaded only
};

// The register of employees (StaffInfo): adding and editing through the
// entry form, deleting those who have left, leaving and re-hiring. A number
// is held by at most one employee in service, so the time clock always
// finds the right one.
class StaffService {
public:
    enum class Field { Number, Name, Department, Duty, Uid, Salary, Phone, Address, Notes, Date };

    static constexpr int NumberLength = 18;
    static constexpr int NameLength = 10;
    static constexpr int UidLength = 18;
    static constexpr int PhoneLength = 18;
    static constexpr int AddressLength = 250;
    static constexpr int SalaryLength = 10;
    static constexpr int NotesLength = 250;

    explicit StaffService(QSqlDatabase db);

    // Every row in table order, the fields named after the columns
    // (Salary in fen).
    Result<GridRows> all() const;
    Result<StaffForm> byUid(const QString& uid) const;
    // The data dictionary entries of "部门设置" and "职务设置".
    Result<QStringList> departments() const;
    Result<QStringList> duties() const;

    // The checks in the form's order, then one write. A salary below 1 is
    // refused without a message (the form empties the field).
    Result<> add(const StaffForm& form) const;
    Result<> edit(const QString& uid, const StaffForm& form) const;
    Result<> remove(const QString& uid) const;
    // Date texts as typed: 10 characters, a real date with "/", "-" or "."
    // between its parts.
    Result<> leave(const QString& uid, const QString& date) const;
    // The status checks alone, before the date is asked for.
    Result<> canLeave(const QString& uid) const;
    Result<> canRehire(const QString& uid) const;
    Result<> rehire(const QString& uid, const QString& date) const;

    // Number fields keep no spaces and capital letters, as the clock's.
    static QString normalizedNumber(const QString& typed);
    static bool isDateText(const QString& text);

    static QString leaveTitle();
    static QString leavePrompt();
    static QString rehireTitle();
    static QString rehirePrompt();
    static QString removedMessage();
    static QString leftMessage();
    static QString rehiredMessage();

private:
    Result<> checkForm(const StaffForm& form) const;
    // The checked form's salary as stored (fen); adding and editing share it.
    Result<QVariant> checkedSalary(const StaffForm& form) const;
    Result<> numberFree(const QString& number, const QString& exceptUid) const;
    Result<QStringList> dictionary(const QString& category) const;

    QSqlDatabase m_db;
};
