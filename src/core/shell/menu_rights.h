#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The menu rights of one user group, in the order stored. A value other than
// "1" or "0" is skipped, so the entry keeps its state.
struct MenuRight {
    QString caption;
    bool enabled;
};

QList<MenuRight> loadMenuRights(QSqlDatabase db, const QString& userGroup);
