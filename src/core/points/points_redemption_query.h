#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"
#include "core/store/kept_query.h"

// What the redemption query asks for: one kind of redemption, one member or
// all (empty number), between two dates, both included.
struct RedemptionFilter {
    enum class Type { Cash, Uses, Gift };

    Type type = Type::Cash;
    QString memberNumber;
    QDate from;
    QDate to;
};

// The redemptions of PointCashback, one kind at a time. The statement is
// prepared once per query object, so a screen that keeps one pays for the
// parsing once.
class PointsRedemptionQuery {
public:
    using Type = RedemptionFilter::Type;

    explicit PointsRedemptionQuery(QSqlDatabase db);

    // The list "查询类型：" in its order, and the Behavior each stands for.
    static QStringList typeNames();
    static QString behavior(Type type);
    // The first day shown on opening: three months before today.
    static QDate defaultFrom(QDate today);

    // Columns and footer follow the type: the type column is titled after
    // it, and the value column holds yuan, uses or the gift's name.
    static GridColumns columns(Type type);
    static GridFooterCells footer();

    // Rows in date order: MemberTID, Behavior, HowPoint (whole number),
    // CashBack (a Decimal of yuan, a whole number of uses or the gift's
    // name, as the type says), Operator, DateTimes.
    Result<GridRows> rows(const RedemptionFilter& filter) const;

    // Only the user named exactly "admin" may export the list.
    static Result<> checkExport(const QString& loginUser);

private:
    QSqlDatabase m_db;
    mutable KeptQuery m_all;
    mutable KeptQuery m_ofMember;
};
