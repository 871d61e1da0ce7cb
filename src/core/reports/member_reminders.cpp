/*
 * Builds the four member reminder lists from CustomerInfo. rows() and fill() first read the
 * reminder's switch and threshold through settings(); when the switch is off they return an empty
 * grid that still names the list's fields, and otherwise they run a query. The balance, counts and
 * expiry lists each come from one parameterized SELECT in selected(). For the birthday list,
 * birthdaySql() builds a UNION ALL of month-day index arms, each holding the exact window test.
 * fill() copies the birthday rows, tagged with this till's name, into MemberBirthdayReminder
 * inside one transaction and lists them back; clearBirthdays() deletes this till's rows.
 */
#include "core/reports/member_reminders.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

#include "core/common/date_texts.h"
#include "core/reports/birthday_window.h"
#include "core/reports/lunar_calendar.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Kind = MemberReminders::Kind;

// Digits only: the threshold is bound as a number, never pasted into SQL.
constexpr int MaxThresholdDigits = 8;

// Puts the list's failure heading before a database or transaction error text; every error refusal
// in this file is built through it.
QString failedMessage(const QString& why)
{
    return QStringLiteral("会员提醒列表读取失败: ") + why;
}

// The columns' field names in column order, so the SELECT list and the fields of an empty grid
// match the columns the screen shows.
QStringList fieldsOf(const GridColumns& columns)
{
    QStringList fields;
    for (const GridColumn& column : columns) {
        fields << column.field;
    }
    return fields;
}

// What the birthday rows copy, in the scratch table's order.
QStringList birthdayFields()
{
    return {QStringLiteral("CardsName1"), QStringLiteral("CName1"),
            QStringLiteral("Levels"),     QStringLiteral("CardsType1"),
            QStringLiteral("sex1"),       QStringLiteral("Birthday1"),
            QStringLiteral("TEL1"),       QStringLiteral("Email1"),
            QStringLiteral("Add1"),       QStringLiteral("ActivationDate1"),
            QStringLiteral("Validity1")};
}

// Each list's caption, command-line name and switch and threshold keys, in
// menu order.
struct KindEntry {
    Kind kind;
    const char16_t* caption;
    const char16_t* name;
    MemberReminders::Keys keys;
};

namespace R = SysconfigKeys::RemindContent;

// Their order is the order kinds() returns, and entryOf() and fromName() search it from the start.
constexpr KindEntry KindEntries[] = {
    {Kind::Birthday, u"会员生日提醒", u"birthday", {R::MemberBirthday, R::BirthdayCondition}},
    {Kind::Balance, u"会员余额不足提醒", u"balance", {R::MemberBalance, R::BalanceCondition}},
    {Kind::Times, u"会员余次不足提醒", u"times", {R::MemberTime, R::TimeCondition}},
    {Kind::Valid, u"会员即将到期提醒", u"valid", {R::MemberValid, R::ValidCondition}},
};

const KindEntry& entryOf(Kind kind)
{
    for (const KindEntry& entry : KindEntries) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    // Every Kind value is listed above, so this fallback to the birthday entry is reached only
    // with a value outside the enum.
    return KindEntries[0];
}

}  // namespace

MemberReminders::MemberReminders(QSqlDatabase db, QString sysconfigPath, const Clock& clock)
    : m_db(std::move(db)), m_sysconfigPath(std::move(sysconfigPath)), m_clock(clock)
{
}

QList<Kind> MemberReminders::kinds()
{
    QList<Kind> kinds;
    for (const KindEntry& entry : KindEntries) {
        kinds << entry.kind;
    }
    return kinds;
}

QString MemberReminders::caption(Kind kind)
{
    return QString::fromUtf16(entryOf(kind).caption);
}

QString MemberReminders::name(Kind kind)
{
    return QString::fromUtf16(entryOf(kind).name);
}

// Exact, case-sensitive match against the names in KindEntries: "balance" gives Kind::Balance,
// while "Balance" or an empty text gives nullopt.
std::optional<Kind> MemberReminders::fromName(const QString& name)
{
    for (const KindEntry& entry : KindEntries) {
        if (name == QStringView(entry.name)) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

MemberReminders::Keys MemberReminders::keys(Kind kind)
{
    return entryOf(kind).keys;
}

GridColumns MemberReminders::columns(Kind kind)
{
    const auto text = [](const char16_t* field, const char16_t* title) {
        return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    const auto date = [](const char16_t* field, const char16_t* title) {
        return GridColumn::date(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    // These five leading columns are shared by every list; each case below only appends to them.
    GridColumns columns{text(u"CardsName1", u"会员编号"), text(u"CName1", u"顾客姓名"),
                        text(u"Levels", u"会员级别"), text(u"CardsType1", u"卡片类型"),
                        text(u"sex1", u"性别")};
    switch (kind) {
        case Kind::Birthday:
            columns << date(u"Birthday1", u"会员生日") << text(u"TEL1", u"联系电话")
                    << text(u"Email1", u"电子邮箱") << date(u"ActivationDate1", u"开卡日期")
                    << date(u"Validity1", u"有效期至") << text(u"Add1", u"顾客地址");
            break;
        case Kind::Balance:
        case Kind::Times:
            // Here the balance list shows the stored Balance as money and the counts list shows
            // Budget1 as an integer. Both lists then show the same columns.
            columns << (kind == Kind::Balance ? GridColumn::money(QStringLiteral("Balance"),
                                                                  QStringLiteral("会员余额"))
                                              : GridColumn::integer(QStringLiteral("Budget1"),
                                                                    QStringLiteral("会员余次")))
                    << date(u"Birthday1", u"会员生日") << text(u"IDNumber1", u"证件号码")
                    << text(u"TEL1", u"联系电话")
                    // The balance list alone says 电子邮件.
                    << text(u"Email1", kind == Kind::Balance ? u"电子邮件" : u"电子邮箱")
                    << date(u"ActivationDate1", u"开卡日期") << date(u"Validity1", u"有效期至")
                    << text(u"Add1", u"顾客地址");
            break;
        case Kind::Valid:
            columns << date(u"ActivationDate1", u"开卡日期") << date(u"Validity1", u"有效期至")
                    << text(u"TEL1", u"联系电话") << text(u"Email1", u"电子邮箱")
                    << date(u"Birthday1", u"会员生日") << text(u"IDNumber1", u"证件号码")
                    << text(u"Add1", u"顾客地址") << text(u"Description1", u"用户备注");
            break;
    }
    return columns;
}

GridFooterCells MemberReminders::footer(Kind kind)
{
    // Every list gets a record count under CName1. The balance and counts lists also get a total
    // of their amount column, labelled under sex1.
    GridFooterCells cells{
        GridFooterCell::label(QStringLiteral("CardsName1"), QStringLiteral("记录数:")),
        GridFooterCell::count(QStringLiteral("CName1")),
    };
    if (kind == Kind::Balance || kind == Kind::Times) {
        cells << GridFooterCell::label(QStringLiteral("sex1"), QStringLiteral("总计:"))
              << GridFooterCell::sum(kind == Kind::Balance ? QStringLiteral("Balance")
                                                           : QStringLiteral("Budget1"));
    }
    return cells;
}

std::optional<qint64> MemberReminders::parseThreshold(const QString& text)
{
    // Built once. The anchors admit only 1 to 8 ASCII digits: "007" gives 7, while "", "-1", " 5"
    // and "123456789" are refused. The largest accepted value, 99999999, fits in qint64.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(MaxThresholdDigits));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toLongLong();
}

QDate MemberReminders::today() const
{
    // The date comes from the injected clock, never the system's, so every date in this file
    // follows it.
    return m_clock.now().date();
}

QString MemberReminders::todayLabel() const
{
    return QStringLiteral("今天是：") +
           LunarCalendar::GregDateToCNStr(today(), LunarCalendar::Rendering::CNYearP) +
           QStringLiteral(" 日");
}

// A missing switch counts as on. When the switch is off, the threshold is never read, so a bad
// threshold is refused only while the reminder is on. A missing threshold reads as "1"; a text
// that parseThreshold() rejects yields a refusal with badThresholdMessage() rather than an error.
Result<MemberReminders::Settings> MemberReminders::settings(Kind kind) const
{
    const Keys keys = MemberReminders::keys(kind);
    const Sysconfig config(m_sysconfigPath);
    Settings settings;
    settings.enabled = config.readBool(keys.enabled, true);
    if (!settings.enabled) {
        return settings;
    }
    const std::optional<qint64> threshold =
        parseThreshold(config.readString(keys.threshold, QStringLiteral("1")));
    if (!threshold) {
        return Refusal::refused(badThresholdMessage());
    }
    settings.threshold = *threshold;
    return settings;
}

namespace {

// The birthday list chosen, copied and ordered by the database, with the
// exact test of BirthdayWindow::contains() written in SQL. The window's
// dates are pasted as 'yyyy/MM/dd' literals (digits and slashes only).
struct BirthdaySql {
    QString select;       // the members' rows in birthdayFields() order, unsorted
    QVariantList values;  // its bound month-day range ends
    QString order;        // soonest birthday first, then member number
};

QString quotedDate(QDate date)
{
    // The result goes into SQL as a literal; per the struct's comment, the date text holds only
    // digits and slashes.
    return QLatin1Char('\'') + DateTexts::dateText(date) + QLatin1Char('\'');
}

// The stored month and day placed in year as 'yyyy/MM/dd'; 02/29 and 02/30
// fall back to February's last day.
QString placedIn(int year)
{
    // substr is 1-based: substr(Birthday1, 6, 5) is "MM/dd" and substr(Birthday1, 5) is "/MM/dd".
    // For example, '1990/05/17' placed in 2024 gives '2024' || '/05/17' = '2024/05/17'. A 02/29 or
    // 02/30 birthday takes the literal from BirthdayWindow::placed(year, 2, 30) instead.
    return QStringLiteral(
               "(CASE WHEN substr(Birthday1, 6, 5) IN ('02/29', '02/30') THEN %1 "
               "ELSE %2 || substr(Birthday1, 5) END)")
        .arg(quotedDate(BirthdayWindow::placed(year, 2, 30)),
             QLatin1Char('\'') + QString::number(year) + QLatin1Char('\''));
}

BirthdaySql birthdaySql(const BirthdayWindow& window)
{
    // Readable as BirthdayWindow::monthDay() reads it: yyyy/MM/dd, a real
    // month, a day the month can have (February up to 30).
    // Eight digits and two slashes in place: with every digit taken out
    // only the slashes are left.
    QString digitsGone = QStringLiteral("Birthday1");
    // Nests ten replace() calls, one per digit. '1990/05/17' reduces to '//', while '1990/O5/17'
    // keeps the 'O' and fails. Together with the length and slash-position tests, this means all
    // eight other characters are digits.
    for (char digit = '0'; digit <= '9'; ++digit) {
        digitsGone =
            QStringLiteral("replace(%1, '%2', '')").arg(digitsGone, QChar::fromLatin1(digit));
    }
    // The text comparisons hold because both parts are exactly two digits. Months run from 01 to
    // 12. The day may go up to 30 in 02, 04, 06, 09 and 11 and up to 31 otherwise, so '2001/04/31'
    // is dropped. '2001/02/30' passes, and placedIn() moves it to February's last day.
    const QString readable =
        QStringLiteral(
            "length(Birthday1) = 10 AND substr(Birthday1, 5, 1) = '/' "
            "AND substr(Birthday1, 8, 1) = '/' AND %1 = '//' ")
            .arg(digitsGone) +
        QStringLiteral(
            "AND substr(Birthday1, 6, 2) BETWEEN '01' AND '12' "
            "AND substr(Birthday1, 9, 2) BETWEEN '01' AND (CASE WHEN substr(Birthday1, 6, 2) "
            "IN ('02', '04', '06', '09', '11') THEN '30' ELSE '31' END)");
    // Each birthday is placed in the window start's year and in the next year, so a window that
    // crosses New Year still works. For a window from 2024/12/30 to 2025/01/05, a 01/02 birthday
    // misses as 2024/01/02 but matches as 2025/01/02.
    const int year = window.start().year();
    const QString thisYear = placedIn(year);
    const QString nextYear = placedIn(year + 1);
    const QString from = quotedDate(window.start());
    const QString to = quotedDate(window.end());
    // BETWEEN on text works as a date range because yyyy/MM/dd is fixed width and sorts like the
    // date.
    const QString inWindow = QStringLiteral("(%1 BETWEEN %3 AND %4 OR %2 BETWEEN %3 AND %4)")
                                 .arg(thisYear, nextYear, from, to);

    BirthdaySql sql;
    // The month-day ranges keep each arm on the index on
    // substr(Birthday1, 6, 5); an arm skips the earlier ranges so that a
    // member is listed once.
    const QString range = QStringLiteral("substr(Birthday1, 6, 5) BETWEEN ? AND ?");
    const QString head = QStringLiteral("SELECT %1 FROM CustomerInfo WHERE ")
                             .arg(birthdayFields().join(QStringLiteral(", ")));
    QStringList arms;
    QList<std::pair<QString, QString>> earlier;
    // For ranges A and B, the arms are "A" and then "B AND NOT A". UNION ALL keeps duplicates, so
    // this exclusion is what lists a member once. Each arm binds its own ends and then the earlier
    // ranges' ends, in placeholder order. readable and inWindow are pasted literals with no
    // placeholders, so n ranges bind n(n+1) values.
    for (const std::pair<QString, QString>& ends : window.monthDayRanges()) {
        QString arm = head + range;
        sql.values << ends.first << ends.second;
        for (const auto& [before, after] : earlier) {
            arm += QStringLiteral(" AND NOT (") + range + QLatin1Char(')');
            sql.values << before << after;
        }
        arms << arm + QStringLiteral(" AND ") + readable + QStringLiteral(" AND ") + inWindow;
        earlier << ends;
    }
    sql.select = arms.join(QStringLiteral(" UNION ALL "));
    // Sorts by the next occurrence on or after the window start. For a start of 2024/12/30, a
    // 12/31 birthday sorts as 2024/12/31 and a 01/02 birthday as 2025/01/02, after it. Equal dates
    // fall back to member number.
    sql.order = QStringLiteral("CASE WHEN %1 >= %2 THEN %1 ELSE %3 END, CardsName1")
                    .arg(thisYear, from, nextYear);
    return sql;
}

// Binds values by position in list order. It returns false on a failed prepare or exec, and the
// caller then reads the query's lastError().
bool execute(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return query.exec();
}

}  // namespace

// Never writes. When the reminder is off, the empty grid uses birthdayFields() for birthdays and
// the column fields for the other lists, the same fields a filled grid would carry.
Result<GridRows> MemberReminders::rows(Kind kind) const
{
    const Result<Settings> settings = this->settings(kind);
    if (!settings) {
        return settings.refusal();
    }
    if (!settings->enabled) {
        return GridRows(kind == Kind::Birthday ? birthdayFields() : fieldsOf(columns(kind)));
    }
    return kind == Kind::Birthday ? birthdays(settings->threshold)
                                  : selected(kind, settings->threshold);
}

Result<GridRows> MemberReminders::fill(Kind kind) const
{
    // Only the birthday list has a scratch table, so the other lists are simply computed.
    if (kind != Kind::Birthday) {
        return rows(kind);
    }
    const Result<Settings> settings = this->settings(kind);
    if (!settings) {
        return settings.refusal();
    }
    if (!settings->enabled) {
        return GridRows(birthdayFields());
    }
    // Emptied first in the same transaction: rows left by a crash with the
    // screen open would otherwise be listed twice. The statements outlive
    // the transaction: on PostgreSQL a statement is freed by the server,
    // which refuses while a failed transaction is open.
    QSqlQuery insert(m_db);
    QSqlQuery query(m_db);
    // Every return from here up to commit() leaves the transaction uncommitted, so a failure also
    // keeps the clearing below from being written.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failedMessage(transaction.errorString()));
    }
    // Deletes only this till's rows, inside the transaction just opened.
    if (const Result<> cleared = clearBirthdays(); !cleared) {
        return cleared.refusal();
    }
    const QString fields = birthdayFields().join(QStringLiteral(", "));
    GridRows found(birthdayFields());
    // None when today lies outside the lunar table: the list stays empty.
    if (const std::optional<BirthdayWindow> window =
            BirthdayWindow::starting(today(), settings->threshold)) {
        // Copied inside the database, then listed from the scratch table.
        const BirthdaySql sql = birthdaySql(*window);
        // Tags the copied rows, so tills that share the scratch table each see only their own.
        const QString till = Database::tillName(m_db);
        // The till's value comes first in the bound list because CAST(? AS TEXT) stands before the
        // SELECT's placeholders in the statement text.
        if (!execute(insert,
                     QStringLiteral("INSERT INTO MemberBirthdayReminder (%1, TillName) "
                                    "SELECT %1, CAST(? AS TEXT) FROM (%2) AS found")
                         .arg(fields, sql.select),
                     QVariantList{till} + sql.values)) {
            return Refusal::error(failedMessage(insert.lastError().text()));
        }
        query.setForwardOnly(true);
        // The ORDER BY reuses birthdaySql()'s expressions on the copied Birthday1 and CardsName1,
        // giving the same order as birthdays().
        if (!execute(query,
                     QStringLiteral(
                         "SELECT %1 FROM MemberBirthdayReminder WHERE TillName = ? ORDER BY %2")
                         .arg(fields, sql.order),
                     {till})) {
            return Refusal::error(failedMessage(query.lastError().text()));
        }
        found = GridRows::fromQuery(query);
    }
    // Committed even when no window exists: the clearing then stands, and the list is empty.
    if (!transaction.commit()) {
        return Refusal::error(failedMessage(transaction.errorString()));
    }
    return found;
}

// Runs in whatever transaction is open on m_db. Within fill() that is its own transaction; when
// the screen closes, the delete stands alone.
Result<> MemberReminders::clearBirthdays() const
{
    QSqlQuery query(m_db);
    if (!execute(query, QStringLiteral("DELETE FROM MemberBirthdayReminder WHERE TillName = ?"),
                 {Database::tillName(m_db)})) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    return Result<>::success();
}

// Each condition carries its ORDER BY and is pasted after WHERE, with only bound values for the
// numbers and dates.
Result<GridRows> MemberReminders::selected(Kind kind, qint64 threshold) const
{
    const QString fields = fieldsOf(columns(kind)).join(QStringLiteral(", "));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Plain ranges on one column each, so an index on it serves the list.
    QString condition;
    QVariantList values;
    switch (kind) {
        case Kind::Balance: {
            // The threshold is in whole yuan and Balance is stored in fen. A threshold of 50
            // becomes the fen value of 50 yuan, and a failed conversion is returned as its
            // refusal. Members with a zero or negative balance are left out by Balance > 0.
            const Result<qint64> fen = Money::toFen(Decimal::fromInt(threshold));
            if (!fen) {
                return fen.refusal();
            }
            condition = QStringLiteral("Balance > 0 AND Balance <= ? ORDER BY Balance");
            values << *fen;
            break;
        }
        case Kind::Times:
            condition = QStringLiteral("Budget1 > 0 AND Budget1 <= ? ORDER BY Budget1");
            values << threshold;
            break;
        case Kind::Valid: {
            // Both ends are included. For example, today 2024/05/01 with a threshold of 30 gives
            // 2024/05/01 to 2024/05/31, so cards that have already expired are left out.
            const QDate from = today();
            const QDate last(9999, 12, 31);
            QDate to = from.addDays(threshold);
            // A large threshold, up to 99999999 days, would pass year 9999 and so no longer fit
            // yyyy/MM/dd text. It is clamped to the last date that does.
            if (!to.isValid() || to > last) {
                to = last;
            }
            condition = QStringLiteral("Validity1 >= ? AND Validity1 <= ? ORDER BY Validity1");
            values << DateTexts::dateText(from) << DateTexts::dateText(to);
            break;
        }
        case Kind::Birthday:
            // rows() never sends Birthday here. The case keeps the switch complete and returns the
            // same rows as birthdays().
            return birthdays(threshold);
    }
    if (!query.prepare(
            QStringLiteral("SELECT %1 FROM CustomerInfo WHERE %2").arg(fields, condition))) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    if (!query.exec()) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    return GridRows::fromQuery(query);
}

// Runs the same select and order that fill() copies, but reads CustomerInfo directly and writes
// nothing.
Result<GridRows> MemberReminders::birthdays(qint64 days) const
{
    const QString fields = birthdayFields().join(QStringLiteral(", "));
    const std::optional<BirthdayWindow> window = BirthdayWindow::starting(today(), days);
    if (!window) {
        // BirthdayWindow::starting() gives no window.
        return GridRows(birthdayFields());  // today lies outside the lunar table
    }
    // The rows fill() copies, in the order it lists them.
    const BirthdaySql sql = birthdaySql(*window);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execute(query,
                 QStringLiteral("SELECT %1 FROM (%2) AS found ORDER BY %3")
                     .arg(fields, sql.select, sql.order),
                 sql.values)) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    return GridRows::fromQuery(query);
}
