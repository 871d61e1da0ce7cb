/*
 * Carries out the changes to stock documents of the three kinds StockDocumentKind describes:
 * adding and saving headers, deleting documents, adding and deleting lines, auditing and
 * cancelling an audit. Each change opens a Transaction, checks the stored Audit text inside it,
 * and commits only when every statement succeeded; any early return leaves the transaction
 * uncommitted. A document can be edited only while it is unaudited. Each UPDATE or DELETE of a
 * header repeats that condition in its WHERE clause, so the stored state decides rather than an
 * earlier read. An audit flips the state and then moves each line's quantity in
 * ProductInfo.Inventory through moveStock; cancelling flips it back and moves the same quantities
 * the other way.
 */
#include "core/stock/stock_document_service.h"

#include <QList>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

// The Audit column holds one of these two texts. storedState treats any text other than Audited as
// unaudited, while the guarded updates match Unaudited exactly.
const QString Unaudited = QStringLiteral("未审核");
const QString Audited = QStringLiteral("已审核");
const QString BadInput = QStringLiteral("输入有错!");

using Field = StockDocumentService::Field;

// Digits with an optional sign; the dialogs allow up to 10 digits.
std::optional<qint64> wholeNumber(const QString& text)
{
    // At most 15 digits keeps any match within qint64, so toLongLong below cannot overflow. A sign
    // is accepted here, and callers refuse values below their own minimum.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return trimmed.toLongLong();
}

// A money text as the key filter lets it through: "5." is 5, "." is empty.
std::optional<Decimal> moneyText(const QString& text, int decimals)
{
    QString trimmed = text.trimmed();
    // Only one trailing dot is removed. A value with more decimals than allowed is refused: with
    // decimals 1, "1.25" gives nullopt, while "5." gives 5.
    if (trimmed.endsWith(QLatin1Char('.'))) {
        trimmed.chop(1);
    }
    const std::optional<Decimal> value = Decimal::parse(trimmed);
    if (!value || value->scale() > decimals) {
        return std::nullopt;
    }
    return value;
}

// Code, way and buyer must be filled, in this order; the first empty one
// takes the focus, without a message.
Result<> headerFilled(const StockHeaderInput& input)
{
    // A refusal with an empty message and a field tells the caller to move focus to that field
    // without showing any text.
    if (input.code.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Code);
    }
    if (input.mode.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Mode);
    }
    if (input.buyers.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Buyers);
    }
    return {};
}

}  // namespace

StockDocumentService::StockDocumentService(QSqlDatabase db, const Clock& clock, QString loginUser)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser))
{
}

// Each code is built from the clock through DateTexts. StockIn, and any value outside the enum,
// gets the stock-in code.
QString StockDocumentService::newCode(StockDocumentKind::Id kind) const
{
    switch (kind) {
        case StockDocumentKind::StockOut:
            return DateTexts::stockOutCode(m_clock);
        case StockDocumentKind::CustomerReturn:
            return DateTexts::returnCode(m_clock);
        case StockDocumentKind::StockIn:
            break;
    }
    return DateTexts::stockInCode(m_clock);
}

StockDocumentService::State StockDocumentService::storedState(const StockDocumentKind& kind,
                                                              const QString& code) const
{
    // Reads the Audit text of one header. Failed means the query itself failed; Missing means no
    // header has this code.
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT Audit FROM %1 WHERE %2 = ?").arg(kind.headerTable, kind.codeColumn));
    query.addBindValue(code);
    if (!query.exec()) {
        return State::Failed;
    }
    if (!query.next()) {
        return State::Missing;
    }
    return query.value(0).toString() == Audited ? State::Audited : State::Unaudited;
}

Result<> StockDocumentService::refuseUnlessUnaudited(const StockDocumentKind& kind,
                                                     const QString& code,
                                                     const QString& auditedMessage) const
{
    // Turns the stored state into a result. Unaudited passes, audited refuses with the caller's
    // message, and a missing header is not found. A failed read becomes an error carrying the
    // connection's last error.
    switch (storedState(kind, code)) {
        case State::Unaudited:
            return {};
        case State::Audited:
            return Refusal::refused(auditedMessage);
        case State::Missing:
            return Refusal::notFound(QStringLiteral("单据不存在: %1").arg(code));
        case State::Failed:
            break;
    }
    return Refusal::error(m_db.lastError().text());
}

Result<> StockDocumentService::addHeader(StockDocumentKind::Id id, const StockHeaderInput& input)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    // Return headers have other columns, so they are added through addReturn; this path refuses
    // them.
    if (id == StockDocumentKind::CustomerReturn) {
        return Refusal::error(kind.headerAddFailed);
    }
    if (const Result<> filled = headerFilled(input); !filled) {
        return filled;
    }
    Transaction transaction(m_db);
    QSqlQuery query(m_db);
    // New headers always start unaudited with PurchaseMoney 0. For kinds that write a total, the
    // audit fills it in later.
    query.prepare(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, Buyers, "
                                 "PurchaseMoney) VALUES (?, ?, ?, ?, ?, ?, 0)")
                      .arg(kind.headerTable));
    query.addBindValue(input.code);
    query.addBindValue(input.mode);
    query.addBindValue(DateTexts::dateText(input.date));
    query.addBindValue(input.notes);
    query.addBindValue(Unaudited);
    query.addBindValue(input.buyers);
    // isActive is tested together with exec and commit, so a transaction that failed to start
    // gives the same add failure.
    if (!transaction.isActive() || !query.exec() || !transaction.commit()) {
        return Refusal::error(kind.headerAddFailed);
    }
    return {};
}

Result<> StockDocumentService::saveHeader(StockDocumentKind::Id id, const StockHeaderInput& input)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    if (id == StockDocumentKind::CustomerReturn) {
        return Refusal::error(kind.headerSaveFailed);
    }
    if (const Result<> filled = headerFilled(input); !filled) {
        return filled;
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(kind.headerSaveFailed);
    }
    QSqlQuery query(m_db);
    // The Audit = ? guard leaves an audited header unchanged, even if it was audited after the
    // input was read. The code only selects the row here; it cannot be changed.
    query.prepare(QStringLiteral("UPDATE %1 SET RKMode = ?, RKTate = ?, Notes = ?, Buyers = ? "
                                 "WHERE RKCode = ? AND Audit = ?")
                      .arg(kind.headerTable));
    query.addBindValue(input.mode);
    query.addBindValue(DateTexts::dateText(input.date));
    query.addBindValue(input.notes);
    query.addBindValue(input.buyers);
    query.addBindValue(input.code);
    query.addBindValue(Unaudited);
    return saveUnaudited(kind, query, transaction, input.code);
}

Result<> StockDocumentService::saveUnaudited(const StockDocumentKind& kind, QSqlQuery& update,
                                             Transaction& transaction, const QString& code)
{
    // Shared by saveHeader and saveReturn: the update must hit exactly one row before it commits.
    // Otherwise the stored state chooses the message. Audited gives editRefused, missing gives not
    // found, and still unaudited gives the plain save failure. None of these cases commit.
    if (!update.exec()) {
        return Refusal::error(kind.headerSaveFailed);
    }
    if (update.numRowsAffected() != 1) {
        const Result<> state = refuseUnlessUnaudited(kind, code, kind.editRefused);
        return state ? Result<>(Refusal::error(kind.headerSaveFailed)) : state;
    }
    if (!transaction.commit()) {
        return Refusal::error(kind.headerSaveFailed);
    }
    return {};
}

Result<> StockDocumentService::checkReturn(const ReturnHeaderInput& input, QVariant* refund) const
{
    // An empty refund, or a lone dot, is reported as empty rather than as bad input.
    const QString text = input.refundText.trimmed();
    if (text.isEmpty() || text == QStringLiteral(".")) {
        return Refusal::refused(QStringLiteral("对不起, 退款金额不可为空!"), Field::RefundAmount);
    }
    // Refunds allow one decimal place, so "12.5" passes and "12.55" is bad input. Zero is
    // accepted; only negative amounts are refused.
    const std::optional<Decimal> amount = moneyText(text, 1);
    if (!amount || amount->isNegative()) {
        return Refusal::refused(BadInput, Field::RefundAmount);
    }
    // The amount must also convert to the stored column form. A value toColumn rejects is reported
    // as bad input, and refund is written only after that succeeds.
    const Result<QVariant> column = Money::toColumn(*amount);
    if (!column) {
        return Refusal::refused(BadInput, Field::RefundAmount);
    }
    *refund = *column;
    // The member is checked only when a code was entered, and only a found member with a refusal
    // stops the return. A lookup that finds no member, or fails, lets the check pass.
    if (!input.memberCode.isEmpty()) {
        const Result<ReturnMember> member = returnMember(input.memberCode);
        if (member && !member->refusal.isEmpty()) {
            return Refusal::refused(member->refusal);
        }
    }
    return {};
}

Result<> StockDocumentService::checkHeader(const StockHeaderInput& input) const
{
    // Runs the same header checks that addHeader and saveHeader apply, without writing anything.
    return headerFilled(input);
}

Result<> StockDocumentService::checkReturn(const ReturnHeaderInput& input) const
{
    // The code is checked first, so an empty code takes focus before the refund is looked at. The
    // computed refund is discarded.
    if (input.code.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Code);
    }
    QVariant refund;
    return checkReturn(input, &refund);
}

Result<ReturnMember> StockDocumentService::returnMember(const QString& memberCode) const
{
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT CName1, CardsType1 FROM CustomerInfo WHERE CardsName1 = ?"));
    // The code is trimmed and upper-cased both for the lookup and in the returned member.
    query.addBindValue(memberCode.trimmed().toUpper());
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(QStringLiteral("对不起, 会员不存在!"));
    }
    ReturnMember member{memberCode.trimmed().toUpper(), query.value(0).toString(),
                        query.value(1).toString(), QString()};
    // A member with this card type is returned with refusal set rather than as a failure.
    // checkReturn turns that text into a refusal.
    if (member.cardType == QStringLiteral("计次卡")) {
        member.refusal = QStringLiteral("对不起, 计次卡会员类型不允许进行退货操作!");
    }
    return member;
}

Result<> StockDocumentService::addReturn(const ReturnHeaderInput& input)
{
    const StockDocumentKind& kind = StockDocumentKind::of(StockDocumentKind::CustomerReturn);
    // addReturn requires a code. saveReturn does not: there an empty code matches no row and ends
    // as not found.
    if (input.code.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Code);
    }
    QVariant refund;
    if (const Result<> checked = checkReturn(input, &refund); !checked) {
        return checked;
    }
    Transaction transaction(m_db);
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO CustomerReturn (THCode, MCode, CName, RefundAmount, THdate, THDateTimt, "
        "Audit, Operator, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(input.code);
    // The member code is stored as entered, not in the trimmed upper-case form used for the
    // lookup.
    query.addBindValue(input.memberCode);
    query.addBindValue(input.customerName);
    query.addBindValue(refund);
    query.addBindValue(DateTexts::dateText(input.refundAt.date()));
    // THdate is the input's refund date, but THDateTimt is stamped from the clock at insertion;
    // saveReturn writes the input's full refundAt instead. Operator is the logged-in user.
    query.addBindValue(DateTexts::dateTimeText(m_clock.now()));
    query.addBindValue(Unaudited);
    query.addBindValue(m_loginUser);
    query.addBindValue(input.notes);
    if (!transaction.isActive() || !query.exec() || !transaction.commit()) {
        return Refusal::error(kind.headerAddFailed);
    }
    return {};
}

Result<> StockDocumentService::saveReturn(const ReturnHeaderInput& input)
{
    const StockDocumentKind& kind = StockDocumentKind::of(StockDocumentKind::CustomerReturn);
    QVariant refund;
    if (const Result<> checked = checkReturn(input, &refund); !checked) {
        return checked;
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(kind.headerSaveFailed);
    }
    QSqlQuery query(m_db);
    // Operator is not updated on save. The Audit = ? guard leaves audited returns untouched.
    query.prepare(QStringLiteral(
        "UPDATE CustomerReturn SET MCode = ?, CName = ?, RefundAmount = ?, THdate = ?, "
        "THDateTimt = ?, Notes = ? WHERE THCode = ? AND Audit = ?"));
    query.addBindValue(input.memberCode);
    query.addBindValue(input.customerName);
    query.addBindValue(refund);
    query.addBindValue(DateTexts::dateText(input.refundAt.date()));
    query.addBindValue(DateTexts::dateTimeText(input.refundAt));
    query.addBindValue(input.notes);
    query.addBindValue(input.code);
    query.addBindValue(Unaudited);
    return saveUnaudited(kind, query, transaction, input.code);
}

Result<> StockDocumentService::deleteDocument(StockDocumentKind::Id id, const QString& code)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    const QString failure = QStringLiteral("对不起, 删除失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failure);
    }
    // The state check runs inside the same transaction as the deletes that follow.
    if (const Result<> state = refuseUnlessUnaudited(kind, code, kind.deleteRefused); !state) {
        return state;
    }
    // Lines are deleted before the header. If the guarded header delete does not remove exactly
    // one row, nothing is committed, so the line deletion never stands on its own.
    QSqlQuery lines(m_db);
    lines.prepare(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.lineTable, kind.codeColumn));
    lines.addBindValue(code);
    QSqlQuery header(m_db);
    header.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND Audit = ?")
                       .arg(kind.headerTable, kind.codeColumn));
    header.addBindValue(code);
    header.addBindValue(Unaudited);
    if (!lines.exec() || !header.exec() || header.numRowsAffected() != 1 || !transaction.commit()) {
        return Refusal::error(failure);
    }
    return {};
}

Result<StockLineProduct> StockDocumentService::lineProduct(StockDocumentKind::Id id,
                                                           const QString& code,
                                                           const QString& proCode,
                                                           bool fromBarcode) const
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    // Products can be looked up only for an unaudited document. Otherwise the refusal is passed on
    // with the kind's lineRefused message.
    if (const Result<> state = refuseUnlessUnaudited(kind, code, kind.lineRefused); !state) {
        return state.refusal();
    }
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT ProName, ProType, MeasurementUnit, Inventory, Cost, "
                       "Price FROM ProductInfo WHERE ProCode = ?"));
    query.addBindValue(proCode);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(QStringLiteral("该商品信息不存在!"));
    }
    StockLineProduct product;
    product.proCode = proCode;
    product.proName = query.value(0).toString();
    product.proType = query.value(1).toString();
    product.unit = query.value(2).toString();
    product.stockLevel = query.value(3).toLongLong();
    // The offered price is 1 for stock-in, the product's Cost for stock-out and its Price for a
    // return.
    product.defaultPrice = Decimal::fromInt(1);
    if (id == StockDocumentKind::StockOut) {
        product.defaultPrice = Money::fromColumn(query.value(4));
    } else if (id == StockDocumentKind::CustomerReturn) {
        product.defaultPrice = Money::fromColumn(query.value(5));
    }

    QSqlQuery line(m_db);
    // Each product may appear once per document, so one already on this document is refused. The
    // wording depends on whether it arrived by barcode.
    line.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND ProCode = ?")
                     .arg(kind.lineTable, kind.codeColumn));
    line.addBindValue(code);
    line.addBindValue(proCode);
    if (!line.exec()) {
        return Refusal::error(line.lastError().text());
    }
    if (line.next()) {
        return Refusal::refused(fromBarcode ? QStringLiteral("该商品已添加, 不能重复添加!")
                                            : QStringLiteral("该商品已存在, 不能重复添加!"));
    }
    return product;
}

Result<StockLineProduct> StockDocumentService::lineProductByBarcode(StockDocumentKind::Id id,
                                                                    const QString& code,
                                                                    const QString& barcode) const
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    // State is checked here and again in lineProduct, so an audited document is refused before the
    // barcode lookup.
    if (const Result<> state = refuseUnlessUnaudited(kind, code, kind.lineRefused); !state) {
        return state.refusal();
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT ProCode FROM ProductInfo WHERE Barcode = ?"));
    // Barcodes are matched trimmed and upper-cased.
    query.addBindValue(barcode.trimmed().toUpper());
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(QStringLiteral("该商品信息不存在!"));
    }
    return lineProduct(id, code, query.value(0).toString(), true);
}

Result<QString> StockDocumentService::addLine(StockDocumentKind::Id id, const StockLineInput& input)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    const QString failure = QStringLiteral("对不起, 添加失败!");
    // The product, the document state and the stock level are all read inside the transaction that
    // inserts the line.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failure);
    }
    const Result<StockLineProduct> product = lineProduct(id, input.code, input.proCode);
    if (!product) {
        return product.refusal();
    }
    // Checks run in this order, and the first failure names the field to focus: unit, quantity
    // format, quantity below 1, stock cap, price format, price not above 0, price conversion,
    // supplier. For example, quantity "0" gives quantityTooSmall, while "abc" gives bad input.
    if (product->unit.trimmed().isEmpty()) {
        return Refusal::refused(QStringLiteral("计量单位不能为空!"), Field::Unit);
    }
    const std::optional<qint64> quantity = wholeNumber(input.quantityText);
    if (!quantity) {
        return Refusal::refused(BadInput, Field::Quantity);
    }
    if (*quantity < 1) {
        return Refusal::refused(kind.quantityTooSmall, Field::Quantity);
    }
    // The cap is the level stored now, not the one the dialog read.
    if (kind.capsQuantity && *quantity > product->stockLevel) {
        return Refusal::refused(QStringLiteral("出库数量不能大于库存数量!"), Field::Quantity);
    }
    // Prices allow two decimals: "2.5" and "2.50" pass, while "2.505" is bad input.
    const std::optional<Decimal> price = moneyText(input.priceText, 2);
    if (!price) {
        return Refusal::refused(BadInput, Field::Price);
    }
    if (*price <= Decimal()) {
        return Refusal::refused(kind.priceTooSmall, Field::Price);
    }
    const Result<QVariant> cost = Money::toColumn(*price);
    if (!cost) {
        return Refusal::refused(BadInput, Field::Price);
    }
    if (kind.supplierRequired && input.vendorName.trimmed().isEmpty()) {
        return Refusal::refused(QStringLiteral("供应商不能为空!"), Field::Supplier);
    }

    QSqlQuery query(m_db);
    // The code column is RKCode in the supplier tables and THCode otherwise, matching codeColumn.
    // Supplier lines also store the vendor and the production date.
    if (kind.hasSupplier) {
        query.prepare(QStringLiteral("INSERT INTO %1 (RKCode, ProCode, ProName, ProType, "
                                     "MeasurementUnit, Inventory, Cost, VendorName, "
                                     "ProductionDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(kind.lineTable));
    } else {
        query.prepare(QStringLiteral("INSERT INTO %1 (THCode, ProCode, ProName, ProType, "
                                     "MeasurementUnit, Inventory, Cost) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)")
                          .arg(kind.lineTable));
    }
    query.addBindValue(input.code);
    query.addBindValue(product->proCode);
    query.addBindValue(product->proName);
    query.addBindValue(product->proType);
    query.addBindValue(product->unit);
    query.addBindValue(*quantity);
    query.addBindValue(*cost);
    if (kind.hasSupplier) {
        query.addBindValue(input.vendorName);
        query.addBindValue(DateTexts::dateText(input.productionDate));
    }
    if (!query.exec() || !transaction.commit()) {
        return Refusal::error(failure);
    }
    // Only kinds with messageAfterLine get a success text; the others return an empty string.
    return kind.messageAfterLine ? QStringLiteral("添加成功!") : QString();
}

Result<> StockDocumentService::deleteLine(StockDocumentKind::Id id, const QString& code,
                                          const QString& proCode)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    const QString failure = QStringLiteral("对不起, 删除失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failure);
    }
    if (const Result<> state = refuseUnlessUnaudited(kind, code, kind.lineRefused); !state) {
        return state;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND ProCode = ?")
                      .arg(kind.lineTable, kind.codeColumn));
    query.addBindValue(code);
    query.addBindValue(proCode);
    if (!query.exec()) {
        return Refusal::error(failure);
    }
    // When no line matches, the result is not found and the transaction is left uncommitted.
    if (query.numRowsAffected() == 0) {
        return Refusal::notFound(QStringLiteral("该商品信息不存在!"));
    }
    if (!transaction.commit()) {
        return Refusal::error(failure);
    }
    return {};
}

// Sums each line's quantity times its price in fen, and adds sign times stockSign times quantity
// to that product's ProductInfo.Inventory. With sign +1, a stock-out of 3 units (stockSign -1)
// lowers the level by 3; cancelling with sign -1 raises it by 3. Cost is read as whole fen, so 3
// units at 250 give 750 fen, or 7.50 yuan. The first failure returns at once, and total is written
// only on success.
Result<> StockDocumentService::moveStock(const StockDocumentKind& kind, const QString& code,
                                         int sign, Decimal* total, const QString& failure)
{
    struct Line {
        QVariant proCode;
        qint64 quantity = 0;
        qint64 costFen = 0;
    };
    // All lines are read before the first move: on a server connection a
    // statement run while a forward-only read is open ends that read.
    QList<Line> lines;
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT ProCode, Inventory, Cost FROM %1 WHERE %2 = ? "
                                     "ORDER BY rowid")
                          .arg(kind.lineTable, kind.codeColumn));
        query.addBindValue(code);
        if (!query.exec()) {
            return Refusal::error(failure);
        }
        while (query.next()) {
            lines.append(
                {query.value(0), query.value(1).toLongLong(), query.value(2).toLongLong()});
        }
        if (query.lastError().isValid()) {
            return Refusal::error(failure);
        }
    }
    const ColumnMove stock(m_db, QStringLiteral("ProductInfo"), QStringLiteral("Inventory"),
                           QStringLiteral("ProCode"));
    // The total in whole fen (quantities are whole), turned into yuan once.
    qint64 totalFen = 0;
    for (const Line& line : std::as_const(lines)) {
        qint64 lineFen = 0;
        // Checked arithmetic: a product or running sum beyond qint64 fails the whole move instead
        // of wrapping around.
        if (__builtin_mul_overflow(line.quantity, line.costFen, &lineFen) ||
            __builtin_add_overflow(totalFen, lineFen, &totalFen)) {
            return Refusal::error(failure);
        }
        const Result<> moved = stock.add(line.proCode, sign * kind.stockSign * line.quantity);
        // A line whose product is no longer in ProductInfo is refused with a message and no field.
        if (moved.isNotFound()) {
            return Refusal::refused(QStringLiteral("无法找到商品!"), Refusal::NoField,
                                    Refusal::Untimed);
        }
        if (!moved) {
            return Refusal::error(failure);
        }
    }
    *total = Money::fromFen(totalFen);
    return {};
}

Result<> StockDocumentService::flipAudit(const StockDocumentKind& kind, const QString& code,
                                         State to, const QString& alreadyMessage,
                                         const QString& failure)
{
    // Moves Audit from the opposite state to the target in one guarded update, so only a header
    // stored in the opposite state changes. If no single row changed, the state is read again.
    // Missing gives not found, already at the target gives alreadyMessage, and anything else gives
    // the failure text.
    const bool auditing = to == State::Audited;
    QSqlQuery state(m_db);
    state.prepare(QStringLiteral("UPDATE %1 SET Audit = ? WHERE %2 = ? AND Audit = ?")
                      .arg(kind.headerTable, kind.codeColumn));
    state.addBindValue(auditing ? Audited : Unaudited);
    state.addBindValue(code);
    state.addBindValue(auditing ? Unaudited : Audited);
    if (!state.exec()) {
        return Refusal::error(failure);
    }
    if (state.numRowsAffected() != 1) {
        const State stored = storedState(kind, code);
        if (stored == State::Missing) {
            return Refusal::notFound(QStringLiteral("单据不存在: %1").arg(code));
        }
        if (stored == to) {
            return Refusal::refused(alreadyMessage);
        }
        return Refusal::error(failure);
    }
    return {};
}

Result<AuditOutcome> StockDocumentService::audit(StockDocumentKind::Id id, const QString& code)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    const QString failure = QStringLiteral("审核失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failure);
    }
    // The state change first: it decides, on what is stored, whether this
    // audit happens at all.
    if (const Result<> flipped =
            flipAudit(kind, code, State::Audited, QStringLiteral("该单据已经通过审核!"), failure);
        !flipped) {
        return flipped.refusal();
    }
    // moveStock fills outcome.total with the document's total in yuan.
    AuditOutcome outcome{QStringLiteral("通过审核!"), QString(), Decimal()};
    if (const Result<> moved = moveStock(kind, code, +1, &outcome.total, failure); !moved) {
        return moved.refusal();
    }
    // Kinds that write a total store it as PurchaseMoney. The others read RefundAmount from
    // CustomerReturn to build the refund message.
    QSqlQuery extra(m_db);
    if (kind.writesTotal) {
        const Result<QVariant> total = Money::toColumn(outcome.total);
        if (!total) {
            return Refusal::error(failure);
        }
        extra.prepare(QStringLiteral("UPDATE %1 SET PurchaseMoney = ? WHERE %2 = ?")
                          .arg(kind.headerTable, kind.codeColumn));
        extra.addBindValue(*total);
        extra.addBindValue(code);
        if (!extra.exec() || extra.numRowsAffected() != 1) {
            return Refusal::error(failure);
        }
    } else {
        extra.prepare(QStringLiteral("SELECT RefundAmount FROM CustomerReturn WHERE THCode = ?"));
        extra.addBindValue(code);
        if (!extra.exec() || !extra.next()) {
            return Refusal::error(failure);
        }
        outcome.refundMessage =
            QStringLiteral("退还现金：%1 元。").arg(Money::fromColumn(extra.value(0)).toString());
        // finish releases the open read before the commit, so no statement is still in progress
        // when the transaction commits.
        extra.finish();
    }
    if (!transaction.commit()) {
        return Refusal::error(failure);
    }
    return outcome;
}

Result<QString> StockDocumentService::cancelAudit(StockDocumentKind::Id id, const QString& code)
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    const QString failure = QStringLiteral("取消失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failure);
    }
    if (const Result<> flipped =
            flipAudit(kind, code, State::Unaudited, QStringLiteral("该单据尚未通过审核!"), failure);
        !flipped) {
        return flipped.refusal();
    }
    Decimal total;
    // With -1, each line's audit move is reversed. PurchaseMoney is not touched here, so it keeps
    // the value the audit wrote.
    if (const Result<> moved = moveStock(kind, code, -1, &total, failure); !moved) {
        return moved.refusal();
    }
    if (!transaction.commit()) {
        return Refusal::error(failure);
    }
    return QStringLiteral("已取消审核!");
}
