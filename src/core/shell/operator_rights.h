#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// What the logged-in operator's group may use, read once at login from the
// menu rights: services check it as the menu does, so a disabled entry
// stays closed whichever door its work comes through. A caption without a
// row is allowed, like an entry the rights never named.
class OperatorRights {
public:
    // Everything allowed: the built-in administrator and the command line.
    static OperatorRights all() { return OperatorRights(); }
    // Nothing allowed: the rights could not be read.
    static OperatorRights none();
    // The group's rights; "超级用户" and a group without rows may do all.
    static Result<OperatorRights> load(QSqlDatabase db, const QString& userGroup);

    bool allows(const QString& caption) const;
    // Refused with "当前用户无此权限!" (timed 5 s) when the caption is off.
    Result<> require(const QString& caption) const;

private:
    QHash<QString, bool> m_enabled;
    bool m_none = false;
};
