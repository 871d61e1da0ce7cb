#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_rows.h"

// One row of MembershipLevel.
struct MemberLevel {
    qint64 id = 0;
    QString code;      // CardCode
    QString name;      // MLevel; members point to their level by this name
    Decimal discount;  // the price factor, above 0 and at most 1
};

// What the level screen's three fields hold.
struct MemberLevelInput {
    QString code;
    QString name;
    QString discount;
};

// The member levels and the discount their members carry. A member row
// keeps its own copy of the discount, so a changed rate is written to the
// level and to its members together.
class MemberLevelService {
public:
    // The screen's fields, in the order they are checked.
    enum class Field { Code, Name, Discount };

    static constexpr int CodeLength = 10;
    static constexpr int NameLength = 20;
    static constexpr int DiscountLength = 5;

    explicit MemberLevelService(QSqlDatabase db);

    // The screen's grid order (ID ascending).
    Result<QList<MemberLevel>> levels() const;
    // The order issue and information change offer them (ID descending).
    Result<QList<MemberLevel>> levelsNewestFirst() const;
    Result<MemberLevel> byCode(const QString& code) const;

    // New mode: the success message "添加成功!".
    Result<QString> add(const MemberLevelInput& input) const;
    // Edit mode: the discount of the level input.code and of every member of
    // that level, in one transaction; "保存成功!". The name of a stored level
    // stays as it is: members find their level by it.
    Result<QString> save(const MemberLevelInput& input) const;

    // The guards alone, for the screen to run before its question.
    Result<> checkRemove(const QString& code) const;
    // The guards again and the deletion, in one transaction.
    Result<> remove(const QString& code) const;

    static QString removeQuestion(const QString& name);
    static QString removeQuestionTitle();

    // Typed spaces dropped, a to z as capitals.
    static QString normalizeCode(const QString& text);
    // Typed spaces dropped.
    static QString normalizeName(const QString& text);
    // The rate a discount text stands for, nullopt when it is no number (a
    // lone "." too); "0.", ".5" read as the platform reads them.
    static std::optional<Decimal> readDiscount(const QString& text);
    // The stored text of a rate ("0.85").
    static QString discountText(const Decimal& discount);

    static GridColumns columns();
    Result<GridRows> rows() const;

private:
    Result<QList<MemberLevel>> read(const QString& order) const;
    // Required fields and the discount rule; the rate on success.
    Result<Decimal> checkFields(const MemberLevelInput& input) const;

    QSqlDatabase m_db;
};
