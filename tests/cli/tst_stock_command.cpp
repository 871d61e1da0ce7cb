/*
 * Drives the program's `stock` command against stock documents written directly through
 * StockDocumentService, and checks exit codes, printed text and stored inventory. The Shop helper
 * owns a CliShop, a fixed clock set to 2014-05-12 09:30 and a validity flag that turns false once
 * any setting-up step fails, so each test checks isValid before it runs the program. Every
 * document it writes has the same two lines, 5 of PA at 12.5 and 3 of PB at 0.3, which makes
 * inventory and purchase totals easy to predict. Refused commands are checked to leave inventory
 * and audit state as they were.
 */
#include <QTest>

#include "core/common/clock.h"
#include "core/stock/stock_document_service.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;
using Kind = StockDocumentKind::Id;

namespace {

// A shop made by `corvantis-cli init`, its documents written through the
// same service the screens use.
class Shop {
public:
    // PA starts with 10 in stock and PB with none; the tests below read these starting figures
    // back.
    Shop() : m_clock(QDateTime(QDate(2014, 5, 12), QTime(9, 30)))
    {
        m_valid = m_shop.isValid();
        exec(
            u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, ProType, Inventory, "
            "MeasurementUnit, Cost, Price) VALUES "
            "('PA', '可乐', '1', '饮料', 10, '瓶', 250, 300), "
            "('PB', '薯片', '2', '零食', 0, '袋', 400, 500)"_s);
    }

    // False once any setting up failed.
    bool isValid() const { return m_valid; }
    CliRun run(const QStringList& arguments) const { return m_shop.run(arguments); }
    QVariant scalar(const QString& sql) const { return m_shop.scalar(sql); }
    // The && keeps m_valid false once any earlier statement has failed.
    void exec(const QString& sql) { m_valid = m_shop.exec(sql) && m_valid; }

    QString document(Kind kind, QDate date, const QString& vendor = u"甲"_s)
    {
        // Each document is written one second after the previous one on the fixed clock, so two
        // documents in one test never share a moment.
        m_clock.advanceSeconds(1);
        StockDocumentService service(m_shop.db(), m_clock, u"admin"_s);
        const QString code = service.newCode(kind);
        // A customer return gets a return header with a 35.5 refund at 10:00 on the given day;
        // every other kind gets an ordinary header with 采购入库 as its method.
        bool done =
            kind == Kind::CustomerReturn
                ? service
                      .addReturn({code, QString(), u"顾客"_s, u"35.5"_s,
                                  QDateTime(date, QTime(10, 0)), QString()})
                      .ok()
                : service.addHeader(kind, {code, u"采购入库"_s, date, QString(), u"admin"_s}).ok();
        done = done && service.addLine(kind, {code, u"PA"_s, u"5"_s, u"12.5"_s, vendor, date}).ok();
        // Because == binds tighter than &&, this needs the PB line accepted for every kind except
        // StockOut and refused for StockOut. PB starts with nothing in stock.
        done =
            done && service.addLine(kind, {code, u"PB"_s, u"3"_s, u"0.3"_s, vendor, date}).ok() ==
                        (kind != Kind::StockOut);
        m_valid = m_valid && done;
        return code;
    }

private:
    // Declared before m_clock and m_valid, so it is built first and the constructor body can read
    // its validity.
    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-stock"_s};
    FixedClock m_clock;
    bool m_valid = false;
};

}  // namespace

class TestStockCommand : public QObject {
    Q_OBJECT

private slots:
    void auditAndCancel()
    {
        Shop shop;
        const QString code = shop.document(Kind::StockIn, QDate(2014, 5, 12));
        QVERIFY(shop.isValid());

        // The code is given in lower case and is still found. The audit adds 5 to PA, taking it
        // from 10 to 15, and stores 5 × 12.5 + 3 × 0.3 = 63.4 yuan as 6340.
        CliRun run = shop.run({u"stock"_s, u"audit"_s, code.toLower()});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, u"通过审核!\n"_s);
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toInt(),
                 15);
        QCOMPARE(shop.scalar(u"SELECT PurchaseMoney FROM CommodityWarehousing"_s).toInt(), 6340);

        // A second audit of the same document is refused with exit 1 and leaves PA at 15.
        run = shop.run({u"stock"_s, u"audit"_s, code});
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toInt(),
                 15);

        // Cancelling the audit takes the 5 back off PA. A second cancel is refused and leaves PA
        // at 10.
        run = shop.run({u"stock"_s, u"unaudit"_s, code});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, u"已取消审核!\n"_s);
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toInt(),
                 10);

        run = shop.run({u"stock"_s, u"unaudit"_s, code});
        QCOMPARE(run.code, 1);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toInt(),
                 10);
    }

    void returnPrintsTheRefund()
    {
        Shop shop;
        const QString code = shop.document(Kind::CustomerReturn, QDate(2014, 5, 12));
        QVERIFY(shop.isValid());
        // Auditing a return also prints the refund, and it puts the 3 returned PB back in stock,
        // from 0 to 3.
        const CliRun run = shop.run({u"stock"_s, u"audit"_s, code});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, u"通过审核!\n退还现金：35.5 元。\n"_s);
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PB'"_s).toInt(),
                 3);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");  // part of stderr
        QTest::newRow("unknown document")
            << QStringList{u"stock"_s, u"audit"_s, u"RK000000000000"_s} << 1 << u"RK000000000000"_s;
        QTest::newRow("unknown prefix")
            << QStringList{u"stock"_s, u"audit"_s, u"XX1"_s} << 1 << u"RK, CK or TH"_s;
        // In refusals, `*` is replaced by the code of the document written there, whose PB line
        // names a product that is deleted before the run.
        QTest::newRow("missing product")
            << QStringList{u"stock"_s, u"audit"_s, u"*"_s} << 1 << u"无法找到商品!"_s;
        QTest::newRow("no code") << QStringList{u"stock"_s, u"audit"_s} << 2 << u"usage"_s;
        QTest::newRow("no action") << QStringList{u"stock"_s} << 2 << u"usage"_s;
        QTest::newRow("report without dates")
            << QStringList{u"stock"_s, u"report"_s, u"in-products"_s} << 2 << u"usage"_s;
        QTest::newRow("report unknown")
            << QStringList{u"stock"_s,      u"report"_s, u"sales"_s,     u"--from"_s,
                           u"2014/05/01"_s, u"--to"_s,   u"2014/05/31"_s}
            << 2 << u"usage"_s;
        QTest::newRow("field without value")
            << QStringList{u"stock"_s,      u"report"_s,     u"in-products"_s,
                           u"--from"_s,     u"2014/05/01"_s, u"--to"_s,
                           u"2014/05/31"_s, u"--field"_s,    u"供应商"_s}
            << 2 << u"usage"_s;
        // 供应商 is only accepted by the product report; the document report refuses it with exit 1
        // and names 入库方式 in its message.
        QTest::newRow("field of the other mode")
            << QStringList{u"stock"_s,      u"report"_s,     u"in-documents"_s,
                           u"--from"_s,     u"2014/05/01"_s, u"--to"_s,
                           u"2014/05/31"_s, u"--field"_s,    u"供应商"_s,
                           u"--value"_s,    u"甲"_s}
            << 1 << u"入库方式"_s;
        // February 30 is not a date, and the refusal quotes the expected yyyy/MM/dd form.
        QTest::newRow("bad date") << QStringList{u"stock"_s,     u"report"_s,     u"in-products"_s,
                                                 u"--from"_s,    u"2014/02/30"_s, u"--to"_s,
                                                 u"2014/05/31"_s}
                                  << 1 << u"yyyy/MM/dd"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Shop shop;
        const QString code = shop.document(Kind::StockIn, QDate(2014, 5, 12));
        // PB is deleted after its line was written, so the document exists but one of its products
        // does not.
        shop.exec(u"DELETE FROM ProductInfo WHERE ProCode = 'PB'"_s);
        QVERIFY(shop.isValid());
        arguments.replaceInStrings(u"*"_s, code);
        const CliRun run = shop.run(arguments);
        QCOMPARE(run.code, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // After every refusal PA is still at 10 and the document is still unaudited. So a refused
        // audit with PB missing does not apply the PA line either.
        QCOMPARE(shop.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toInt(),
                 10);
        QCOMPARE(shop.scalar(u"SELECT Audit FROM CommodityWarehousing"_s).toString(), u"未审核"_s);
    }

    void reportAsCsv()
    {
        Shop shop;
        // The vendor holds a comma and quotes, so the CSV must wrap it in quotes and double the
        // inner ones. The June document falls outside the product report's May range but inside
        // the document report's May-to-June range.
        const QString may = shop.document(Kind::StockIn, QDate(2014, 5, 31), u"甲, \"乙\""_s);
        shop.document(Kind::StockIn, QDate(2014, 6, 1));
        QVERIFY(shop.isValid());
        CliRun run = shop.run({u"stock"_s, u"report"_s, u"in-products"_s, u"--from"_s,
                               u"2014/05/01"_s, u"--to"_s, u"2014/05/31"_s});
        QCOMPARE(run.code, 0);
        // Each product line shows quantity times unit price: 5 × 12.5 = 62.5 and 3 × 0.3 = 0.9.
        QCOMPARE(
            run.out,
            u"入库单据,商品编号,商品名称,商品类别,库存数量,计量单位,采购单价,合计,供应商,"
            "生产日期,入库日期\r\n"_s +
                may +
                u",PA,可乐,饮料,5,瓶,12.5,62.5,\"甲, \"\"乙\"\"\",2014/05/31,2014/05/31\r\n"_s +
                may + u",PB,薯片,零食,3,袋,0.3,0.9,\"甲, \"\"乙\"\"\",2014/05/31,2014/05/31\r\n"_s);

        run = shop.run({u"stock"_s, u"report"_s, u"in-documents"_s, u"--from"_s, u"2014/05/01"_s,
                        u"--to"_s, u"2014/06/30"_s, u"--field"_s, u"入库方式"_s, u"--value"_s,
                        u"采购入库"_s});
        QCOMPARE(run.code, 0);
        // The header plus one line for each of the two 采购入库 documents.
        const QStringList lines = run.out.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), u"入库单据,入库方式,入库日期,采购员,采购总款"_s);
        // The May document comes first. Neither document is audited in this test, and its 采购总款
        // prints as 0.
        QCOMPARE(lines.at(1), may + u",采购入库,2014/05/31,admin,0"_s);
    }
};

QTEST_GUILESS_MAIN(TestStockCommand)
#include "tst_stock_command.moc"
