/*
 * Builds an operator's rights from the group's menu rights and answers whether a caption may be
 * used.
 */
#include "core/shell/operator_rights.h"

#include "core/shell/menu_rights.h"

Result<OperatorRights> OperatorRights::load(QSqlDatabase db, const QString& userGroup)
{
    OperatorRights rights;
    // The built-in group skips the database entirely and is allowed everything.
    if (userGroup == QStringLiteral("超级用户")) {
        return rights;
    }
    Result<QList<MenuRight>> rows = loadMenuRights(db, userGroup);
    if (!rows) {
        // A read error or a bad Rights value goes to the caller; no partial rights are returned.
        return rows.refusal();
    }
    // Like the menu: in the order read, a later row for a caption wins.
    for (const MenuRight& row : *rows) {
        rights.m_enabled.insert(row.caption, row.enabled);
    }
    return rights;
}

OperatorRights OperatorRights::none()
{
    OperatorRights rights;
    rights.m_none = true;
    return rights;
}

bool OperatorRights::allows(const QString& caption) const
{
    // none() blocks every caption; otherwise a caption without a row defaults to allowed.
    return !m_none && m_enabled.value(caption, true);
}

Result<> OperatorRights::require(const QString& caption) const
{
    if (allows(caption)) {
        return {};
    }
    return Refusal::refused(QStringLiteral("当前用户无此权限!"), Refusal::NoField, 5000);
}
