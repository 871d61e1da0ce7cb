#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/common/result.h"

// A menu right of one user group: UserRights.MenuCaptions and Rights.
struct MenuRight {
    QString caption;
    bool enabled;
};

// The rights of a group in the order stored; no rows is an empty list. A
// value other than "1" or "0" is an error, like a failed query.
Result<QList<MenuRight>> loadMenuRights(QSqlDatabase db, const QString& userGroup);

// The enabled state of every menu entry named in `captions` for a group.
struct MenuStates {
    QHash<QString, bool> enabled;
    // The rights could not be read: every entry but "退出" is off, and this
    // says why. Unreadable rights never open the menu to a cashier.
    std::optional<Refusal> failure;
};

MenuStates menuStates(QSqlDatabase db, const QString& userGroup, const QStringList& captions);
