#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/shell/operator_rights.h"
#include "core/stock/make_tree.h"

// The data dictionary: the short name lists of the shop (units of measure,
// stock-in and stock-out kinds, departments, job titles, shifts, income and
// expense items) as entries (UnitOfMeasurement) under fixed categories
// (MeasurementType). The seeded root only holds the categories; it has no
// entries of its own.
class DataDictionaryService {
public:
    // The menu caption whose right every change needs.
    static constexpr char16_t Caption[] = u"数据字典管理";
    // The root node of the category tree.
    static constexpr char16_t Root[] = u"数据字典";

    DataDictionaryService(QSqlDatabase db, OperatorRights rights);

    // The categories as a tree, read in the order ParentID, then ID.
    Result<TypeTreeNodes> categoryTree() const;
    // The entries of a category in the order they were added.
    Result<QStringList> entries(const QString& category) const;
    // The same for any screen's pick list; reading needs no right.
    static Result<QStringList> entriesOf(QSqlDatabase db, const QString& category);

    // Whether entries may be added to or deleted from the node: the rights
    // first, then a silent refusal (no message) for the root or a name that
    // is no category, where nothing happens.
    Result<> checkCategory(const QString& category) const;

    // Adds the answer, trimmed, to the category.
    Result<> add(const QString& category, const QString& answer) const;
    // Deletes the entry unless it is basic information, in use by the
    // category's records, or the category's last entry.
    Result<> remove(const QString& category, const QString& entry) const;

    // Entries the stock documents rely on by name; never deleted.
    static bool isProtected(const QString& entry);

private:
    QSqlDatabase m_db;
    OperatorRights m_rights;
};
