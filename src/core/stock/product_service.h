#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

class Clock;

// The product dialog's fields as typed: money fields are texts ("." is
// empty, "5." is 5).
struct ProductInput {
    QString code;
    QString barcode;
    QString name;
    QString pinyinCode;
    QString type;
    QString unit;
    QString cost;
    QString price;
    QString memberPrice;
    QString notes;
};

// Adding, changing and deleting products of the catalogue, and the product
// list of "商品品种管理". Every check runs again inside the operation's
// transaction, so a list read before another till changed the catalogue
// cannot slip a duplicate barcode or a used product through.
class ProductService {
public:
    // The dialog's fields, in the order they are checked.
    enum class Field { Barcode, Name, Type, Cost, Price, MemberPrice, Unit };

    ProductService(QSqlDatabase db, const Clock& clock);

    // "P" and the clock's yymmddhhmmss: 13 characters.
    QString newCode() const;

    // Add mode: the field checks, then the barcode and the code. A refusal
    // without message names the first empty field.
    Result<> checkAdd(const ProductInput& input) const;
    // Inserts with stock level 0 after checkAdd() passed again.
    Result<> add(const ProductInput& input) const;
    // Edit mode: the product of input.code; its own barcode is accepted.
    Result<> save(const ProductInput& input) const;

    // Refused when a stock-in line uses the product.
    Result<> checkRemove(const QString& code) const;
    Result<> remove(const QString& code) const;

    // The units of the dictionary's "计量单位" entries, for the pick list.
    Result<QStringList> units() const;

    static QString addQuestion();
    static QString addQuestionTitle();
    static QString removeQuestion();
    static QString removeQuestionTitle();

    // The list: every product of the type (all for empty or "全部类别"), in
    // the order they were added; money as fen.
    Result<GridRows> rows(const QString& type) const;
    static GridColumns columns();
    static GridFooterCells footer();
    static constexpr int FrozenColumns = 4;

private:
    struct Checked {
        QString barcode;
        qint64 costFen = 0;
        qint64 priceFen = 0;
        qint64 memberPriceFen = 0;
    };
    Result<Checked> checkFields(const ProductInput& input) const;
    Result<> checkAddInStore(const ProductInput& input, const QString& barcode) const;
    Result<bool> barcodeTaken(const QString& barcode, const QString& exceptCode) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
};
