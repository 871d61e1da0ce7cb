/*
 * Keeps employee records in StaffInfo, each found by its UID, and covers listing, loading a form,
 * checking it, adding, editing, deleting, leaving and re-hiring. Each write opens a Transaction
 * and re-reads the stored row inside it through statusOf. It then checks the status, and that no
 * other employee in service holds the number, before writing and committing. It returns early at
 * the first refusal or failure. The code writes only the statuses "在职" and "离职", and a staff
 * number has to be unique only among employees in service.
 */
#include "core/staff/staff_service.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/staff/staff_form_checks.h"
#include "core/store/data_dictionary_service.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = StaffService::Field;
using StaffFormChecks::failed;
using StaffFormChecks::oneDecimalAmount;

const QString InService = QStringLiteral("在职");
const QString Left = QStringLiteral("离职");
const QString NumberTaken = QStringLiteral("对不起, 员工编号已存在!");
const QString UidRequired = QStringLiteral("对不起, 证件号码为必填项!");
const QString BadInput = QStringLiteral("输入错误!");
const QString EditFailed = QStringLiteral("对不起, 员工信息修改失败!");
const QString UidTaken = QStringLiteral("对不起, 员工证件号码已存在!");
const QString AddFailed = QStringLiteral("对不起, 员工信息添加失败!");
const QString NoDeleteInService = QStringLiteral("对不起, 在职员工信息不允许删除!");
const QString DeleteFailed = QStringLiteral("删除失败!");
const QString AlreadyLeft = QStringLiteral("操作失败! 该员工当前已经离职!");
const QString BadLeaveDate = QStringLiteral("对不起, 您输入的离职日期格式有错, 请重新输入!");
const QString LeaveFailed = QStringLiteral("对不起, 该员工设置离职失败!");
const QString AlreadyIn = QStringLiteral("操作失败! 该员工当前为在职状态!");
const QString BadRehireDate = QStringLiteral("对不起, 您输入的入职日期格式有错, 请重新输入!");
const QString RehireFailed = QStringLiteral("对不起, 该员工重新入职失败!");
const QString NoRow = QStringLiteral("该员工信息已不存在!");

// These are the stored fields that leave and rehire need. The dates and notes stay as stored text
// so rehire can copy them into the remark unchanged.
struct StatusRow {
    QString number;
    QString status;
    QString induction;
    QString exit;
    QString notes;
};

// A missing UID gives notFound rather than an error. add reads that as "this UID is free"; the
// other callers pass it on as NoRow.
Result<StatusRow> statusOf(QSqlDatabase db, const QString& uid)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT StaffID, Status, InductionDate, ExitDate, Notes FROM StaffInfo WHERE UID = ?"));
    query.addBindValue(uid);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(NoRow);
    }
    return StatusRow{query.value(0).toString(), query.value(1).toString(),
                     query.value(2).toString(), query.value(3).toString(),
                     query.value(4).toString()};
}

// The stored row of a staff member who is in `status`; refused with
// `wrongStatus` otherwise. Leaving and re-hiring both start from it.
Result<StatusRow> statusIn(QSqlDatabase db, const QString& uid, const QString& status,
                           const QString& wrongStatus)
{
    Result<StatusRow> row = statusOf(db, uid);
    // A failed lookup passes through unchanged; only a found row in the other status is replaced
    // by wrongStatus.
    if (row && row->status != status) {
        return Refusal::refused(wrongStatus);
    }
    return row;
}

// As statusIn, and the typed date must read as one.
Result<StatusRow> statusToChange(QSqlDatabase db, const QString& uid, const QString& status,
                                 const QString& wrongStatus, const QString& date,
                                 const QString& badDate)
{
    Result<StatusRow> row = statusIn(db, uid, status, wrongStatus);
    // The date is checked only once the status is right, so a wrong status is reported ahead of a
    // bad date.
    if (row && !StaffService::isDateText(date)) {
        return Refusal::refused(badDate, Field::Date);
    }
    return row;
}

}  // namespace

StaffService::StaffService(QSqlDatabase db) : m_db(std::move(db)) {}

QString StaffService::leaveTitle()
{
    return QStringLiteral("离职日期");
}
QString StaffService::leavePrompt()
{
    return QStringLiteral("请输入该员工离职日期(日期格式:2013/08/06)");
}
QString StaffService::rehireTitle()
{
    return QStringLiteral("入职日期");
}
QString StaffService::rehirePrompt()
{
    return QStringLiteral("请输入该员工重新入职日期: \n(日期格式:2013/08/06)");
}
QString StaffService::removedMessage()
{
    return QStringLiteral("删除成功!");
}
QString StaffService::leftMessage()
{
    return QStringLiteral("设置离职成功!");
}
QString StaffService::rehiredMessage()
{
    return QStringLiteral("员工重新入职成功!");
}

// Drops every space and upper-cases ASCII a–z only, leaving other characters as they are: " a 01"
// becomes "A01".
QString StaffService::normalizedNumber(const QString& typed)
{
    QString number;
    for (const QChar c : typed) {
        if (c == QLatin1Char(' ')) {
            continue;
        }
        number.append(c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.toUpper() : c);
    }
    return number;
}

bool StaffService::isDateText(const QString& text)
{
    // The separator is captured and \2 requires the same one again. "dddd/dd/dd" and "dddd-dd-dd"
    // pass; mixed separators do not. A well-shaped but impossible day, such as the 30th of month
    // 2, fails in QDate.
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})([/.-])(\\d{2})\\2(\\d{2})$"));
    const QRegularExpressionMatch match = shape.match(text);
    return text.size() == 10 && match.hasMatch() &&
           QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt())
               .isValid();
}

// Lists every employee, in service or not, in table order.
Result<GridRows> StaffService::all() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT StaffID, StaffName, DeptName, Duties, Sex, BDate, UID, Phone, Salary, CAdd, "
            "Status, InductionDate, ExitDate, Notes FROM StaffInfo ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}

Result<StaffForm> StaffService::byUid(const QString& uid) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT StaffID, StaffName, DeptName, Duties, Sex, BDate, UID, Phone, CAdd, Salary, "
        "InductionDate, Notes, Status FROM StaffInfo WHERE UID = ?"));
    query.addBindValue(uid);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(NoRow);
    }
    StaffForm form;
    form.number = query.value(0).toString();
    form.name = query.value(1).toString();
    form.department = query.value(2).toString();
    form.duty = query.value(3).toString();
    // Any stored sex other than "男", empty included, shows as "女".
    form.sex = query.value(4).toString() == QStringLiteral("男") ? QStringLiteral("男")
                                                                 : QStringLiteral("女");
    // An unreadable stored date becomes a null QDate instead of failing the load.
    form.birthDate = DateTexts::parseDate(query.value(5).toString()).value_or(QDate());
    form.uid = query.value(6).toString();
    form.phone = query.value(7).toString();
    form.address = query.value(8).toString();
    // The salary comes back through Money::fromColumn as text, the same form checkForm and
    // checkedSalary take in.
    form.salary = Money::fromColumn(query.value(9)).toString();
    form.inductionDate = DateTexts::parseDate(query.value(10).toString()).value_or(QDate());
    form.notes = query.value(11).toString();
    form.status = query.value(12).toString();
    return form;
}

// Departments and duties are the data-dictionary entries under "部门设置" and "职务设置".
Result<QStringList> StaffService::dictionary(const QString& category) const
{
    return DataDictionaryService::entriesOf(m_db, category);
}

Result<QStringList> StaffService::departments() const
{
    return dictionary(QStringLiteral("部门设置"));
}

Result<QStringList> StaffService::duties() const
{
    return dictionary(QStringLiteral("职务设置"));
}

// Checks run in screen order and stop at the first failure. Empty required fields are refused with
// no message, except the UID, which gets UidRequired. The salary must read with one decimal at
// most and fit SalaryLength, and a salary below 1 is refused silently. So "0.5" reads but is
// refused with an empty message, while "12.34" gives BadInput. The length checks come last.
Result<> StaffService::checkForm(const StaffForm& form) const
{
    if (form.number.isEmpty()) {
        return Refusal::refused(QString(), Field::Number);
    }
    if (form.name.isEmpty()) {
        return Refusal::refused(QString(), Field::Name);
    }
    if (form.department.isEmpty()) {
        return Refusal::refused(QString(), Field::Department);
    }
    if (form.duty.isEmpty()) {
        return Refusal::refused(QString(), Field::Duty);
    }
    if (form.uid.isEmpty()) {
        return Refusal::refused(UidRequired, Field::Uid);
    }
    if (form.salary.isEmpty()) {
        return Refusal::refused(QString(), Field::Salary);
    }
    const std::optional<Decimal> salary = oneDecimalAmount(form.salary);
    if (!salary || form.salary.size() > SalaryLength) {
        return Refusal::refused(BadInput, Field::Salary);
    }
    if (*salary < Decimal::fromInt(1)) {
        return Refusal::refused(QString(), Field::Salary);
    }
    const auto tooLong = [](const QString& text, int length) { return text.size() > length; };
    // The number must already be in normalized form: "a01" or "A 01" is refused, since normalizing
    // would change it.
    if (tooLong(form.number, NumberLength) || normalizedNumber(form.number) != form.number) {
        return Refusal::refused(BadInput, Field::Number);
    }
    if (tooLong(form.name, NameLength)) {
        return Refusal::refused(BadInput, Field::Name);
    }
    if (tooLong(form.uid, UidLength)) {
        return Refusal::refused(BadInput, Field::Uid);
    }
    if (tooLong(form.phone, PhoneLength)) {
        return Refusal::refused(BadInput, Field::Phone);
    }
    if (tooLong(form.address, AddressLength)) {
        return Refusal::refused(BadInput, Field::Address);
    }
    return Result<>::success();
}

// checkForm has already made oneDecimalAmount succeed on this salary, so the dereference below has
// a value. A refusal from Money::toColumn still shows as BadInput on the salary field.
Result<QVariant> StaffService::checkedSalary(const StaffForm& form) const
{
    if (Result<> checked = checkForm(form); !checked) {
        return checked.refusal();
    }
    const Result<QVariant> salary = Money::toColumn(*oneDecimalAmount(form.salary));
    if (!salary) {
        return Refusal::refused(BadInput, Field::Salary);
    }
    return salary;
}

// A number counts as taken only by another employee in service. Employees who have left keep their
// number without blocking anyone, and IS DISTINCT FROM skips the row of exceptUid itself.
Result<> StaffService::numberFree(const QString& number, const QString& exceptUid) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT 1 FROM StaffInfo WHERE StaffID = ? AND Status = ? AND UID IS "
                       "DISTINCT FROM ? LIMIT 1"));
    query.addBindValue(number);
    query.addBindValue(InService);
    query.addBindValue(exceptUid);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (query.next()) {
        return Refusal::refused(NumberTaken, Field::Number);
    }
    return Result<>::success();
}

Result<> StaffService::add(const StaffForm& form) const
{
    // The form is checked before any transaction opens, so a typing error never reaches the store.
    const Result<QVariant> salary = checkedSalary(form);
    if (!salary) {
        return salary.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(AddFailed, transaction.errorString());
    }
    // Any stored row with this UID, in service or left, blocks the add. Only notFound lets it go
    // on; a lookup error is reported as AddFailed with its text.
    if (const Result<StatusRow> existing = statusOf(m_db, form.uid); existing) {
        return Refusal::refused(UidTaken, Field::Uid);
    } else if (!existing.isNotFound()) {
        return failed(AddFailed, existing.refusal().message);
    }
    if (Result<> free = numberFree(form.number, form.uid); !free) {
        return free;
    }
    // A new employee starts in service with no exit date.
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO StaffInfo (StaffID, StaffName, DeptName, Duties, Sex, BDate, UID, Phone, "
        "CAdd, Salary, InductionDate, ExitDate, Status, Notes) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)"));
    insert.addBindValue(form.number);
    insert.addBindValue(form.name);
    insert.addBindValue(form.department);
    insert.addBindValue(form.duty);
    insert.addBindValue(form.sex);
    insert.addBindValue(DateTexts::dateText(form.birthDate));
    insert.addBindValue(form.uid);
    insert.addBindValue(form.phone);
    insert.addBindValue(form.address);
    insert.addBindValue(*salary);
    insert.addBindValue(DateTexts::dateText(form.inductionDate));
    insert.addBindValue(InService);
    insert.addBindValue(form.notes);
    if (!insert.exec()) {
        return failed(AddFailed, insert.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(AddFailed, transaction.errorString());
    }
    return Result<>::success();
}

// The UID is the key, and the update below never changes it.
Result<> StaffService::edit(const QString& uid, const StaffForm& form) const
{
    const Result<QVariant> salary = checkedSalary(form);
    if (!salary) {
        return salary.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(EditFailed, transaction.errorString());
    }
    const Result<StatusRow> row = statusOf(m_db, uid);
    // The refusal here is either NoRow or the store's text, and it goes under EditFailed either
    // way.
    if (!row) {
        return failed(EditFailed, row.refusal().message);
    }
    // The number is checked only when the stored employee is in service, since only those
    // employees hold numbers.
    if (row->status == InService) {
        if (Result<> free = numberFree(form.number, uid); !free) {
            return free;
        }
    }
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE StaffInfo SET StaffID = ?, StaffName = ?, DeptName = ?, Duties = ?, Sex = ?, "
        "BDate = ?, Phone = ?, CAdd = ?, Salary = ?, InductionDate = ?, Notes = ? WHERE UID = ?"));
    update.addBindValue(form.number);
    update.addBindValue(form.name);
    update.addBindValue(form.department);
    update.addBindValue(form.duty);
    update.addBindValue(form.sex);
    update.addBindValue(DateTexts::dateText(form.birthDate));
    update.addBindValue(form.phone);
    update.addBindValue(form.address);
    update.addBindValue(*salary);
    update.addBindValue(DateTexts::dateText(form.inductionDate));
    update.addBindValue(form.notes);
    update.addBindValue(uid);
    if (!update.exec()) {
        return failed(EditFailed, update.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(EditFailed, transaction.errorString());
    }
    return Result<>::success();
}

// Only an employee who has left can be deleted. A missing UID gives NoRow just as statusOf
// reported it.
Result<> StaffService::remove(const QString& uid) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    const Result<StatusRow> row = statusOf(m_db, uid);
    if (!row) {
        return row.refusal();
    }
    if (row->status == InService) {
        return Refusal::refused(NoDeleteInService);
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM StaffInfo WHERE UID = ?"));
    remove.addBindValue(uid);
    if (!remove.exec()) {
        return failed(DeleteFailed, remove.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    return Result<>::success();
}

// Lets the screen check the status before asking for a date. leave and rehire check it again
// inside their own transaction.
Result<> StaffService::canLeave(const QString& uid) const
{
    if (const Result<StatusRow> row = statusIn(m_db, uid, InService, AlreadyLeft); !row) {
        return row.refusal();
    }
    return Result<>::success();
}

Result<> StaffService::canRehire(const QString& uid) const
{
    if (const Result<StatusRow> row = statusIn(m_db, uid, Left, AlreadyIn); !row) {
        return row.refusal();
    }
    return Result<>::success();
}

Result<> StaffService::leave(const QString& uid, const QString& date) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(LeaveFailed, transaction.errorString());
    }
    const Result<StatusRow> row =
        statusToChange(m_db, uid, InService, AlreadyLeft, date, BadLeaveDate);
    if (!row) {
        return row.refusal();
    }
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("UPDATE StaffInfo SET ExitDate = ?, Status = ? WHERE UID = ?"));
    // The date is stored exactly as typed, with whichever of the three separators it came with.
    update.addBindValue(date);
    update.addBindValue(Left);
    update.addBindValue(uid);
    if (!update.exec()) {
        return failed(LeaveFailed, update.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(LeaveFailed, transaction.errorString());
    }
    return Result<>::success();
}

Result<> StaffService::rehire(const QString& uid, const QString& date) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(RehireFailed, transaction.errorString());
    }
    const Result<StatusRow> row = statusToChange(m_db, uid, Left, AlreadyIn, date, BadRehireDate);
    if (!row) {
        return row.refusal();
    }
    // The stored number has to be free again, since another employee in service may have taken it
    // while this one was away.
    if (Result<> free = numberFree(row->number, uid); !free) {
        return free;
    }
    // The remark is built from the stored row, so two re-hirings stack
    // their periods, the newest first.
    const QString notes = QStringLiteral("入职日期:") + row->induction +
                          QStringLiteral(", 离职日期") + row->exit + QStringLiteral(".  ") +
                          row->notes;
    // With stored induction I, exit E and notes N, the new notes read "入职日期:I, 离职日期E.  N". The
    // update then sets the typed date as InductionDate and clears ExitDate.
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE StaffInfo SET InductionDate = ?, ExitDate = NULL, Status = ?, Notes = ? "
        "WHERE UID = ?"));
    update.addBindValue(date);
    update.addBindValue(InService);
    update.addBindValue(notes);
    update.addBindValue(uid);
    if (!update.exec()) {
        return failed(RehireFailed, update.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(RehireFailed, transaction.errorString());
    }
    return Result<>::success();
}
