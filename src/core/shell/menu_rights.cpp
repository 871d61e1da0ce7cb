#include "core/shell/menu_rights.h"

#include <QSqlQuery>
#include <QVariant>

QList<MenuRight> loadMenuRights(QSqlDatabase db, const QString& userGroup)
{
    QList<MenuRight> rights;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT MenuCaptions, Rights FROM UserRights WHERE UserGroups = ? ORDER BY rowid"));
    query.addBindValue(userGroup);
    if (!query.exec()) {
        return rights;
    }
    while (query.next()) {
        const QString value = query.value(1).toString().trimmed();
        if (value == QStringLiteral("1") || value == QStringLiteral("0")) {
            rights.append({query.value(0).toString(), value == QStringLiteral("1")});
        }
    }
    return rights;
}
