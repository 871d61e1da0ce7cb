#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// The product types under "全部类别": add, rename and delete with the
// catalogue's guards. Names are trimmed; "全部类别" itself is never changed.
class ProductTypeService {
public:
    explicit ProductTypeService(QSqlDatabase db);

    // Refused for a blank name or one that exists.
    Result<> add(const QString& name) const;
    // Renames the type and the products of it together.
    Result<> rename(const QString& from, const QString& to) const;

    // Refused without message for no type or "全部类别" (nothing to do);
    // refused with the message when products have the type.
    Result<> checkRemove(const QString& name) const;
    Result<> remove(const QString& name) const;

    static QString addTitle();
    static QString addPrompt();
    static QString removeQuestion(const QString& name);
    static QString removeQuestionTitle();

private:
    Result<> checkNewName(const QString& name) const;

    QSqlDatabase m_db;
};
