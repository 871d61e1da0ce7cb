/*
 * Records clock-ins and clock-outs, one transaction each. A clock-in writes an open row to
 * AttendanceDetailsTemp and a day row to AttendanceDetails. The next clocking of the same number
 * closes them: it updates the day row and deletes the open row. check() and plan() read the same
 * facts that clock() reads again inside its transaction, so the screen can ask its questions
 * before anything is written. Lateness and early leaving are judged on whole-second moments from
 * shiftStart and shiftEnd. Each one inserts a negative penalty, stamped with the operator name
 * given at construction.
 */
#include "core/staff/time_clock_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/common/date_texts.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = TimeClockService::Field;

// Compared with StaffInfo.Status; staff() also binds it to sort an in-service row first.
const QString InService = QStringLiteral("在职");
const QString NoShift = QStringLiteral("请先在考勤设置中添加班次!");
const QString ShiftGone = QStringLiteral("该班次不存在, 请重新选择!");
const QString NoStaff = QStringLiteral("该员工编号不存在!");
const QString HasLeft = QStringLiteral("对不起,离职员工不允许打卡!");
const QString InFailed = QStringLiteral("上班打卡失败!");
const QString OutFailed = QStringLiteral("下班打卡失败!");
const QString LateNote = QStringLiteral("上班迟到;");
const QString EarlyNote = QStringLiteral("下班早退;");
const QString StampFormat = QStringLiteral("yyyyMMddHHmmss");

// Puts the database or transaction detail on a second line under the user-facing message, or shows
// the message alone when there is no detail.
Refusal failed(const QString& message, const QString& detail)
{
    return Refusal::error(detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
}

// The clock field shows whole seconds; so does the judgement.
QDateTime toSecond(const QDateTime& moment)
{
    // Milliseconds are dropped: a clock-in at 08:00:00.500 for an 08:00 shift becomes 08:00:00,
    // which is not after the start, so it is not late.
    QDateTime whole = moment;
    const QTime time = moment.time();
    whole.setTime(QTime(time.hour(), time.minute(), time.second()));
    return whole;
}

// Returns the first shift with that exact name. The pointer points into `shifts`, so callers keep
// that list alive while they use it.
const ShiftRule* findShift(const QList<ShiftRule>& shifts, const QString& name)
{
    for (const ShiftRule& shift : shifts) {
        if (shift.name == name) {
            return &shift;
        }
    }
    return nullptr;
}

}  // namespace

// The oldest open row of one number, with the moment its shift ends. clock-out and plan() compare
// that moment to decide whether the employee is leaving early.
struct TimeClockService::OpenRow {
    qint64 rowId = 0;
    QString serial;
    QString number;
    QString name;
    QString shift;
    QString goWork;
    QString status;
    QDateTime end;

    static Result<std::optional<OpenRow>> of(QSqlDatabase db, const QString& number)
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // If a number somehow has several open rows, the lowest rowid is the one closed first.
        query.prepare(QStringLiteral(
            "SELECT rowid, SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, Status, EndMoment "
            "FROM AttendanceDetailsTemp WHERE SCode = ? ORDER BY rowid LIMIT 1"));
        query.addBindValue(number);
        if (!query.exec()) {
            return Refusal::error(query.lastError().text());
        }
        // No open row means the next clocking is a clock-in.
        if (!query.next()) {
            return std::optional<OpenRow>();
        }
        OpenRow row;
        row.rowId = query.value(0).toLongLong();
        row.serial = query.value(1).toString();
        row.number = query.value(2).toString();
        row.name = query.value(3).toString();
        row.shift = query.value(4).toString();
        row.goWork = query.value(5).toString();
        row.status = query.value(7).toString();
        row.end = QDateTime::fromString(query.value(8).toString(), StampFormat);
        // EndMoment uses the same stamp format as the serial; an empty or unreadable value fails
        // here.
        if (!row.end.isValid()) {
            // A row opened before the end moment was kept: its end is the
            // stored end time after the clock-in moment.
            const QDateTime in = QDateTime::fromString(row.serial, StampFormat);
            const std::optional<QTime> end = DateTexts::parseTime(query.value(6).toString());
            if (in.isValid() && end) {
                row.end = QDateTime(in.date(), *end);
                // Example: clock-in at 23:00 with stored end 07:00 gives 07:00 on the same date,
                // which is not after the clock-in, so the end moves to 07:00 the next day.
                if (row.end <= in) {
                    row.end = row.end.addDays(1);
                }
            } else {
                // With no usable end time, the end is the clock-in moment itself, or a fixed early
                // moment if the serial is unreadable too. Any later clock-out then counts as not
                // early.
                row.end = in.isValid() ? in : QDateTime(QDate(2000, 1, 1), QTime(0, 0));
            }
        }
        return std::optional<OpenRow>(row);
    }
};

TimeClockService::TimeClockService(QSqlDatabase db, QString operatorName)
    : m_db(std::move(db)), m_operator(std::move(operatorName))
{
}

QString TimeClockService::question()
{
    return QStringLiteral("正在准备打卡, 是否继续?");
}
QString TimeClockService::questionTitle()
{
    return QStringLiteral("打卡确认");
}
QString TimeClockService::earlyQuestion()
{
    return QStringLiteral("当前为下班早退状态, 是否继续?");
}
QString TimeClockService::earlyQuestionTitle()
{
    return QStringLiteral("下班早退");
}
QString TimeClockService::lateNote()
{
    return LateNote;
}
QString TimeClockService::earlyNote()
{
    return EarlyNote;
}

// Example: a 22:00–06:00 shift. A clock-in at 02:30 gives a start at 22:00 the day before. A
// clock-in at 21:50 gives 22:00 the same day, so it is not late.
QDateTime TimeClockService::shiftStart(const QTime& start, const QTime& end, const QDateTime& at)
{
    QDate day = at.date();
    // Past midnight, before a night shift's end: the shift began yesterday.
    // A round-the-clock shift (end = start) begins on the clock-in's day, so
    // coming a minute early is not a day late.
    if (end < start && at.time() < end) {
        day = day.addDays(-1);
    }
    return QDateTime(day, start);
}

QDateTime TimeClockService::shiftEnd(const QTime& start, const QTime& end,
                                     const QDateTime& shiftStart)
{
    // end <= start means the shift crosses midnight: 22:00–06:00 from a 22:00 start ends at 06:00
    // the next day. An equal start and end makes a 24-hour shift.
    const QDateTime sameDay(shiftStart.date(), end);
    return end <= start ? sameDay.addDays(1) : sameDay;
}

Result<QList<ShiftRule>> TimeClockService::shifts() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT StaffName, StartTime, EndTime, Penalties FROM AttendanceSet ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<ShiftRule> shifts;
    while (query.next()) {
        ShiftRule shift;
        shift.name = query.value(0).toString();
        // A time that cannot be parsed becomes midnight rather than dropping the shift.
        shift.start = DateTexts::parseTime(query.value(1).toString()).value_or(QTime(0, 0));
        shift.end = DateTexts::parseTime(query.value(2).toString()).value_or(QTime(0, 0));
        // Money::fromColumn reads the stored amount into a Decimal; ShiftRule documents the
        // penalty in yuan.
        shift.penalty = Money::fromColumn(query.value(3));
        shifts.append(shift);
    }
    return shifts;
}

Result<ClockStaff> TimeClockService::staff(const QString& number) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT StaffID, StaffName, DeptName, Duties, Status FROM StaffInfo WHERE StaffID = ? "
        "ORDER BY CASE WHEN Status = ? THEN 0 ELSE 1 END, rowid LIMIT 1"));
    query.addBindValue(number);
    query.addBindValue(InService);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // An empty number is refused as not found even though the query ran. The refusal's focus
    // points the screen at the number field.
    if (number.isEmpty() || !query.next()) {
        Refusal refusal = Refusal::notFound(NoStaff);
        refusal.focus = static_cast<int>(Field::Number);
        return refusal;
    }
    return ClockStaff{query.value(0).toString(), query.value(1).toString(),
                      query.value(2).toString(), query.value(3).toString(),
                      query.value(4).toString()};
}

Result<ClockStaff> TimeClockService::check(const QString& number) const
{
    // The shifts are checked first, so with none configured, the employee is not even looked up.
    const Result<QList<ShiftRule>> all = shifts();
    if (!all) {
        return all.refusal();
    }
    if (all->isEmpty()) {
        return Refusal::refused(NoShift, Field::Shift);
    }
    Result<ClockStaff> found = staff(number);
    if (!found) {
        return found.refusal();
    }
    if (found->status != InService) {
        return Refusal::refused(HasLeft, Field::Number);
    }
    return found;
}

Result<ClockPlan> TimeClockService::planIn(const ClockRequest& request,
                                           const ShiftRule& shift) const
{
    const QDateTime at = toSecond(request.moment);
    ClockPlan plan;
    plan.kind = ClockPlan::Kind::In;
    // Strictly after the start: a clock-in at exactly the start second is on time.
    plan.late = at > shiftStart(shift.start, shift.end, at);
    return plan;
}

Result<ClockPlan> TimeClockService::plan(const ClockRequest& request) const
{
    const Result<ClockStaff> who = check(request.number);
    if (!who) {
        return who.refusal();
    }
    // Any open row makes this a clock-out, whatever shift was chosen on the screen.
    const Result<std::optional<OpenRow>> open = OpenRow::of(m_db, who->number);
    if (!open) {
        return open.refusal();
    }
    if (open->has_value()) {
        ClockPlan plan;
        plan.kind = ClockPlan::Kind::Out;
        // Uses the same strict comparison as clock(), so the question asked here matches what
        // clock() later decides.
        plan.leavesEarly = toSecond(request.moment) < (*open)->end;
        return plan;
    }
    const Result<QList<ShiftRule>> all = shifts();
    if (!all) {
        return all.refusal();
    }
    const ShiftRule* shift = findShift(*all, request.shiftName);
    if (shift == nullptr) {
        return Refusal::refused(ShiftGone, Field::Shift);
    }
    return planIn(request, *shift);
}

Result<ClockOutcome> TimeClockService::clock(const ClockRequest& request) const
{
    // One moment serves the serial, the time texts, the dates and the late or early judgement.
    const QDateTime at = toSecond(request.moment);
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(InFailed, transaction.errorString());
    }
    // The checks of check(), on the one read of the shifts.
    const Result<QList<ShiftRule>> all = shifts();
    if (!all) {
        return all.refusal();
    }
    if (all->isEmpty()) {
        return Refusal::refused(NoShift, Field::Shift);
    }
    const Result<ClockStaff> who = staff(request.number);
    if (!who) {
        return who.refusal();
    }
    if (who->status != InService) {
        return Refusal::refused(HasLeft, Field::Number);
    }
    const Result<std::optional<OpenRow>> open = OpenRow::of(m_db, who->number);
    if (!open) {
        return open.refusal();
    }
    const bool out = open->has_value();
    // The failure message follows the direction, so errors from the shared fine step read as a
    // clock-in or a clock-out failure.
    const QString failure = out ? OutFailed : InFailed;

    // Stores the penalty negated, in fen, with `status` as the reason and the clocking date as
    // AddDate. It adds the same negative yuan amount to outcome.fines. For example, a penalty of
    // 20 is stored as -20 yuan's fen and reported as -20.
    const auto fine = [&](const Decimal& penalty, const QString& status,
                          ClockOutcome& outcome) -> Result<> {
        const Decimal amount = -penalty;
        const Result<QVariant> fen = Money::toColumn(amount);
        if (!fen) {
            return failed(failure, fen.refusal().message);
        }
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral(
            "INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, Status, "
            "AddDate, Operator) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(who->number);
        insert.addBindValue(who->name);
        insert.addBindValue(QStringLiteral("处罚"));
        insert.addBindValue(*fen);
        insert.addBindValue(status);
        insert.addBindValue(DateTexts::dateText(at.date()));
        insert.addBindValue(m_operator);
        if (!insert.exec()) {
            return failed(failure, insert.lastError().text());
        }
        outcome.fines.append(amount);
        return Result<>::success();
    };

    ClockOutcome outcome;
    if (!out) {
        const ShiftRule* shift = findShift(*all, request.shiftName);
        if (shift == nullptr) {
            return Refusal::refused(ShiftGone, Field::Shift);
        }
        const QDateTime start = shiftStart(shift->start, shift->end, at);
        const QDateTime end = shiftEnd(shift->start, shift->end, start);
        outcome.kind = ClockPlan::Kind::In;
        // The serial is the whole-second timestamp. OpenRow::of reads it back with StampFormat to
        // rebuild the end moment and the day row's date.
        outcome.serial = DateTexts::timeStamp(at);
        outcome.status = at > start ? LateNote : QString();
        if (at > start) {
            if (Result<> fined = fine(shift->penalty, QStringLiteral("上班迟到"), outcome);
                !fined) {
                return fined.refusal();
            }
        }
        QSqlQuery temp(m_db);
        temp.prepare(QStringLiteral(
            "INSERT INTO AttendanceDetailsTemp (SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, "
            "Status, EndMoment) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        temp.addBindValue(outcome.serial);
        temp.addBindValue(who->number);
        temp.addBindValue(who->name);
        temp.addBindValue(shift->name);
        temp.addBindValue(DateTexts::timeText(at.time()));
        // AfterWork in the open row holds the shift's end time, not a clock-out. The EndMoment
        // bound next is the full end moment that clock-out compares against.
        temp.addBindValue(DateTexts::timeText(shift->end));
        temp.addBindValue(outcome.status);
        temp.addBindValue(end.toString(StampFormat));
        if (!temp.exec()) {
            return failed(failure, temp.lastError().text());
        }
        QSqlQuery day(m_db);
        day.prepare(QStringLiteral(
            "INSERT INTO AttendanceDetails (SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, "
            "Status, KPDate) VALUES (?, ?, ?, ?, ?, NULL, ?, ?)"));
        day.addBindValue(outcome.serial);
        day.addBindValue(who->number);
        day.addBindValue(who->name);
        day.addBindValue(shift->name);
        day.addBindValue(DateTexts::timeText(at.time()));
        day.addBindValue(outcome.status);
        day.addBindValue(DateTexts::dateText(at.date()));
        if (!day.exec()) {
            return failed(failure, day.lastError().text());
        }
    } else {
        const OpenRow& row = **open;
        const bool early = at < row.end;
        // This refusal comes before any fine or update, so an early clock-out the operator did not
        // confirm writes nothing.
        if (early && !request.leaveEarly) {
            return Refusal::refused(QString());
        }
        outcome.kind = ClockPlan::Kind::Out;
        outcome.serial = row.serial;
        // The clock-in's note is kept and the early note appended, so a late arrival that leaves
        // early carries both.
        outcome.status = row.status + (early ? EarlyNote : QString());
        if (early) {
            // The shift the row was opened under sets the fine; the chosen
            // one only when that shift has been deleted since.
            const ShiftRule* shift = findShift(*all, row.shift);
            if (shift == nullptr) {
                shift = findShift(*all, request.shiftName);
            }
            if (shift == nullptr) {
                return Refusal::refused(ShiftGone, Field::Shift);
            }
            if (Result<> fined = fine(shift->penalty, QStringLiteral("下班早退"), outcome);
                !fined) {
                return fined.refusal();
            }
        }
        QSqlQuery day(m_db);
        day.prepare(
            QStringLiteral("UPDATE AttendanceDetails SET AfterWork = ?, Status = ? WHERE SNOCODE = "
                           "? AND SCode = ?"));
        day.addBindValue(DateTexts::timeText(at.time()));
        day.addBindValue(outcome.status);
        day.addBindValue(row.serial);
        day.addBindValue(row.number);
        if (!day.exec()) {
            return failed(failure, day.lastError().text());
        }
        // KPDate is taken from the serial's date, or from today if the serial cannot be read.
        if (day.numRowsAffected() == 0) {
            // The day rows were cleared while this one was open: write it
            // again from the open row.
            const QDateTime in = QDateTime::fromString(row.serial, StampFormat);
            QSqlQuery again(m_db);
            again.prepare(QStringLiteral(
                "INSERT INTO AttendanceDetails (SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, "
                "Status, KPDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            again.addBindValue(row.serial);
            again.addBindValue(row.number);
            again.addBindValue(row.name);
            again.addBindValue(row.shift);
            again.addBindValue(row.goWork);
            again.addBindValue(DateTexts::timeText(at.time()));
            again.addBindValue(outcome.status);
            again.addBindValue(DateTexts::dateText(in.isValid() ? in.date() : at.date()));
            if (!again.exec()) {
                return failed(failure, again.lastError().text());
            }
        }
        QSqlQuery close(m_db);
        close.prepare(QStringLiteral("DELETE FROM AttendanceDetailsTemp WHERE rowid = ?"));
        close.addBindValue(row.rowId);
        // Exactly one row must go. If none is deleted, the clocking fails and the commit is never
        // reached.
        if (!close.exec() || close.numRowsAffected() != 1) {
            return failed(failure, close.lastError().text());
        }
    }
    // The day row, the open row and any fine are committed together.
    if (!transaction.commit()) {
        return failed(failure, transaction.errorString());
    }
    return outcome;
}

Result<GridRows> TimeClockService::openRows() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The same rows clock() closes, in the order OpenRow::of picks them.
    if (!query.exec(QStringLiteral(
            "SELECT SCode, SName, Shifts, GoWork, AfterWork, Status FROM AttendanceDetailsTemp "
            "ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}
