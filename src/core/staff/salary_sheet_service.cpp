/*
 * Builds this till's monthly salary sheet from StaffInfo and the reward register, saves it into
 * MonthlySalary, and reads or deletes saved months. The sheet being computed lives in
 * MonthlySalaryTemp, tagged with Database::tillName, so clear, generate, sheet and save all filter
 * on that tag. generate has to run before save finds anything to copy. A saved month is matched in
 * two ways: save checks the YearMonth text, while history and removeHistory select by the month's
 * Dates window. Each write runs in a Transaction and returns before commit at the first failing
 * step.
 */
#include "core/staff/salary_sheet_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"
#include "core/store/database.h"

namespace {

// generate counts and joins only the rows whose Status is exactly this text.
const QString InService = QStringLiteral("在职");
const QString NoStaff = QStringLiteral("对不起, 当前无员工信息!");
const QString BadMonth = QStringLiteral("输入错误!");
const QString Exists = QStringLiteral("对不起, 当月薪水报表已存在!");
const QString GenerateFailed = QStringLiteral("对不起, 薪水报表生成失败!");
const QString SaveFailed = QStringLiteral("对不起, 薪水报表保存失败!");
const QString DeleteFailed = QStringLiteral("对不起, 薪水报表删除失败!");

// Used on both sides of save's INSERT … SELECT, so the columns pair up by position.
const QString SheetFields = QStringLiteral("StaffName, YearMonth, Salary, Reward, Punish");

Refusal failed(const QString& message, const QString& detail)
{
    return Refusal::error(detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
}

// A bad year or a bad month is refused against the Year field either way, so the screen focuses
// the year even when only the month is wrong.
Result<> checked(const SalaryMonth& month)
{
    if (!month.isValid()) {
        return Refusal::refused(BadMonth, SalarySheetService::Field::Year);
    }
    return Result<>::success();
}

}  // namespace

bool SalaryMonth::isValid() const
{
    // first, last and dated assume this has passed, since QDate is invalid otherwise.
    return year >= 1000 && year <= 9999 && month >= 1 && month <= 12;
}

QDate SalaryMonth::first() const
{
    return QDate(year, month, 1);
}

QDate SalaryMonth::last() const
{
    // This goes one month on, then one day back. For month 2 of a non-leap year, the 1st of month
    // 3 minus a day is the 28th, so the window ends on the month's real last day.
    return first().addMonths(1).addDays(-1);
}

QDate SalaryMonth::dated() const
{
    // The 10th lies inside every month's first..last window, so rows dated here are found again by
    // history and removeHistory.
    return QDate(year, month, 10);
}

QString SalaryMonth::yearMonth() const
{
    // Numbers are not zero-padded: month 5 gives "5月", never "05月". save matches saved rows on
    // this exact text.
    return QString::number(year) + QStringLiteral("年") + QString::number(month) +
           QStringLiteral("月");
}

SalarySheetService::SalarySheetService(QSqlDatabase db) : m_db(std::move(db)) {}

GridColumns SalarySheetService::columns()
{
    return {GridColumn::text(QStringLiteral("StaffName"), QStringLiteral("员工姓名")),
            GridColumn::text(QStringLiteral("YearMonth"), QStringLiteral("年月")),
            GridColumn::money(QStringLiteral("Salary"), QStringLiteral("月薪")),
            GridColumn::money(QStringLiteral("Reward"), QStringLiteral("奖励")),
            GridColumn::money(QStringLiteral("Punish"), QStringLiteral("处罚")),
            GridColumn::money(QStringLiteral("SAM"), QStringLiteral("实发薪水"))};
}

GridFooterCells SalarySheetService::footer()
{
    return {GridFooterCell::label(QStringLiteral("YearMonth"), QStringLiteral("总计(元):")),
            GridFooterCell::sum(QStringLiteral("Salary")),
            GridFooterCell::sum(QStringLiteral("Reward")),
            GridFooterCell::sum(QStringLiteral("Punish")),
            GridFooterCell::sum(QStringLiteral("SAM"))};
}

QString SalarySheetService::savedMessage()
{
    return QStringLiteral("保存成功!");
}

QString SalarySheetService::deleteQuestion()
{
    return QStringLiteral("正在删除当月报表，是否继续?");
}

QString SalarySheetService::deleteTitle()
{
    return QStringLiteral("删除确认");
}

QString SalarySheetService::deletedMessage()
{
    return QStringLiteral("删除成功!");
}

QString SalarySheetService::caption(const SalaryMonth& month)
{
    return QStringLiteral(" ") + month.yearMonth() + QStringLiteral(" ");
}

bool SalarySheetService::clearTill(QSqlQuery& clear) const
{
    clear.prepare(QStringLiteral("DELETE FROM MonthlySalaryTemp WHERE TillName = ?"));
    clear.addBindValue(Database::tillName(m_db));
    return clear.exec();
}

Result<GridRows> SalarySheetService::select(const QString& sql, const QVariantList& values) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}

Result<> SalarySheetService::clear() const
{
    Transaction transaction(m_db);
    QSqlQuery clear(m_db);
    // The checks short-circuit: no delete runs if the transaction did not start, and commit runs
    // only after the delete succeeds. The detail shown is the transaction's error when it has one,
    // else the delete's.
    if (!transaction.isActive() || !clearTill(clear) || !transaction.commit()) {
        return failed(GenerateFailed, transaction.errorString().isEmpty()
                                          ? clear.lastError().text()
                                          : transaction.errorString());
    }
    return Result<>::success();
}

Result<GridRows> SalarySheetService::generate(const SalaryMonth& month) const
{
    if (const Result<> valid = checked(month); !valid) {
        return valid.refusal();
    }
    {
        Transaction transaction(m_db);
        if (!transaction.isActive()) {
            return failed(GenerateFailed, transaction.errorString());
        }
        QSqlQuery clear(m_db);
        // The old rows go in the same transaction as the insert that follows.
        if (!clearTill(clear)) {
            return failed(GenerateFailed, clear.lastError().text());
        }
        QSqlQuery staff(m_db);
        staff.prepare(QStringLiteral("SELECT 1 FROM StaffInfo WHERE Status = ? LIMIT 1"));
        staff.addBindValue(InService);
        if (!staff.exec()) {
            return failed(GenerateFailed, staff.lastError().text());
        }
        // With nobody in service the cleared sheet is still committed, then the refusal goes out
        // on the Year field.
        if (!staff.next()) {
            staff.finish();
            // The emptied sheet stays empty, as the screen shows it.
            if (!transaction.commit()) {
                return failed(GenerateFailed, transaction.errorString());
            }
            return Refusal::refused(NoStaff, Field::Year);
        }
        staff.finish();
        // A register row counts for the employee with its number and its
        // name: two employees of one name keep their own amounts.
        QSqlQuery insert(m_db);
        // The LEFT JOIN keeps employees with no register rows, and COALESCE turns their NULL sums
        // into 0. Positive amounts sum into Reward; negative ones sum into Punish, which stays
        // negative. Example: salary 3000 with rows 200, 100 and -50 in the window gives Reward
        // 300, Punish -50 and, in sheet(), SAM 3250. Grouping by rowid keeps two employees apart
        // even when their names and salaries are equal.
        insert.prepare(QStringLiteral(
            "INSERT INTO MonthlySalaryTemp (StaffName, YearMonth, Salary, Reward, Punish, Dates, "
            "TillName) "
            "SELECT s.StaffName, CAST(? AS TEXT), COALESCE(s.Salary, 0), "
            "COALESCE(SUM(CASE WHEN r.Moneys > 0 THEN r.Moneys END), 0), "
            "COALESCE(SUM(CASE WHEN r.Moneys < 0 THEN r.Moneys END), 0), CAST(? AS TEXT), "
            "CAST(? AS TEXT) "
            "FROM StaffInfo s LEFT JOIN RewardsAndPunishmentList r "
            "ON r.SCode = s.StaffID AND r.SName = s.StaffName AND r.AddDate >= ? "
            "AND r.AddDate <= ? "
            "WHERE s.Status = ? GROUP BY s.rowid, s.StaffName, s.Salary ORDER BY s.rowid"));
        // The bindings follow the ? order: month text, row date, till name, window start, window
        // end, status.
        insert.addBindValue(month.yearMonth());
        insert.addBindValue(DateTexts::dateText(month.dated()));
        insert.addBindValue(Database::tillName(m_db));
        insert.addBindValue(DateTexts::dateText(month.first()));
        insert.addBindValue(DateTexts::dateText(month.last()));
        insert.addBindValue(InService);
        if (!insert.exec()) {
            return failed(GenerateFailed, insert.lastError().text());
        }
        if (!transaction.commit()) {
            return failed(GenerateFailed, transaction.errorString());
        }
    }
    return sheet();
}

Result<GridRows> SalarySheetService::sheet() const
{
    // SAM is computed on each read from the three stored columns.
    return select(QStringLiteral("SELECT ") + SheetFields +
                      QStringLiteral(", Salary + Reward + Punish AS SAM, Dates "
                                     "FROM MonthlySalaryTemp WHERE TillName = ? ORDER BY rowid"),
                  {Database::tillName(m_db)});
}

Result<int> SalarySheetService::save(const QString& yearMonth) const
{
    // An empty month text means nothing was generated, so this gives 0 without opening a
    // transaction.
    if (yearMonth.isEmpty()) {
        return 0;
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(SaveFailed, transaction.errorString());
    }
    QSqlQuery saved(m_db);
    // A saved row of that month from any till blocks the save, so a month is saved only once.
    saved.prepare(QStringLiteral("SELECT 1 FROM MonthlySalary WHERE YearMonth = ? LIMIT 1"));
    saved.addBindValue(yearMonth);
    if (!saved.exec()) {
        return failed(SaveFailed, saved.lastError().text());
    }
    if (saved.next()) {
        return Refusal::refused(Exists);
    }
    saved.finish();
    QSqlQuery copy(m_db);
    // ActualPay is fixed at copy time as Salary + Reward + Punish, and history later shows it as
    // SAM.
    copy.prepare(QStringLiteral("INSERT INTO MonthlySalary (") + SheetFields +
                 QStringLiteral(", ActualPay, Dates) SELECT ") + SheetFields +
                 QStringLiteral(", Salary + Reward + Punish, Dates FROM MonthlySalaryTemp "
                                "WHERE TillName = ? AND YearMonth = ? ORDER BY rowid"));
    copy.addBindValue(Database::tillName(m_db));
    copy.addBindValue(yearMonth);
    if (!copy.exec()) {
        return failed(SaveFailed, copy.lastError().text());
    }
    const int rows = copy.numRowsAffected();
    // When nothing was copied, this returns 0 without committing.
    if (rows <= 0) {
        return 0;
    }
    if (!transaction.commit()) {
        return failed(SaveFailed, transaction.errorString());
    }
    return rows;
}

Result<GridRows> SalarySheetService::history(const SalaryMonth& month) const
{
    if (const Result<> valid = checked(month); !valid) {
        return valid.refusal();
    }
    // Rows are picked by Dates, not YearMonth: every row dated from the 1st to the last day of the
    // month, which includes the 10th that generate uses.
    return select(QStringLiteral("SELECT ") + SheetFields +
                      QStringLiteral(", ActualPay AS SAM, Dates FROM MonthlySalary "
                                     "WHERE Dates >= ? AND Dates <= ? ORDER BY rowid"),
                  {DateTexts::dateText(month.first()), DateTexts::dateText(month.last())});
}

Result<int> SalarySheetService::removeHistory(const SalaryMonth& month) const
{
    if (const Result<> valid = checked(month); !valid) {
        return valid.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    QSqlQuery remove(m_db);
    // This uses the same window as history, so it removes exactly the rows history shows for that
    // month.
    remove.prepare(QStringLiteral("DELETE FROM MonthlySalary WHERE Dates >= ? AND Dates <= ?"));
    remove.addBindValue(DateTexts::dateText(month.first()));
    remove.addBindValue(DateTexts::dateText(month.last()));
    if (!remove.exec()) {
        return failed(DeleteFailed, remove.lastError().text());
    }
    const int rows = remove.numRowsAffected();
    if (!transaction.commit()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    return rows;
}
