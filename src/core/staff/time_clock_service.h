#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/export/grid_rows.h"

// A shift as the attendance settings keep it.
struct ShiftRule {
    QString name;
    QTime start;
    QTime end;
    Decimal penalty;  // yuan
};

// The employee the time clock shows.
struct ClockStaff {
    QString number;  // StaffID
    QString name;
    QString department;
    QString duty;
    QString status;  // 在职 / 离职
};

// What clocking this employee at a moment would do, read before anything is
// written so the screen can ask about leaving early.
struct ClockPlan {
    enum class Kind { In, Out };
    Kind kind = Kind::In;
    bool late = false;         // clock-in after the shift's start
    bool leavesEarly = false;  // clock-out before the open row's end
};

struct ClockRequest {
    QString number;
    QString shiftName;        // the shift chosen on the time clock
    QDateTime moment;         // one moment for the serial, the times and the dates
    bool leaveEarly = false;  // the operator said Yes to leaving early
};

struct ClockOutcome {
    ClockPlan::Kind kind = ClockPlan::Kind::In;
    QString serial;  // SNOCODE
    QString status;  // the day row's note
    QList<Decimal> fines;
};

// The time clock: clock-ins open a row in AttendanceDetailsTemp and a day
// row in AttendanceDetails; the next clocking of that number closes both.
// Shifts are judged by moments, so a night shift that ends the next morning
// and a row left open over days are judged by their own start and end.
class TimeClockService {
public:
    enum class Field { Number, Shift };

    TimeClockService(QSqlDatabase db, QString operatorName);

    // AttendanceSet in table order.
    Result<QList<ShiftRule>> shifts() const;
    // The employee with that number, the one in service first.
    // NotFound: "该员工编号不存在!".
    Result<ClockStaff> staff(const QString& number) const;

    // The checks before the question: a shift exists, the employee exists
    // and is in service.
    Result<ClockStaff> check(const QString& number) const;
    Result<ClockPlan> plan(const ClockRequest& request) const;
    // One transaction. An early clock-out without request.leaveEarly is
    // refused with no message and writes nothing.
    Result<ClockOutcome> clock(const ClockRequest& request) const;

    // The open rows: SCode, SName, Shifts, GoWork, AfterWork, Status.
    Result<GridRows> openRows() const;

    // The moments a clock-in at `at` gives for the shift.
    static QDateTime shiftStart(const QTime& start, const QTime& end, const QDateTime& at);
    static QDateTime shiftEnd(const QTime& start, const QTime& end, const QDateTime& shiftStart);

    static QString question();
    static QString questionTitle();
    static QString earlyQuestion();
    static QString earlyQuestionTitle();
    static QString lateNote();
    static QString earlyNote();

private:
    struct OpenRow;
    Result<ClockPlan> planIn(const ClockRequest& request, const ShiftRule& shift) const;
    QSqlDatabase m_db;
    QString m_operator;
};
