/*
 * Reads a user group's menu rights from UserRights and turns them into the enabled state of each
 * menu entry. loadMenuRights() keeps the rows in rowid order and rejects any Rights value other
 * than "1" or "0". menuStates() starts every given caption enabled and lets the rows switch it, so
 * a caption without a row stays on, while any read failure switches everything off.
 */
#include "core/shell/menu_rights.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Result<QList<MenuRight>> loadMenuRights(QSqlDatabase db, const QString& userGroup)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT MenuCaptions, Rights FROM UserRights WHERE UserGroups = ? ORDER BY rowid"));
    query.addBindValue(userGroup);
    if (!query.exec()) {
        return Refusal::error(QStringLiteral("菜单权限读取失败：%1").arg(query.lastError().text()));
    }
    QList<MenuRight> rights;
    while (query.next()) {
        const QString caption = query.value(0).toString();
        // Trimmed first, so " 1" reads as allowed; "true" or an empty value stops the whole load
        // with an error.
        const QString value = query.value(1).toString().trimmed();
        if (value != QStringLiteral("1") && value != QStringLiteral("0")) {
            return Refusal::error(QStringLiteral("菜单权限有误：用户组 %1 的 %2 权限为 \"%3\"")
                                      .arg(userGroup, caption, value));
        }
        rights.append({caption, value == QStringLiteral("1")});
    }
    return rights;
}

MenuStates menuStates(QSqlDatabase db, const QString& userGroup, const QStringList& captions)
{
    MenuStates states;
    const Result<QList<MenuRight>> rights = loadMenuRights(db, userGroup);
    if (!rights) {
        // Leaving the program stays possible; it guards nothing.
        for (const QString& caption : captions) {
            // Exact caption match only; every other caption is set to false.
            states.enabled.insert(caption, caption == QStringLiteral("退出"));
        }
        states.failure = rights.refusal();
        return states;
    }
    for (const QString& caption : captions) {
        states.enabled.insert(caption, true);
    }
    // In the order read; a caption that names no entry is ignored.
    for (const MenuRight& right : *rights) {
        // Rows for captions not in the list are skipped, and a later row for the same caption
        // overwrites an earlier one.
        const auto it = states.enabled.find(right.caption);
        if (it != states.enabled.end()) {
            *it = right.enabled;
        }
    }
    return states;
}
