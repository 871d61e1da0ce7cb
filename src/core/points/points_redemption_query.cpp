/*
 * Lists PointCashback redemptions of one behavior between two dates, for one member or for all,
 * and describes the grid columns and footer that show them. rows() normalises the member number
 * and picks one of two KeptQuery slots, depending on whether a member filter applies. It binds the
 * behavior and date texts by position and copies the result into GridRows. For cash and uses it
 * then turns the stored CashBack text into numbers. The static helpers give the type list, the
 * default start date and the export permission.
 */
#include "core/points/points_redemption_query.h"

#include <QSqlError>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"

namespace {

// HowPoint is cast to an integer so the points sort as numbers. The dates filter on QueryDate,
// while DateTimes is the column shown; BETWEEN includes both ends.
const QString Select = QStringLiteral(
    "SELECT MemberTID, Behavior, CAST(HowPoint AS INTEGER) AS HowPoint, CashBack, Operator, "
    "DateTimes FROM PointCashback WHERE Behavior = ? AND QueryDate BETWEEN ? AND ?");
// Appended only when a member number is given; it adds a fourth placeholder.
const QString OfMember = QStringLiteral(" AND MemberTID = ?");
const QString Order = QStringLiteral(" ORDER BY QueryDate");

// As the number field keeps it: blanks dropped, a-z in capitals.
QString memberNumberOf(const QString& text)
{
    QString number;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            // " ab 12c" becomes "AB12C". Only ASCII a-z is upper-cased; other characters are kept
            // as typed.
            number += (c >= u'a' && c <= u'z') ? c.toUpper() : c;
        }
    }
    return number;
}

}  // namespace

PointsRedemptionQuery::PointsRedemptionQuery(QSqlDatabase db) : m_db(std::move(db)) {}

QStringList PointsRedemptionQuery::typeNames()
{
    // The list follows the enum order Cash, Uses, Gift, each entry being that type's Behavior
    // text.
    return {behavior(Type::Cash), behavior(Type::Uses), behavior(Type::Gift)};
}

QString PointsRedemptionQuery::behavior(Type type)
{
    switch (type) {
        case Type::Cash:
            return QStringLiteral("积分返现");
        case Type::Uses:
            return QStringLiteral("积分返次");
        case Type::Gift:
            // Gift leaves the switch and takes the shared return below.
            break;
    }
    return QStringLiteral("积分兑换");
}

QDate PointsRedemptionQuery::defaultFrom(QDate today)
{
    return today.addMonths(-3);
}

GridColumns PointsRedemptionQuery::columns(Type type)
{
    // Index 1 is the Behavior column; its title is left empty here and set by the switch according
    // to the type.
    GridColumns columns{
        GridColumn::text(QStringLiteral("MemberTID"), QStringLiteral("会员编号")),
        GridColumn::text(QStringLiteral("Behavior"), QString()),
        GridColumn::integer(QStringLiteral("HowPoint"), QStringLiteral("会员积分"))};
    switch (type) {
        case Type::Cash:
            columns[1].title = QStringLiteral("积分返现");
            columns << GridColumn::money(QStringLiteral("CashBack"), QStringLiteral("返现金额"));
            break;
        case Type::Uses:
            columns[1].title = QStringLiteral("积分返次");
            columns << GridColumn::integer(QStringLiteral("CashBack"), QStringLiteral("消费次数"));
            break;
        case Type::Gift:
            columns[1].title = QStringLiteral("积分兑换礼品");
            columns << GridColumn::text(QStringLiteral("CashBack"), QStringLiteral("兑换礼品"));
            break;
    }
    columns << GridColumn::text(QStringLiteral("Operator"), QStringLiteral("操作员"))
            << GridColumn::date(QStringLiteral("DateTimes"), QStringLiteral("日期"));
    return columns;
}

GridFooterCells PointsRedemptionQuery::footer()
{
    return {GridFooterCell::label(QStringLiteral("MemberTID"), QStringLiteral("记录数:")),
            GridFooterCell::count(QStringLiteral("Behavior"))};
}

Result<GridRows> PointsRedemptionQuery::rows(const RedemptionFilter& filter) const
{
    const QString number = memberNumberOf(filter.memberNumber);
    QString error;
    // Each statement keeps its own slot because the two texts differ in placeholder count. A null
    // return carries its reason in error.
    QSqlQuery* prepared =
        (number.isEmpty() ? m_all : m_ofMember)
            .on(m_db, Select + (number.isEmpty() ? QString() : OfMember) + Order, &error);
    if (prepared == nullptr) {
        return Refusal::error(error);
    }
    QSqlQuery& query = *prepared;
    // The positions follow the placeholders in Select: behavior, first date, last date, then the
    // member when the number is not empty.
    query.bindValue(0, behavior(filter.type));
    query.bindValue(1, DateTexts::dateText(filter.from));
    query.bindValue(2, DateTexts::dateText(filter.to));
    if (!number.isEmpty()) {
        query.bindValue(3, number);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    GridRows rows = GridRows::fromQuery(query);
    // finish() releases the result set so the kept statement can be executed again on the next
    // call.
    query.finish();
    // The value column is text in the store; cash and uses become numbers
    // so that they sort and export as such.
    if (filter.type != Type::Gift) {
        const int column = rows.fieldIndex(QStringLiteral("CashBack"));
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString text = rows.at(row, column).toString();
            if (filter.type == Type::Cash) {
                // A text that does not parse as a Decimal, or as a whole number for uses, is left
                // as the stored text.
                if (const std::optional<Decimal> yuan = Decimal::parse(text)) {
                    rows.set(row, column, QVariant::fromValue(*yuan));
                }
            } else {
                bool ok = false;
                const qint64 uses = text.toLongLong(&ok);
                if (ok) {
                    rows.set(row, column, uses);
                }
            }
        }
    }
    return rows;
}

Result<> PointsRedemptionQuery::checkExport(const QString& loginUser)
{
    // The comparison is exact and case-sensitive, so any other spelling of the name is refused.
    if (loginUser != QStringLiteral("admin")) {
        return Refusal::refused(QStringLiteral("对不起, 只有\"Admin\"用户有此导出权限!"));
    }
    return {};
}
