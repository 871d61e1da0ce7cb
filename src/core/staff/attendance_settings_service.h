#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/common/result.h"
#include "core/export/grid_rows.h"

// A shift as typed on "考勤规则".
struct ShiftForm {
    QString name;
    QTime start = QTime(9, 0);
    QTime end = QTime(17, 0);
    QString penalty = QStringLiteral("0");  // yuan as typed
};

// The shifts of the time clock (AttendanceSet): listed, added, deleted;
// the last one stays.
class AttendanceSettingsService {
public:
    enum class Field { Name, Start, End, Penalty };

    static constexpr int PenaltyLength = 10;

    explicit AttendanceSettingsService(QSqlDatabase db);

    // StaffName, StartTime, EndTime, Penalties (fen), ID (rowid).
    Result<GridRows> shifts() const;
    // The data dictionary entries of "班次设置".
    Result<QStringList> shiftNames() const;

    Result<> add(const ShiftForm& form) const;
    // Refused for the last shift ("最后一条记录不允许删除!").
    Result<> remove(qint64 rowId) const;

private:
    QSqlDatabase m_db;
};
