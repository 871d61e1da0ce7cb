/*
 * Exercises StockDocumentService and StockDocumentList against a throwaway TempInstallation. Each
 * test builds a Shop, which seeds three products and wraps a service, then drives documents of the
 * three kinds (stock-in, stock-out and customer return) through header entry, line entry, audit,
 * cancelling an audit and deletion. Results are checked by reading stock, audit state, totals and
 * line counts straight from the database rather than through the service. Failures are provoked by
 * editing tables behind the service's back or by arming injectFailure. Those tests then check that
 * stock, state, totals and lines are left as they were. Data-driven slots get one row per kind
 * from addKinds, or spell out tables of input, expected message and focus field.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_cell.h"
#include "core/stock/stock_document_kind.h"
#include "core/stock/stock_document_list.h"
#include "core/stock/stock_document_service.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Kind = StockDocumentKind::Id;
using Field = StockDocumentService::Field;

// Registers the kind enum with QMetaType so QTest::addColumn<Kind> and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(StockDocumentKind::Id)

namespace {

// QVERIFY2 builds its message before it tests.
template <typename R>
QByteArray why(const R& result)
{
    // An ok result yields an empty message, so refusal() is only read from a result that actually
    // failed.
    return result.ok() ? QByteArray() : result.refusal().message.toUtf8();
}

// Runs one prepared statement with positional bindings and reports a failure with the driver's
// error and the SQL. Being a QVERIFY2 in a void helper, a failure returns from exec only: the
// calling test goes on running but is already marked failed.
void exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text() + u" in "_s + sql));
}

// A shop with products A, B, C and one unaudited document of each kind.
class Shop {
public:
    // m_home is declared before m_service, so the installation and its database exist before the
    // service is built on them; reordering the fields would hand the service an unbuilt database.
    // The seeded stock of 10, 0 and 2 is what the stock-out checks below rely on.
    Shop() : m_service(m_home.db(), m_home.clock(), u"admin"_s)
    {
        addProduct(u"PA"_s, u"690001"_s, 10);
        addProduct(u"PB"_s, u"690002"_s, 0);
        addProduct(u"PC"_s, u"690003"_s, 2);
    }

    TempInstallation& home() { return m_home; }
    QSqlDatabase db() { return m_home.db(); }
    StockDocumentService& service() { return m_service; }

    // Cost 250, price 380 and member price 350 are stored as whole fen; prefillsByKind reads them
    // back as 2.5 and 3.8. The name is the code with a prefix, which is why lines show PA as 商品PA.
    // unitMustBeKnown passes an empty unit to override the default.
    void addProduct(const QString& code, const QString& barcode, qint64 stock,
                    const QString& unit = u"个"_s)
    {
        exec(db(),
             u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
             "MeasurementUnit, Cost, Price, MemberPrice) VALUES (?, ?, '', ?, '饮料', ?, ?, 250, "
             "380, 350)"_s,
             {code, QString(u"商品"_s + code), barcode, stock, unit});
    }

    // A new unaudited document of the kind; codes differ by the second.
    QString newDocument(Kind kind, const QString& refund = u"0"_s)
    {
        // The clock moves before newCode, so back-to-back calls never produce the same code;
        // headers() shows that a repeated code is refused.
        m_home.clock().advanceSeconds(1);
        const QString code = m_service.newCode(kind);
        // Returns get a header with a customer name, the refund and the clock's current time.
        // Stock-in and stock-out share one header shape, with a mode, the fixed date 2014-05-12
        // and buyer admin, which the date filters in lists() depend on.
        if (kind == Kind::CustomerReturn) {
            const Result<> added = m_service.addReturn(
                {code, QString(), u"顾客"_s, refund, m_home.clock().now(), QString()});
            // QVERIFY2 expands to a bare return, which cannot compile in a function returning
            // QString. The immediately called lambda gives it a void scope, so a failure marks the
            // test failed and the code is still returned.
            [&] { QVERIFY2(added.ok(), why(added).constData()); }();
        } else {
            const Result<> added = m_service.addHeader(
                kind, {code, u"采购入库"_s, QDate(2014, 5, 12), QString(), u"admin"_s});
            [&] { QVERIFY2(added.ok(), why(added).constData()); }();
        }
        return code;
    }

    // Lines default to the supplier 供应商甲 and always carry the date 2014-05-01, which lists()
    // expects to see as 2014/05/01 for kinds with a supplier. The result is returned unchecked, so
    // callers assert ok or refused themselves.
    Result<QString> addLine(Kind kind, const QString& code, const QString& product,
                            const QString& quantity, const QString& price,
                            const QString& vendor = u"供应商甲"_s)
    {
        return m_service.addLine(kind, {code, product, quantity, price, vendor, QDate(2014, 5, 1)});
    }

    // Reads stock straight from ProductInfo, bypassing the service, so it also shows values such
    // as the -3 in stockOutMayGoBelowZero.
    qint64 stock(const QString& product)
    {
        return m_home.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = ?"_s, {product})
            .toLongLong();
    }
    // Audit column text for the document, found through the kind's header table and code column.
    QString state(Kind kind, const QString& code)
    {
        const StockDocumentKind& k = StockDocumentKind::of(kind);
        return m_home
            .scalar(u"SELECT Audit FROM %1 WHERE %2 = ?"_s.arg(k.headerTable, k.codeColumn), {code})
            .toString();
    }
    // Always keys on RKCode and PurchaseMoney, whatever the kind; the tests call it only for
    // stock-in and stock-out. The column holds fen, so Money::fromColumn turns a stored 6340 into
    // 63.4.
    Decimal total(Kind kind, const QString& code)
    {
        const StockDocumentKind& k = StockDocumentKind::of(kind);
        return Money::fromColumn(m_home.scalar(
            u"SELECT PurchaseMoney FROM %1 WHERE RKCode = ?"_s.arg(k.headerTable), {code}));
    }
    // Counts the document's rows in the kind's line table; deletion tests use it to see whether
    // lines survived.
    int lines(Kind kind, const QString& code)
    {
        const StockDocumentKind& k = StockDocumentKind::of(kind);
        return m_home
            .scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(k.lineTable, k.codeColumn),
                    {code})
            .toInt();
    }

private:
    TempInstallation m_home;
    StockDocumentService m_service;
};

// Adds one row per kind; the caller must have declared the "kind" column first.
void addKinds()
{
    QTest::newRow("stock-in") << Kind::StockIn;
    QTest::newRow("stock-out") << Kind::StockOut;
    QTest::newRow("return") << Kind::CustomerReturn;
}

}  // namespace

class TestStockDocuments : public QObject {
    Q_OBJECT

private slots:
    void kindsByPrefix()
    {
        // Kinds are recognised only by an upper-case two-letter prefix; a lower-case prefix or a
        // one-letter one gives an empty result. A fresh Shop's clock gives the stock-out code
        // shown, so newCode is the prefix followed by digits taken from the clock.
        QCOMPARE(StockDocumentKind::fromCode(u"RK140512093000"_s), Kind::StockIn);
        QCOMPARE(StockDocumentKind::fromCode(u"CK140512093000"_s), Kind::StockOut);
        QCOMPARE(StockDocumentKind::fromCode(u"TH140512093000"_s), Kind::CustomerReturn);
        QVERIFY(!StockDocumentKind::fromCode(u"rk140512093000"_s));
        QVERIFY(!StockDocumentKind::fromCode(u"P140512093000"_s));
        Shop shop;
        QCOMPARE(shop.service().newCode(Kind::StockOut), u"CK140512093000"_s);
    }

    void stockInAuditAndCancel()
    {
        Shop shop;
        const QString code = shop.newDocument(Kind::StockIn);
        QCOMPARE(shop.total(Kind::StockIn, code), Decimal());
        // Each successful stock-in line reports a message, unlike returns, whose lines report an
        // empty one.
        const Result<QString> first = shop.addLine(Kind::StockIn, code, u"PA"_s, u"5"_s, u"12.5"_s);
        QVERIFY2(first.ok(), why(first).constData());
        QCOMPARE(*first, u"添加成功!"_s);
        QVERIFY(shop.addLine(Kind::StockIn, code, u"PB"_s, u"3"_s, u"0.3"_s).ok());

        // Worked audit: PA 5 × 12.5 = 62.5 plus PB 3 × 0.3 = 0.9 gives 63.4, stored as 6340 in
        // PurchaseMoney. The quantities are added to stock, so PA goes 10 → 15 and PB 0 → 3;
        // stock-in has no refund text.
        const Result<AuditOutcome> audited = shop.service().audit(Kind::StockIn, code);
        QVERIFY2(audited.ok(), why(audited).constData());
        QCOMPARE(audited->message, u"通过审核!"_s);
        QVERIFY(audited->refundMessage.isEmpty());
        QCOMPARE(audited->total, *Decimal::parse(u"63.4"));
        QCOMPARE(shop.stock(u"PA"_s), 15);
        QCOMPARE(shop.stock(u"PB"_s), 3);
        QCOMPARE(shop.total(Kind::StockIn, code), *Decimal::parse(u"63.4"));
        QCOMPARE(
            shop.home().scalar(u"SELECT PurchaseMoney FROM CommodityWarehousing"_s).toLongLong(),
            6340);
        QCOMPARE(shop.state(Kind::StockIn, code), u"已审核"_s);

        // A second audit, from a list that still shows it unaudited, books nothing.
        StockDocumentService stale(shop.db(), shop.home().clock(), u"admin"_s);
        // A separate service over the same database decides from the stored Audit state and
        // refuses, rather than erroring, so stock stays at 15 and 3.
        const Result<AuditOutcome> again = stale.audit(Kind::StockIn, code);
        QVERIFY(again.isRefused());
        QCOMPARE(shop.stock(u"PA"_s), 15);
        QCOMPARE(shop.stock(u"PB"_s), 3);

        // Cancelling subtracts the same quantities, taking PA back to 10 and PB to 0. The header
        // total of 63.4 is kept; only Audit flips back.
        const Result<QString> cancelled = shop.service().cancelAudit(Kind::StockIn, code);
        QVERIFY2(cancelled.ok(), why(cancelled).constData());
        QCOMPARE(*cancelled, u"已取消审核!"_s);
        QCOMPARE(shop.stock(u"PA"_s), 10);
        QCOMPARE(shop.stock(u"PB"_s), 0);
        QCOMPARE(shop.total(Kind::StockIn, code), *Decimal::parse(u"63.4"));
        QCOMPARE(shop.state(Kind::StockIn, code), u"未审核"_s);

        // A cancel from the stale service is likewise refused on the stored state and books
        // nothing.
        QVERIFY(stale.cancelAudit(Kind::StockIn, code).isRefused());
        QCOMPARE(shop.stock(u"PA"_s), 10);
        QCOMPARE(shop.stock(u"PB"_s), 0);

        // An unknown code is reported as not found, not as a refusal, by both audit and
        // cancelAudit.
        QVERIFY(shop.service().audit(Kind::StockIn, u"RK000000000000"_s).isNotFound());
        QVERIFY(shop.service().cancelAudit(Kind::StockIn, u"RK000000000000"_s).isNotFound());
    }

    void stockOutMayGoBelowZero()
    {
        Shop shop;
        exec(shop.db(), u"UPDATE ProductInfo SET Inventory = 5 WHERE ProCode = 'PC'"_s);
        const QString code = shop.newDocument(Kind::StockOut);
        // The stock check belongs to adding a line, and 5 of 5 passes at this point.
        QVERIFY(shop.addLine(Kind::StockOut, code, u"PC"_s, u"5"_s, u"8"_s).ok());
        // Stock taken by another document since the line was written.
        exec(shop.db(), u"UPDATE ProductInfo SET Inventory = 2 WHERE ProCode = 'PC'"_s);
        // Audit subtracts without checking stock again, so with stock now at 2 it books 2 − 5 = −3
        // and a total of 5 × 8 = 40. Cancelling adds the 5 back, giving 2.
        const Result<AuditOutcome> audited = shop.service().audit(Kind::StockOut, code);
        QVERIFY2(audited.ok(), why(audited).constData());
        QCOMPARE(shop.stock(u"PC"_s), -3);
        QCOMPARE(shop.total(Kind::StockOut, code), Decimal::fromInt(40));
        QVERIFY(shop.service().cancelAudit(Kind::StockOut, code).ok());
        QCOMPARE(shop.stock(u"PC"_s), 2);
    }

    void returnRefunds()
    {
        Shop shop;
        // The refund of 35.5 is stored as 3550 fen, and the operator is the service's user, admin.
        const QString code = shop.newDocument(Kind::CustomerReturn, u"35.5"_s);
        QCOMPARE(shop.home().scalar(u"SELECT RefundAmount FROM CustomerReturn"_s).toLongLong(),
                 3550);
        QCOMPARE(shop.home().scalar(u"SELECT Operator FROM CustomerReturn"_s).toString(),
                 u"admin"_s);
        // Returns take no supplier, so an empty one is accepted here where stock-out would refuse
        // it.
        const Result<QString> line =
            shop.addLine(Kind::CustomerReturn, code, u"PB"_s, u"4"_s, u"3.8"_s, QString());
        QVERIFY(line.ok());
        QVERIFY(line->isEmpty());  // returns close the dialog without a message
        // Audit adds the returned 4 to PB's stock (0 → 4) and words the refund from the header;
        // cancelling takes the 4 out again.
        const Result<AuditOutcome> audited = shop.service().audit(Kind::CustomerReturn, code);
        QVERIFY2(audited.ok(), why(audited).constData());
        QCOMPARE(audited->message, u"通过审核!"_s);
        QCOMPARE(audited->refundMessage, u"退还现金：35.5 元。"_s);
        QCOMPARE(shop.stock(u"PB"_s), 4);
        QVERIFY(shop.service().cancelAudit(Kind::CustomerReturn, code).ok());
        QCOMPARE(shop.stock(u"PB"_s), 0);
    }

    void missingProductBooksNothing_data()
    {
        // Six rows: each kind once for audit and once for cancelling an audit.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("cancel");
        for (const bool cancel : {false, true}) {
            const char* what = cancel ? "cancel" : "audit";
            QTest::addRow("stock-in %s", what) << Kind::StockIn << cancel;
            QTest::addRow("stock-out %s", what) << Kind::StockOut << cancel;
            QTest::addRow("return %s", what) << Kind::CustomerReturn << cancel;
        }
    }
    void missingProductBooksNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, cancel);
        Shop shop;
        const QString code = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, code, u"PA"_s, u"1"_s, u"2"_s).ok());
        // For stock-out the document therefore holds PA and PC only; the other kinds hold all
        // three.
        QVERIFY(shop.addLine(kind, code, u"PB"_s, u"1"_s, u"2"_s).isRefused() ==
                (kind == Kind::StockOut));  // B has no stock to take out
        QVERIFY(shop.addLine(kind, code, u"PC"_s, u"1"_s, u"2"_s).ok());
        // Cancel rows audit first so there is something to cancel; PA's stock and the state are
        // read after that as the baseline.
        if (cancel) {
            QVERIFY(shop.service().audit(kind, code).ok());
        }
        const qint64 before = shop.stock(u"PA"_s);
        const QString state = shop.state(kind, code);
        // PC disappears after its line was written. PA, whose line precedes PC's, must come
        // through unchanged, so nothing of the audit or cancel may remain once PC is found
        // missing.
        exec(shop.db(), u"DELETE FROM ProductInfo WHERE ProCode = 'PC'"_s);

        Refusal refusal;
        if (cancel) {
            const Result<QString> done = shop.service().cancelAudit(kind, code);
            QVERIFY(!done.ok());
            refusal = done.refusal();
        } else {
            const Result<AuditOutcome> done = shop.service().audit(kind, code);
            QVERIFY(!done.ok());
            refusal = done.refusal();
        }
        // The refusal names the missing product and carries no timeout. The header total is
        // checked only for unaudited stock-in and stock-out, where it must still be zero.
        QCOMPARE(refusal.message, u"无法找到商品!"_s);
        QCOMPARE(refusal.timeoutMs, Refusal::Untimed);
        QCOMPARE(shop.stock(u"PA"_s), before);
        QCOMPARE(shop.state(kind, code), state);
        if (kind != Kind::CustomerReturn && !cancel) {
            QCOMPARE(shop.total(kind, code), Decimal());
        }
    }

    void failureMidwayWritesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        // One row per kind.
        addKinds();
    }
    void failureMidwayWritesNothing()
    {
        QFETCH(Kind, kind);
        Shop shop;
        const QString code = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, code, u"PA"_s, u"2"_s, u"2"_s).ok());
        QVERIFY(shop.addLine(kind, code, u"PC"_s, u"1"_s, u"2"_s).ok());
        // Arms a failure named StopC on updates of PC's Inventory. PA's line precedes PC's, so PA
        // staying at 10 shows the audit was undone as a whole. The result is an error, not a
        // refusal, and carries the generic audit-failed text.
        QVERIFY(injectFailure(shop.db(), u"StopC"_s, u"UPDATE OF Inventory"_s, u"ProductInfo"_s,
                              u"NEW.ProCode = 'PC'"_s));
        const Result<AuditOutcome> audited = shop.service().audit(kind, code);
        QVERIFY(audited.isError());
        QCOMPARE(audited.refusal().message, u"审核失败!"_s);
        QCOMPARE(shop.stock(u"PA"_s), 10);
        QCOMPARE(shop.state(kind, code), u"未审核"_s);
        if (kind != Kind::CustomerReturn) {
            QCOMPARE(shop.total(kind, code), Decimal());
        }

        // The same for a cancel, and for a delete that fails at the header.
        QVERIFY(removeFailure(shop.db(), u"StopC"_s, u"ProductInfo"_s));
        // With the failure removed the audit goes through. audited10 keeps PA's stock after it, 12
        // for stock-in and 8 for stock-out, as the baseline for the failing cancel.
        QVERIFY(shop.service().audit(kind, code).ok());
        const qint64 audited10 = shop.stock(u"PA"_s);
        QVERIFY(injectFailure(shop.db(), u"StopC"_s, u"UPDATE OF Inventory"_s, u"ProductInfo"_s,
                              u"NEW.ProCode = 'PC'"_s));
        // The re-armed failure stops the cancel: PA keeps its audited stock and the document stays
        // audited.
        const Result<QString> cancelled = shop.service().cancelAudit(kind, code);
        QCOMPARE(cancelled.refusal().message, u"取消失败!"_s);
        QCOMPARE(shop.stock(u"PA"_s), audited10);
        QCOMPARE(shop.state(kind, code), u"已审核"_s);

        const StockDocumentKind& k = StockDocumentKind::of(kind);
        // A second document with one PA line is used for delete, so that the first document's
        // lines can be checked to survive.
        const QString other = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, other, u"PA"_s, u"1"_s, u"2"_s).ok());
        QVERIFY(injectFailure(shop.db(), u"StopDelete"_s, u"DELETE"_s, k.headerTable));
        // The failure fires on DELETE of the header table. The line still being there shows that
        // no part of the delete remains.
        QVERIFY(shop.service().deleteDocument(kind, other).isError());
        QCOMPARE(shop.lines(kind, other), 1);
        QVERIFY(removeFailure(shop.db(), u"StopDelete"_s, k.headerTable));
        // Once the failure is removed, deletion takes both the header and its line.
        QVERIFY(shop.service().deleteDocument(kind, other).ok());
        QCOMPARE(shop.lines(kind, other), 0);
        QCOMPARE(
            shop.home()
                .scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(k.headerTable, k.codeColumn),
                        {other})
                .toInt(),
            0);
        QCOMPARE(shop.lines(kind, code), 2);  // the other document's lines stay
    }

    void lineChecks_data()
    {
        // Each row sets PA's stock and tries one line. It expects either a refusal message with
        // the field to focus, or, when message is empty, the price stored in fen in the line's
        // Cost column.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::addColumn<int>("focus");
        QTest::addColumn<qint64>("storedFen");

        const int none = Refusal::NoField;
        const int quantity = int(Field::Quantity);
        const int price = int(Field::Price);
        const QString v = u"供应商甲"_s;
        // Stock-out quantity may equal stock (10 of 10) but not exceed it (11 of 10, 1 of 0); that
        // refusal focuses quantity. Only stock-out demands a supplier, so "in no supplier" saves.
        QTest::newRow("out 9 of 10") << Kind::StockOut << qint64(10) << u"9"_s << u"8"_s << v
                                     << QString() << none << qint64(800);
        QTest::newRow("out 10 of 10") << Kind::StockOut << qint64(10) << u"10"_s << u"8"_s << v
                                      << QString() << none << qint64(800);
        QTest::newRow("out 11 of 10") << Kind::StockOut << qint64(10) << u"11"_s << u"8"_s << v
                                      << u"出库数量不能大于库存数量!"_s << quantity << qint64(0);
        QTest::newRow("out 1 of 0") << Kind::StockOut << qint64(0) << u"1"_s << u"8"_s << v
                                    << u"出库数量不能大于库存数量!"_s << quantity << qint64(0);
        QTest::newRow("out no supplier")
            << Kind::StockOut << qint64(10) << u"1"_s << u"8"_s << QString() << u"供应商不能为空!"_s
            << int(Field::Supplier) << qint64(0);
        QTest::newRow("in no supplier") << Kind::StockIn << qint64(0) << u"1"_s << u"8"_s
                                        << QString() << QString() << none << qint64(800);
        // Price must be above zero, so 0 and 0.00 are refused. A lone point, text or more than two
        // decimals is an input error. 0.01 is kept as 1 fen and "5." as 500.
        QTest::newRow("in price 0") << Kind::StockIn << qint64(0) << u"1"_s << u"0"_s << v
                                    << u"采购价格不能小于0!"_s << price << qint64(0);
        QTest::newRow("in price 0.00") << Kind::StockIn << qint64(0) << u"1"_s << u"0.00"_s << v
                                       << u"采购价格不能小于0!"_s << price << qint64(0);
        QTest::newRow("in price .") << Kind::StockIn << qint64(0) << u"1"_s << u"."_s << v
                                    << u"输入有错!"_s << price << qint64(0);
        QTest::newRow("in price abc") << Kind::StockIn << qint64(0) << u"1"_s << u"abc"_s << v
                                      << u"输入有错!"_s << price << qint64(0);
        QTest::newRow("in price 1.234") << Kind::StockIn << qint64(0) << u"1"_s << u"1.234"_s << v
                                        << u"输入有错!"_s << price << qint64(0);
        QTest::newRow("in price 0.01") << Kind::StockIn << qint64(0) << u"1"_s << u"0.01"_s << v
                                       << QString() << none << qint64(1);
        QTest::newRow("in price 5.") << Kind::StockIn << qint64(0) << u"1"_s << u"5."_s << v
                                     << QString() << none << qint64(500);
        QTest::newRow("out price 0") << Kind::StockOut << qint64(10) << u"1"_s << u"0"_s << v
                                     << u"出库价格不能小于0!"_s << price << qint64(0);
        QTest::newRow("return price -1")
            << Kind::CustomerReturn << qint64(0) << u"1"_s << u"-1"_s << QString()
            << u"退货单价不能小于0!"_s << price << qint64(0);
        // Quantity must be a whole number of at least 1, worded per kind; 1.5 or an empty field is
        // an input error.
        QTest::newRow("in quantity 0") << Kind::StockIn << qint64(0) << u"0"_s << u"1"_s << v
                                       << u"采购数量不能小于1!"_s << quantity << qint64(0);
        QTest::newRow("out quantity -2") << Kind::StockOut << qint64(10) << u"-2"_s << u"1"_s << v
                                         << u"出库数量不能小于1!"_s << quantity << qint64(0);
        QTest::newRow("return quantity 0")
            << Kind::CustomerReturn << qint64(0) << u"0"_s << u"1"_s << QString()
            << u"退货数量不能小于1!"_s << quantity << qint64(0);
        QTest::newRow("quantity 1.5") << Kind::StockIn << qint64(0) << u"1.5"_s << u"1"_s << v
                                      << u"输入有错!"_s << quantity << qint64(0);
        QTest::newRow("quantity empty") << Kind::StockIn << qint64(0) << QString() << u"1"_s << v
                                        << u"输入有错!"_s << quantity << qint64(0);
        // Quantity is checked before the price, as the dialog does.
        QTest::newRow("both bad") << Kind::StockIn << qint64(0) << u"0"_s << u"0"_s << v
                                  << u"采购数量不能小于1!"_s << quantity << qint64(0);
    }
    void lineChecks()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, stock);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, vendor);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(qint64, storedFen);
        Shop shop;
        // PA's stock is set before the document is made, so "out 1 of 0" sees zero.
        exec(shop.db(), u"UPDATE ProductInfo SET Inventory = ? WHERE ProCode = 'PA'"_s, {stock});
        const QString code = shop.newDocument(kind);
        const Result<QString> added = shop.addLine(kind, code, u"PA"_s, quantity, price, vendor);
        if (message.isEmpty()) {
            QVERIFY2(added.ok(), why(added).constData());
            QCOMPARE(shop.lines(kind, code), 1);
            const StockDocumentKind& k = StockDocumentKind::of(kind);
            // A saved line carries the price in fen and copies the product's name and unit from
            // ProductInfo into the line table.
            QCOMPARE(shop.home().scalar(u"SELECT Cost FROM %1"_s.arg(k.lineTable)).toLongLong(),
                     storedFen);
            QCOMPARE(
                shop.home()
                    .scalar(u"SELECT ProName || '/' || MeasurementUnit FROM %1"_s.arg(k.lineTable))
                    .toString(),
                u"商品PA/个"_s);
        } else {
            QVERIFY(added.isRefused());
            QCOMPARE(added.refusal().message, message);
            QCOMPARE(added.refusal().focus, focus);
            QCOMPARE(shop.lines(kind, code), 0);
        }
        QCOMPARE(shop.stock(u"PA"_s), stock);  // a line never moves stock
    }

    void unitMustBeKnown()
    {
        // A product with an empty unit can't go on a line; the refusal focuses Unit and nothing is
        // written. An unknown product code gets a different message.
        Shop shop;
        shop.addProduct(u"PD"_s, u"690004"_s, 0, QString());
        const QString code = shop.newDocument(Kind::StockIn);
        const Result<QString> added = shop.addLine(Kind::StockIn, code, u"PD"_s, u"1"_s, u"1"_s);
        QCOMPARE(added.refusal().message, u"计量单位不能为空!"_s);
        QCOMPARE(added.refusal().focus, int(Field::Unit));
        QCOMPARE(shop.lines(Kind::StockIn, code), 0);
        QCOMPARE(shop.addLine(Kind::StockIn, code, u"PX"_s, u"1"_s, u"1"_s).refusal().message,
                 u"该商品信息不存在!"_s);
    }

    void prefillsByKind()
    {
        Shop shop;
        const QString in = shop.newDocument(Kind::StockIn);
        const QString out = shop.newDocument(Kind::StockOut);
        const QString back = shop.newDocument(Kind::CustomerReturn);
        // The suggested price depends on the kind. Stock-out offers the product's cost (250 fen,
        // 2.5), a return offers its price (380 fen, 3.8), and stock-in offers 1, which is none of
        // the seeded columns.
        QCOMPARE(shop.service().lineProduct(Kind::StockIn, in, u"PA"_s)->defaultPrice,
                 Decimal::fromInt(1));
        QCOMPARE(shop.service().lineProduct(Kind::StockOut, out, u"PA"_s)->defaultPrice,
                 *Decimal::parse(u"2.5"));
        QCOMPARE(shop.service().lineProduct(Kind::CustomerReturn, back, u"PA"_s)->defaultPrice,
                 *Decimal::parse(u"3.8"));
        // The barcode lookup fills the same record, plus the product code and current stock of 10.
        const Result<StockLineProduct> scanned =
            shop.service().lineProductByBarcode(Kind::StockOut, out, u"690001"_s);
        QVERIFY(scanned.ok());
        QCOMPARE(scanned->proCode, u"PA"_s);
        QCOMPARE(scanned->stockLevel, 10);
        QCOMPARE(scanned->defaultPrice, *Decimal::parse(u"2.5"));
        // An unknown barcode gets the same message as an unknown code in unitMustBeKnown.
        QCOMPARE(
            shop.service().lineProductByBarcode(Kind::StockOut, out, u"999"_s).refusal().message,
            u"该商品信息不存在!"_s);
    }

    void neverWritten_data()
    {
        QTest::addColumn<Kind>("kind");
        addKinds();
    }
    void neverWritten()
    {
        QFETCH(Kind, kind);
        const StockDocumentKind& k = StockDocumentKind::of(kind);
        Shop shop;
        const QString code = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, code, u"PA"_s, u"1"_s, u"2"_s).ok());

        // A second line of the same product: by the picker, by the barcode,
        // and past both, by the store itself.
        QCOMPARE(shop.addLine(kind, code, u"PA"_s, u"1"_s, u"2"_s).refusal().message,
                 u"该商品已存在, 不能重复添加!"_s);
        // The picker path refuses before any line exists; the barcode path uses slightly different
        // wording.
        QCOMPARE(shop.service().lineProduct(kind, code, u"PA"_s).refusal().message,
                 u"该商品已存在, 不能重复添加!"_s);
        QCOMPARE(shop.service().lineProductByBarcode(kind, code, u"690001"_s).refusal().message,
                 u"该商品已添加, 不能重复添加!"_s);
        QSqlQuery raw(shop.db());
        // A raw insert that bypasses the service also fails, and the count stays at one.
        QVERIFY(!raw.exec(u"INSERT INTO %1 (%2, ProCode) VALUES ('%3', 'PA')"_s.arg(
            k.lineTable, k.codeColumn, code)));
        QCOMPARE(shop.lines(kind, code), 1);
        // The same product in another document is fine.
        const QString other = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, other, u"PA"_s, u"1"_s, u"2"_s).ok());

        // Once audited, each kind refuses with its own messages: lineRefused for adding, picking
        // or deleting a line, deleteRefused for deleting the document, and editRefused for editing
        // the header. The stored customer name or mode, stock, line count and state are then
        // checked unchanged.
        QVERIFY(shop.service().audit(kind, code).ok());
        const qint64 stock = shop.stock(u"PA"_s);
        QCOMPARE(shop.addLine(kind, code, u"PC"_s, u"1"_s, u"2"_s).refusal().message,
                 k.lineRefused);
        QCOMPARE(shop.service().lineProduct(kind, code, u"PC"_s).refusal().message, k.lineRefused);
        QCOMPARE(shop.service().deleteLine(kind, code, u"PA"_s).refusal().message, k.lineRefused);
        QCOMPARE(shop.service().deleteDocument(kind, code).refusal().message, k.deleteRefused);
        if (kind == Kind::CustomerReturn) {
            QCOMPARE(shop.service()
                         .saveReturn({code, QString(), u"改"_s, u"1"_s, shop.home().clock().now(),
                                      QString()})
                         .refusal()
                         .message,
                     k.editRefused);
            QCOMPARE(shop.home()
                         .scalar(u"SELECT CName FROM CustomerReturn WHERE THCode = ?"_s, {code})
                         .toString(),
                     u"顾客"_s);
        } else {
            QCOMPARE(
                shop.service()
                    .saveHeader(kind, {code, u"改"_s, QDate(2014, 5, 1), QString(), u"admin"_s})
                    .refusal()
                    .message,
                k.editRefused);
            QCOMPARE(
                shop.home()
                    .scalar(u"SELECT RKMode FROM %1 WHERE RKCode = ?"_s.arg(k.headerTable), {code})
                    .toString(),
                u"采购入库"_s);
        }
        QCOMPARE(shop.lines(kind, code), 1);
        QCOMPARE(shop.stock(u"PA"_s), stock);
        QCOMPARE(shop.state(kind, code), u"已审核"_s);

        // Unaudited again, the same changes go through.
        QVERIFY(shop.service().cancelAudit(kind, code).ok());
        // After the cancel, deleting PA's line succeeds and leaves the other document's PA line
        // alone. Repeating either delete reports not found.
        QVERIFY(shop.service().deleteLine(kind, code, u"PA"_s).ok());
        QCOMPARE(shop.lines(kind, code), 0);
        QCOMPARE(shop.lines(kind, other), 1);
        QVERIFY(shop.service().deleteLine(kind, code, u"PA"_s).isNotFound());
        QVERIFY(shop.service().deleteDocument(kind, code).ok());
        QVERIFY(shop.service().deleteDocument(kind, code).isNotFound());
    }

    void headers()
    {
        Shop shop;
        StockDocumentService& service = shop.service();
        const QString code = service.newCode(Kind::StockIn);
        // A stock-in header needs both a mode and buyers; each missing one is refused, with the
        // focus on that field.
        QCOMPARE(service
                     .addHeader(Kind::StockIn,
                                {code, QString(), QDate(2014, 5, 1), QString(), u"admin"_s})
                     .refusal()
                     .focus,
                 int(Field::Mode));
        QCOMPARE(service
                     .addHeader(Kind::StockIn,
                                {code, u"采购入库"_s, QDate(2014, 5, 1), QString(), QString()})
                     .refusal()
                     .focus,
                 int(Field::Buyers));
        QVERIFY(service
                    .addHeader(Kind::StockIn,
                               {code, u"采购入库"_s, QDate(2014, 5, 1), u"备注"_s, u"admin"_s})
                    .ok());
        // The same code twice (two documents within one second).
        QCOMPARE(service
                     .addHeader(Kind::StockIn,
                                {code, u"采购入库"_s, QDate(2014, 5, 1), QString(), u"admin"_s})
                     .refusal()
                     .message,
                 u"对不起, 入库信息添加失败!"_s);
        // saveHeader replaces mode, date and buyers of an existing code. The concatenation shows
        // the date stored as yyyy/MM/dd, Audit still unaudited and PurchaseMoney still 0.
        QVERIFY(service
                    .saveHeader(Kind::StockIn,
                                {code, u"赠品入库"_s, QDate(2014, 5, 2), QString(), u"张三"_s})
                    .ok());
        QCOMPARE(shop.home()
                     .scalar(u"SELECT RKMode || RKTate || Buyers || Audit || PurchaseMoney "
                             "FROM CommodityWarehousing"_s)
                     .toString(),
                 u"赠品入库2014/05/02张三未审核0"_s);
        // Saving a header whose code doesn't exist reports not found, not a refusal.
        QVERIFY(service
                    .saveHeader(Kind::StockOut,
                                {u"CK1"_s, u"x"_s, QDate(2014, 5, 2), QString(), u"admin"_s})
                    .isNotFound());
    }

    void returnHeaders_data()
    {
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("fen");
        // An empty refund or a lone point counts as empty; "5." is 500 fen and 0 is accepted.
        // 1.25, with two decimals, is refused, though 35.5 in returnRefunds is accepted.
        QTest::newRow("empty") << QString() << u"对不起, 退款金额不可为空!"_s << qint64(0);
        QTest::newRow("point") << u"."_s << u"对不起, 退款金额不可为空!"_s << qint64(0);
        QTest::newRow("5.") << u"5."_s << QString() << qint64(500);
        QTest::newRow("0") << u"0"_s << QString() << qint64(0);
        QTest::newRow("two decimals") << u"1.25"_s << u"输入有错!"_s << qint64(0);
        QTest::newRow("text") << u"abc"_s << u"输入有错!"_s << qint64(0);
    }
    void returnHeaders()
    {
        QFETCH(QString, refund);
        QFETCH(QString, message);
        QFETCH(qint64, fen);
        Shop shop;
        const QString code = shop.service().newCode(Kind::CustomerReturn);
        const Result<> added = shop.service().addReturn(
            {code, QString(), u"顾客"_s, refund, shop.home().clock().now(), QString()});
        // Every refusal focuses RefundAmount and inserts no header.
        if (message.isEmpty()) {
            QVERIFY(added.ok());
            QCOMPARE(shop.home().scalar(u"SELECT RefundAmount FROM CustomerReturn"_s).toLongLong(),
                     fen);
        } else {
            QCOMPARE(added.refusal().message, message);
            QCOMPARE(added.refusal().focus, int(Field::RefundAmount));
            QCOMPARE(shop.home().scalar(u"SELECT COUNT(*) FROM CustomerReturn"_s).toInt(), 0);
        }
    }

    void countCardMemberCannotReturn()
    {
        Shop shop;
        // One member holds a count card (计次卡) and one a stored-value/discount card; only the
        // second may add a return, which leaves a single row.
        exec(shop.db(),
             u"INSERT INTO CustomerInfo (CardsName1, CardsType1) VALUES ('1001', '计次卡')"_s);
        exec(shop.db(),
             u"INSERT INTO CustomerInfo (CardsName1, CardsType1) VALUES ('1002', '储值/折扣卡')"_s);
        const QDateTime now = shop.home().clock().now();
        QCOMPARE(shop.service()
                     .addReturn({u"TH1"_s, u"1001"_s, u"甲"_s, u"1"_s, now, QString()})
                     .refusal()
                     .message,
                 u"对不起, 计次卡会员类型不允许进行退货操作!"_s);
        QVERIFY(
            shop.service().addReturn({u"TH2"_s, u"1002"_s, u"乙"_s, u"1"_s, now, QString()}).ok());
        QCOMPARE(shop.home().scalar(u"SELECT COUNT(*) FROM CustomerReturn"_s).toInt(), 1);

        // returnMember finds a count-card member as a successful result that carries the refusal
        // text, so the caller can show the card type and still refuse. Only an unknown member
        // gives a refused result.
        const Result<ReturnMember> count = shop.service().returnMember(u"1001"_s);
        QVERIFY(count.ok());
        QCOMPARE(count->cardType, u"计次卡"_s);
        QCOMPARE(count->refusal, u"对不起, 计次卡会员类型不允许进行退货操作!"_s);
        QVERIFY(shop.service().returnMember(u"1002"_s)->refusal.isEmpty());
        QCOMPARE(shop.service().returnMember(u"9"_s).refusal().message, u"对不起, 会员不存在!"_s);
    }

    void lists_data()
    {
        QTest::addColumn<Kind>("kind");
        // One row per kind.
        addKinds();
    }
    void lists()
    {
        QFETCH(Kind, kind);
        Shop shop;
        // Two documents a second apart: first gets PA at 2 × 1.25 and PC, while second gets only
        // PC.
        const QString first = shop.newDocument(kind);
        const QString second = shop.newDocument(kind);
        QVERIFY(shop.addLine(kind, first, u"PA"_s, u"2"_s, u"1.25"_s).ok());
        QVERIFY(shop.addLine(kind, second, u"PC"_s, u"1"_s, u"3"_s).ok());
        QVERIFY(shop.addLine(kind, first, u"PC"_s, u"2"_s, u"3"_s).ok());
        const StockDocumentList list(shop.db());
        const StockDocumentKind& k = StockDocumentKind::of(kind);

        Result<GridRows> documents = list.documents(kind);
        QVERIFY(documents.ok());
        QCOMPARE(documents->rowCount(), 2);
        QCOMPARE(documents->value(0, k.codeColumn).toString(), second);  // newest first
        // Filters by the tail of first's code, which second's code, made a second later, doesn't
        // share. A literal % matches nothing, so it is taken as text rather than as a wildcard.
        documents = list.documents(kind, {first.right(3), std::nullopt, std::nullopt});
        QCOMPARE(documents->rowCount(), 1);
        QCOMPARE(documents->value(0, k.codeColumn).toString(), first);
        QCOMPARE(list.documents(kind, {u"%"_s, std::nullopt, std::nullopt})->rowCount(), 0);
        // The code's letters match in either case, on both engines.
        QCOMPARE(
            list.documents(kind, {first.left(2).toLower(), std::nullopt, std::nullopt})->rowCount(),
            2);
        // Both documents fall on 2014-05-12, so a one-day range finds both and a later range finds
        // none.
        QCOMPARE(
            list.documents(kind, {QString(), QDate(2014, 5, 12), QDate(2014, 5, 12)})->rowCount(),
            2);
        QCOMPARE(
            list.documents(kind, {QString(), QDate(2014, 5, 13), QDate(2014, 6, 1)})->rowCount(),
            0);

        const Result<GridRows> lines = list.lines(kind, first);
        QVERIFY(lines.ok());
        QCOMPARE(lines->rowCount(), 2);
        // Renders row 0 through lineColumns and GridCell::text. The amount is 2 × 1.25 = 2.5, and
        // the supplier and the line date 2014/05/01 appear only where the kind has a supplier.
        const GridColumns columns = StockDocumentList::lineColumns(kind);
        QStringList shown;
        for (const GridColumn& column : columns) {
            shown << GridCell::text(column, lines->value(0, column.field));
        }
        QStringList expected{u"PA"_s, u"商品PA"_s, u"饮料"_s, u"个"_s, u"2"_s, u"1.25"_s, u"2.5"_s};
        if (k.hasSupplier) {
            expected << u"供应商甲"_s << u"2014/05/01"_s;
        }
        QCOMPARE(shown, expected);
        QCOMPARE(lines->value(1, u"ProCode"_s).toString(), u"PC"_s);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication main; the moc include supplies the Q_OBJECT code
// for a class defined in a .cpp.
QTEST_GUILESS_MAIN(TestStockDocuments)
#include "tst_stock_documents.moc"
