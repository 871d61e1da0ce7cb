#include "core/reports/member_reminders.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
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

QString failedMessage(const QString& why)
{
    return QStringLiteral("会员提醒列表读取失败: ") + why;
}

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

}  // namespace

MemberReminders::MemberReminders(QSqlDatabase db, QString sysconfigPath, const Clock& clock)
    : m_db(std::move(db)), m_sysconfigPath(std::move(sysconfigPath)), m_clock(clock)
{
}

QList<Kind> MemberReminders::kinds()
{
    return {Kind::Birthday, Kind::Balance, Kind::Times, Kind::Valid};
}

QString MemberReminders::caption(Kind kind)
{
    switch (kind) {
        case Kind::Birthday:
            return QStringLiteral("会员生日提醒");
        case Kind::Balance:
            return QStringLiteral("会员余额不足提醒");
        case Kind::Times:
            return QStringLiteral("会员余次不足提醒");
        case Kind::Valid:
            return QStringLiteral("会员即将到期提醒");
    }
    return {};
}

QString MemberReminders::name(Kind kind)
{
    switch (kind) {
        case Kind::Birthday:
            return QStringLiteral("birthday");
        case Kind::Balance:
            return QStringLiteral("balance");
        case Kind::Times:
            return QStringLiteral("times");
        case Kind::Valid:
            return QStringLiteral("valid");
    }
    return {};
}

std::optional<Kind> MemberReminders::fromName(const QString& name)
{
    for (const Kind kind : kinds()) {
        if (MemberReminders::name(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

MemberReminders::Keys MemberReminders::keys(Kind kind)
{
    namespace R = SysconfigKeys::RemindContent;
    switch (kind) {
        case Kind::Birthday:
            return {R::MemberBirthday, R::BirthdayCondition};
        case Kind::Balance:
            return {R::MemberBalance, R::BalanceCondition};
        case Kind::Times:
            return {R::MemberTime, R::TimeCondition};
        case Kind::Valid:
            return {R::MemberValid, R::ValidCondition};
    }
    return {R::MemberBirthday, R::BirthdayCondition};
}

GridColumns MemberReminders::columns(Kind kind)
{
    const auto text = [](const char16_t* field, const char16_t* title) {
        return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    const auto date = [](const char16_t* field, const char16_t* title) {
        return GridColumn::date(QString::fromUtf16(field), QString::fromUtf16(title));
    };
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
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(MaxThresholdDigits));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toLongLong();
}

QDate MemberReminders::today() const
{
    return m_clock.now().date();
}

QString MemberReminders::todayLabel() const
{
    return QStringLiteral("今天是：") +
           LunarCalendar::GregDateToCNStr(today(), LunarCalendar::Rendering::CNYearP) +
           QStringLiteral(" 日");
}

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
    // screen open would otherwise be listed twice.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failedMessage(transaction.errorString()));
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("DELETE FROM MemberBirthdayReminder"))) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    Result<GridRows> found = birthdays(settings->threshold);
    if (!found) {
        return found.refusal();
    }
    const QStringList fields = birthdayFields();
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        marks << QStringLiteral("?");
    }
    if (!query.prepare(
            QStringLiteral("INSERT INTO MemberBirthdayReminder (%1) VALUES (%2)")
                .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    for (int row = 0; row < found->rowCount(); ++row) {
        for (int column = 0; column < found->columnCount(); ++column) {
            const QVariant& value = found->at(row, column);
            // Copied as text, as the scratch table holds it.
            query.bindValue(column, value.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                   : QVariant(value.toString()));
        }
        if (!query.exec()) {
            return Refusal::error(failedMessage(query.lastError().text()));
        }
    }
    if (!transaction.commit()) {
        return Refusal::error(failedMessage(transaction.errorString()));
    }
    return found;
}

Result<> MemberReminders::clearBirthdays() const
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("DELETE FROM MemberBirthdayReminder"))) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    return Result<>::success();
}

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
            const QDate from = today();
            const QDate last(9999, 12, 31);
            QDate to = from.addDays(threshold);
            if (!to.isValid() || to > last) {
                to = last;
            }
            condition = QStringLiteral("Validity1 >= ? AND Validity1 <= ? ORDER BY Validity1");
            values << DateTexts::dateText(from) << DateTexts::dateText(to);
            break;
        }
        case Kind::Birthday:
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

Result<GridRows> MemberReminders::birthdays(qint64 days) const
{
    const QStringList fields = birthdayFields();
    GridRows rows(fields);
    const std::optional<BirthdayWindow> window = BirthdayWindow::starting(today(), days);
    if (!window) {
        return rows;  // today lies outside the lunar table
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Written so that an index on the month and day serves it; the exact
    // window check follows below.
    if (!query.prepare(QStringLiteral("SELECT %1 FROM CustomerInfo "
                                      "WHERE substr(Birthday1, 6, 5) BETWEEN ? AND ?")
                           .arg(fields.join(QStringLiteral(", "))))) {
        return Refusal::error(failedMessage(query.lastError().text()));
    }
    struct Found {
        QDate next;
        QString number;
        QVariantList values;
    };
    QList<Found> found;
    QSet<QString> seen;
    const int birthday = static_cast<int>(fields.indexOf(QStringLiteral("Birthday1")));
    for (const auto& [from, to] : window->monthDayRanges()) {
        query.bindValue(0, from);
        query.bindValue(1, to);
        if (!query.exec()) {
            return Refusal::error(failedMessage(query.lastError().text()));
        }
        while (query.next()) {
            const QString text = query.value(birthday).toString();
            const QString number = query.value(0).toString();
            if (!window->contains(text) || seen.contains(number)) {
                continue;
            }
            seen.insert(number);
            const std::optional<std::pair<int, int>> md = BirthdayWindow::monthDay(text);
            QDate next = BirthdayWindow::placed(window->start().year(), md->first, md->second);
            if (next < window->start()) {
                next = BirthdayWindow::placed(window->start().year() + 1, md->first, md->second);
            }
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i) {
                values << query.value(i);
            }
            found.append({next, number, values});
        }
    }
    // Soonest birthday first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.next != b.next ? a.next < b.next : a.number < b.number;
    });
    rows.reserve(static_cast<int>(found.size()));
    for (const Found& member : found) {
        rows.appendRow(member.values);
    }
    return rows;
}
