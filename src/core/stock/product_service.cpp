/*
 * Checks and writes product rows of ProductInfo and supplies the product list grid. Typed dialog
 * fields go through checkFields(), which normalises the barcode and amount texts and converts
 * prices to fen. add() and save() then run the store checks and the write inside one Transaction
 * and commit only when every step passed. remove() likewise re-runs checkRemove() inside its
 * transaction. rows(), columns() and footer() describe the same eleven columns in the same order
 * for the grid.
 */
#include "core/stock/product_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/stock/product_catalog.h"
#include "core/store/data_dictionary_service.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = ProductService::Field;

const QString BarcodeTaken = QStringLiteral("对不起, 商品条码已存在!");
const QString CodeTaken = QStringLiteral("对不起, 商品编号已存在!");
const QString AddFailed = QStringLiteral("对不起, 商品信息添加失败!");
const QString SaveFailed = QStringLiteral("对不起, 商品信息保存失败!");
const QString UsedByStockIn = QStringLiteral("对不起, 该商品已被库存表使用, 不允许删除!");

// Barcodes are kept in capitals, as the field types them.
QString upperBarcode(const QString& text)
{
    // The text is trimmed before letters are raised, so " ab12 " is stored and compared as "AB12".
    // Letters outside a–z are left as typed.
    QString upper = text.trimmed();
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return upper;
}

// "." is an empty field, "5." is 5 and ".5" is 0.5, as the amount fields let
// them be typed.
QString amountText(const QString& text)
{
    // The steps apply in order, so "." is chopped to "", which the required check treats as empty,
    // and ".5" becomes "0.5".
    QString t = text.trimmed();
    if (t.endsWith(u'.')) {
        t.chop(1);
    }
    if (t.startsWith(u'.')) {
        t.prepend(u'0');
    }
    return t;
}

// The caller's message goes on the first line and the driver's error text on the next.
Refusal storeError(const QString& message, const QSqlQuery& query)
{
    return Refusal::error(message + QStringLiteral("\n") + query.lastError().text());
}

}  // namespace

ProductService::ProductService(QSqlDatabase db, const Clock& clock)
    : m_db(std::move(db)), m_clock(clock)
{
}

// The code has second resolution, so two calls within the same second give the same code. The
// second add() with it is then refused by the ProCode check.
QString ProductService::newCode() const
{
    return QStringLiteral("P") + m_clock.now().toString(QStringLiteral("yyMMddHHmmss"));
}

QString ProductService::addQuestion()
{
    return QStringLiteral("正在增加商品信息，是否继续?");
}

QString ProductService::addQuestionTitle()
{
    return QStringLiteral("商品信息");
}

QString ProductService::removeQuestion()
{
    return QStringLiteral("您正在删除一条商品信息，是否继续?");
}

QString ProductService::removeQuestionTitle()
{
    return QStringLiteral("删除确认");
}

// Runs in two passes. The first pass refuses, without a message, the first empty field in the
// order listed. The second parses the three amounts. A refusal names the field so the dialog can
// point at it.
Result<ProductService::Checked> ProductService::checkFields(const ProductInput& input) const
{
    Checked checked;
    checked.barcode = upperBarcode(input.barcode);
    const std::pair<Field, QString> required[] = {
        {Field::Barcode, checked.barcode},
        {Field::Name, input.name.trimmed()},
        {Field::Type, input.type.trimmed()},
        {Field::Cost, amountText(input.cost)},
        {Field::Price, amountText(input.price)},
        {Field::MemberPrice, amountText(input.memberPrice)},
        {Field::Unit, input.unit.trimmed()},
    };
    // The amount texts are tested after amountText(), so a field holding only "." counts as empty
    // here rather than failing to parse later.
    for (const auto& [field, text] : required) {
        if (text.isEmpty()) {
            return Refusal::refused(QString(), field);
        }
    }
    // Each pair points into checked, so the loop writes the converted fen straight into the
    // result. Cost, Price and MemberPrice are checked in that order.
    const std::pair<Field, qint64*> amounts[] = {{Field::Cost, &checked.costFen},
                                                 {Field::Price, &checked.priceFen},
                                                 {Field::MemberPrice, &checked.memberPriceFen}};
    for (const auto& [field, fen] : amounts) {
        const QString text = field == Field::Cost    ? input.cost
                             : field == Field::Price ? input.price
                                                     : input.memberPrice;
        // The original text is normalised again here because required[] kept only the normalised
        // copies. A text that does not parse, or parses below zero, is refused with "输入有错!".
        const std::optional<Decimal> value = Decimal::parse(amountText(text));
        if (!value || value->isNegative()) {
            return Refusal::refused(QStringLiteral("输入有错!"), field);
        }
        // The cost field takes a third decimal; the store keeps fen.
        const Result<qint64> inFen = Money::toFen(value->rounded(2));
        if (!inFen) {
            return Refusal::refused(QStringLiteral("输入有错!"), field);
        }
        *fen = *inFen;
    }
    return checked;
}

// Reports whether another product already holds the barcode. exceptCode lets save() accept the
// product's own row. The query runs on whatever transaction the caller has open.
Result<bool> ProductService::barcodeTaken(const QString& barcode, const QString& exceptCode) const
{
    QSqlQuery query(m_db);
    // IS DISTINCT FROM: no code to except (null) excepts nothing.
    query.prepare(QStringLiteral(
        "SELECT 1 FROM ProductInfo WHERE Barcode = ? AND ProCode IS DISTINCT FROM ?"));
    query.addBindValue(barcode);
    query.addBindValue(exceptCode);
    if (!query.exec()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    // One returned row is enough: true means taken. A read error is returned as a refusal, not as
    // false.
    return query.next();
}

// The barcode is checked before the code, so when both clash only BarcodeTaken is reported. An
// empty code is refused as CodeTaken, after the query, and names no field.
Result<> ProductService::checkAddInStore(const ProductInput& input, const QString& barcode) const
{
    const Result<bool> taken = barcodeTaken(barcode, QString());
    if (!taken) {
        return taken.refusal();
    }
    if (*taken) {
        return Refusal::refused(BarcodeTaken, Field::Barcode);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM ProductInfo WHERE ProCode = ?"));
    query.addBindValue(input.code);
    if (!query.exec()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    if (input.code.isEmpty() || query.next()) {
        return Refusal::refused(CodeTaken);
    }
    return {};
}

Result<> ProductService::checkAdd(const ProductInput& input) const
{
    const Result<Checked> checked = checkFields(input);
    if (!checked) {
        return checked.refusal();
    }
    return checkAddInStore(input, checked->barcode);
}

// The fields are checked before the transaction opens. The barcode and code checks run inside it,
// so nothing can take them between check and insert.
Result<> ProductService::add(const ProductInput& input) const
{
    const Result<Checked> checked = checkFields(input);
    if (!checked) {
        return checked.refusal();
    }
    // Every early return below leaves without commit(), so nothing from this call is committed.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkAddInStore(input, checked->barcode); !free) {
        return free;
    }
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price, MemberPrice, Notes) "
        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    // Values are bound in the column order of the INSERT. Name, type and unit are trimmed, while
    // code, pinyinCode and notes go in as given. Inventory is fixed at 0 in the SQL.
    for (const QVariant& value :
         {QVariant(input.code), QVariant(input.name.trimmed()), QVariant(input.pinyinCode),
          QVariant(checked->barcode), QVariant(input.type.trimmed()),
          QVariant(input.unit.trimmed()), QVariant(checked->costFen), QVariant(checked->priceFen),
          QVariant(checked->memberPriceFen), QVariant(input.notes)}) {
        insert.addBindValue(value);
    }
    if (!insert.exec()) {
        return storeError(AddFailed, insert);
    }
    if (!transaction.commit()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// Every column but ProCode and Inventory is rewritten, so an edit never changes the stock level.
// The barcode check excepts input.code, so keeping the same barcode passes.
Result<> ProductService::save(const ProductInput& input) const
{
    const Result<Checked> checked = checkFields(input);
    if (!checked) {
        return checked.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    // Only the barcode is checked here; the code is the key being updated, not a new value.
    const Result<bool> taken = barcodeTaken(checked->barcode, input.code);
    if (!taken) {
        return taken.refusal();
    }
    if (*taken) {
        return Refusal::refused(BarcodeTaken, Field::Barcode);
    }
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE ProductInfo SET ProName = ?, PinyinCode = ?, Barcode = ?, ProType = ?, "
        "MeasurementUnit = ?, Cost = ?, Price = ?, MemberPrice = ?, Notes = ? WHERE ProCode = ?"));
    for (const QVariant& value :
         {QVariant(input.name.trimmed()), QVariant(input.pinyinCode), QVariant(checked->barcode),
          QVariant(input.type.trimmed()), QVariant(input.unit.trimmed()),
          QVariant(checked->costFen), QVariant(checked->priceFen),
          QVariant(checked->memberPriceFen), QVariant(input.notes), QVariant(input.code)}) {
        update.addBindValue(value);
    }
    if (!update.exec()) {
        return storeError(SaveFailed, update);
    }
    // The product went away since the list was read.
    if (update.numRowsAffected() != 1) {
        return Refusal::refused(SaveFailed);
    }
    if (!transaction.commit()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// A single line in CommodityWarehousingList that names the code is enough to refuse; LIMIT 1 stops
// the read there.
Result<> ProductService::checkRemove(const QString& code) const
{
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT 1 FROM CommodityWarehousingList WHERE ProCode = ? LIMIT 1"));
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    if (query.next()) {
        return Refusal::refused(UsedByStockIn);
    }
    return {};
}

// checkRemove() runs again inside the transaction before the delete. A code that matches no row
// deletes nothing and still commits as success.
Result<> ProductService::remove(const QString& code) const
{
    const QString failed = QStringLiteral("对不起, 商品信息删除失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkRemove(code); !free) {
        return free;
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM ProductInfo WHERE ProCode = ?"));
    remove.addBindValue(code);
    if (!remove.exec()) {
        return storeError(failed, remove);
    }
    if (!transaction.commit()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// The dictionary's refusal is turned into an error whose message is prefixed with "计量单位读取失败!",
// whatever kind of refusal it was.
Result<QStringList> ProductService::units() const
{
    Result<QStringList> units = DataDictionaryService::entriesOf(m_db, QStringLiteral("计量单位"));
    if (!units) {
        return Refusal::error(QStringLiteral("计量单位读取失败!\n") + units.refusal().message);
    }
    return units;
}

// The SELECT order must stay the same as columns(); the grid pairs them by position and by column
// name. Amounts are passed through as stored, in fen.
Result<GridRows> ProductService::rows(const QString& type) const
{
    QString sql = QStringLiteral(
        "SELECT ProCode, Barcode, ProName, ProType, PinyinCode, Cost, Price, MemberPrice, "
        "Inventory, MeasurementUnit, Notes FROM ProductInfo");
    const bool all = ProductCatalog::isAllTypes(type);
    if (!all) {
        sql += QStringLiteral(" WHERE ProType = ?");
    }
    // Sorting by rowid gives the insertion order; rowid is SQLite's implicit row key.
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    if (!all) {
        query.addBindValue(type);
    }
    if (!query.exec()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    // The rows are read in one pass. lastError() is checked afterwards so that a read that stopped
    // part-way is reported.
    GridRows rows = GridRows::fromQuery(query);
    if (query.lastError().isValid()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    return rows;
}

// The columns appear in the same order and under the same names as the SELECT in rows(). Cost,
// Price and MemberPrice are typed as money; Inventory is an integer.
GridColumns ProductService::columns()
{
    return {
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("条码")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音简码")),
        GridColumn::money(QStringLiteral("Cost"), QStringLiteral("成本")),
        GridColumn::money(QStringLiteral("Price"), QStringLiteral("售价")),
        GridColumn::money(QStringLiteral("MemberPrice"), QStringLiteral("会员售价")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("商品备注")),
    };
}

// Each cell is keyed by a column name: the record count goes under Barcode next to its label in
// ProCode, and the stock sum goes under Inventory next to its label in MemberPrice.
GridFooterCells ProductService::footer()
{
    return {
        GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("记录数：")),
        GridFooterCell::count(QStringLiteral("Barcode")),
        GridFooterCell::label(QStringLiteral("MemberPrice"), QStringLiteral("库存总计:")),
        GridFooterCell::sum(QStringLiteral("Inventory")),
    };
}
