#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/export/grid_rows.h"

// The attendance history ("考勤明细").
class AttendanceDetailsQuery {
public:
    explicit AttendanceDetailsQuery(QSqlDatabase db);

    // Names of the staff in service, for the name list.
    Result<QStringList> staffNames() const;
    // Day rows with KPDate in [from, to]; with a name only that name's.
    // Fields SCode, SName, Shifts, GoWork, AfterWork, Status, KPDate.
    Result<GridRows> rows(const QDate& from, const QDate& to, const QString& name) const;

private:
    QSqlDatabase m_db;
};
