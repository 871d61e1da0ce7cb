#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

// One row of Suppliers, as the dialog holds it.
struct Supplier {
    QString code;  // SupplierCode
    QString name;  // VendorName
    QString contacts;
    QString phone;
    QString fax;
    QString mailbox;
    QString address;  // SupplierAdd
    QString bankName;
    QString bankBranch;
    QString accountName;
    QString bankAccount;
    QString notes;
};

// The supplier list and its dialog. Stock lines copy the supplier's name as
// text, so deleting a supplier needs no usage check.
class SupplierService {
public:
    // The dialog's required fields, in the order they are checked.
    enum class Field { Code, Name, Contacts };

    explicit SupplierService(QSqlDatabase db);

    // Add mode: the required fields, then the code. A refusal without message
    // names the first empty field; a code in use is refused with Field::Code.
    Result<> checkAdd(const Supplier& supplier) const;
    // The success message.
    Result<QString> add(const Supplier& supplier) const;
    // Edit mode: the row of supplier.code; the success message.
    Result<QString> save(const Supplier& supplier) const;
    Result<> remove(const QString& code) const;

    Result<Supplier> byCode(const QString& code) const;

    static QString addQuestion();
    static QString addQuestionTitle();
    static QString removeQuestion();
    static QString removeQuestionTitle();

    Result<GridRows> rows() const;
    static GridColumns columns();
    static GridFooterCells footer();
    static constexpr int FrozenColumns = 2;

private:
    Result<> checkFields(const Supplier& supplier) const;
    Result<bool> codeTaken(const QString& code) const;

    QSqlDatabase m_db;
};
