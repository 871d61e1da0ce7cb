/*
 * Tests Basket, the front desk's list of items being sold, against a FrontDeskShop database. A
 * line is prompted for by barcode, by catalogue product or by existing line, which gives a
 * QuantityPrompt with price, limit and note. The basket is then changed through confirm, remove
 * and clear. The lines are stored in ConsumerTempTable, so another Basket on the same connection,
 * such as the one inside FrontDeskShop::fillBasket, sees the same lines, while a connection with
 * another till name sees its own. Refusals carry a message, a field to focus and a timeout.
 */
#include <QTest>

#include "core/frontdesk/basket.h"
#include "front_desk_shop.h"

using namespace Qt::StringLiterals;

namespace {

using Field = Basket::Field;

// A basket as "CODE=QTY ..." in its order.
QString contentOf(const Basket& basket)
{
    // Returns "<error>" when the lines cannot be read, so a failed read never compares equal to an
    // empty basket, which is the empty string.
    const Result<QList<BasketLine>> lines = basket.lines();
    if (!lines) {
        return u"<error>"_s;
    }
    QStringList items;
    for (const BasketLine& line : *lines) {
        // Each item is listed by product code, not barcode, with its quantity.
        items << line.code + u'=' + QString::number(line.quantity);
    }
    return items.join(u' ');
}

}  // namespace

class TestBasket : public QObject {
    Q_OBJECT

private slots:
    void prompt_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("memberMode");
        QTest::addColumn<bool>("overrun");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("note");
        // P3 has stock 0 and prices 2 / 1.5: member mode picks 1.5, walk-in picks 2, and the limit
        // note shows the stock with its unit.
        QTest::newRow("member price")
            << u"333"_s << true << false << u"1.5"_s << u"0"_s << u"*最大销售数量：0 盒"_s;
        QTest::newRow("walk-in price")
            << u"333"_s << false << false << u"2"_s << u"0"_s << u"*最大销售数量：0 盒"_s;
        // With overrun allowed, the limit becomes 90000000 and the note says selling is allowed
        // even at zero stock.
        QTest::newRow("stock of 0 allowed")
            << u"333"_s << false << true << u"2"_s << u"90000000"_s << u"*库存为零亦允许消费"_s;
        QTest::newRow("stock 10") << u"111"_s << true << false << u"11.1"_s << u"10"_s
                                  << u"*最大销售数量：10 瓶"_s;
    }
    void prompt()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, memberMode);
        QFETCH(bool, overrun);
        QFETCH(QString, price);
        QFETCH(QString, limit);
        QFETCH(QString, note);
        FrontDeskShop shop;
        QVERIFY(shop.isValid());
        const Result<QuantityPrompt> prompt =
            Basket(shop.db()).promptForBarcode(barcode, memberMode, overrun);
        QVERIFY(prompt);
        QCOMPARE(prompt->price.toString(), price);
        QCOMPARE(prompt->limit, limit);
        QCOMPARE(prompt->note, note);
        // A fresh prompt starts at quantity 1 and is not an edit.
        QCOMPARE(prompt->quantity, u"1"_s);
        QVERIFY(!prompt->editing);
    }

    void quantity_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("overrun");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");  // empty: added
        QTest::newRow("the whole stock") << u"111"_s << false << u"10"_s << QString();
        // Up to the stock is accepted, while 11 of 10 is refused; stock 0 refuses even 1 unless
        // overrun is set.
        QTest::newRow("above the stock")
            << u"111"_s << false << u"11"_s << u"销售数量不能大于库存数量!"_s;
        QTest::newRow("stock 0 sells nothing")
            << u"333"_s << false << u"1"_s << u"销售数量不能大于库存数量!"_s;
        QTest::newRow("stock 0 with InventoryOverrun") << u"333"_s << true << u"5"_s << QString();
        // 0 is refused as below 1, and a fraction or an empty entry is refused as bad input.
        QTest::newRow("zero") << u"111"_s << false << u"0"_s << u"销售数量不能小于1!"_s;
        QTest::newRow("not whole") << u"111"_s << false << u"1.5"_s << u"输入有错!"_s;
        QTest::newRow("empty") << u"111"_s << false << QString() << u"输入有错!"_s;
    }
    void quantity()
    {
        QFETCH(QString, barcode);
        QFETCH(bool, overrun);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        FrontDeskShop shop;
        Basket basket(shop.db());
        const Result<QuantityPrompt> prompt = basket.promptForBarcode(barcode, false, overrun);
        QVERIFY(prompt);
        const Result<> added = basket.confirm(*prompt, quantity);
        QCOMPARE(added.ok(), message.isEmpty());
        // A refused quantity writes no row; an accepted one writes exactly one.
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), message.isEmpty() ? 1 : 0);
        if (!added) {
            QCOMPARE(added.refusal().message, message);
            // Each quantity refusal points the dialog at the quantity field, with a timeout of
            // 5000.
            QCOMPARE(added.refusal().focus, int(Field::Quantity));
            QCOMPARE(added.refusal().timeoutMs, 5000);
        }
    }

    void refusedProducts()
    {
        FrontDeskShop shop;
        Basket basket(shop.db());
        const Result<QuantityPrompt> missing = basket.promptForBarcode(u"999"_s, true, false);
        // An unknown barcode is reported as not found, not as refused.
        QVERIFY(missing.isNotFound());
        QCOMPARE(missing.refusal().message, u"该商品信息不存在!"_s);

        // This fill goes through a different Basket on the same connection, yet this basket still
        // sees P1, since the lines live in the database.
        QVERIFY(shop.fillBasket({u"111=2"_s}, true));
        const Result<QuantityPrompt> again = basket.promptForBarcode(u"111"_s, true, false);
        QVERIFY(again.isRefused());
        QCOMPARE(again.refusal().message, u"该商品已添加, 不能重复添加!"_s);

        // Picking the same product from the catalogue is refused too, with its own wording.
        const Result<Product> product = ProductCatalog(shop.db()).byCode(u"P1"_s);
        QVERIFY(product);
        const Result<QuantityPrompt> picked = basket.promptForProduct(*product, true, false);
        QVERIFY(picked.isRefused());
        QCOMPARE(picked.refusal().message, u"该商品已存在, 不能重复添加!"_s);
    }

    void editRemoveClear()
    {
        FrontDeskShop shop;
        Basket basket(shop.db());
        // 333=0 fails because P3 has stock 0 and 0 is below 1, so fillBasket returns false, but
        // the two items before it stay in the basket.
        QVERIFY(shop.fillBasket({u"222=3"_s, u"111=2"_s, u"333=0"_s}, true) == false);
        Result<QList<BasketLine>> lines = basket.lines();
        QVERIFY(lines);
        QCOMPARE(lines->size(), 2);
        QCOMPARE(lines->at(0).code, u"P2"_s);  // in the order added
        // P1 comes to 2 × 11.1 = 22.2, and with P2 the total is 3 × 5 + 22.2 = 37.2.
        QCOMPARE(lines->at(1).amount().toString(), u"22.2"_s);
        QCOMPARE(Basket::total(*lines).toString(), u"37.2"_s);

        // The product's price changes; the row keeps the price it was taken at.
        QVERIFY(
            shop.exec(u"UPDATE ProductInfo SET MemberPrice = 999, Inventory = 4 "
                      "WHERE ProCode = 'P1'"_s));
        // The edit keeps the line's price 11.1 and quantity 2, but takes its limit from the
        // current stock, 4.
        const Result<QuantityPrompt> edit = basket.promptForLine(lines->at(1), false);
        QVERIFY(edit);
        QVERIFY(edit->editing);
        QCOMPARE(edit->quantity, u"2"_s);
        QCOMPARE(edit->price.toString(), u"11.1"_s);
        QCOMPARE(edit->limit, u"4"_s);
        QCOMPARE(edit->note, u"*最大销售数量：4 瓶"_s);
        // 5 is over the new stock of 4.
        QCOMPARE(basket.confirm(*edit, u"5"_s).refusal().message, u"销售数量不能大于库存数量!"_s);
        QVERIFY(basket.confirm(*edit, u"4"_s));
        lines = basket.lines();
        QCOMPARE(lines->at(1).quantity, 4);
        QCOMPARE(lines->at(1).unitPrice.toString(), u"11.1"_s);

        // A product gone from the catalogue can no longer be edited.
        QVERIFY(shop.exec(u"DELETE FROM ProductInfo WHERE ProCode = 'P2'"_s));
        // Editing needs the product's current catalogue row; without it the prompt is not found.
        QVERIFY(basket.promptForLine(lines->at(0), false).isNotFound());

        QVERIFY(basket.remove(u"P1"_s));
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 1);
        // The row went while the dialog was open.
        const Result<> gone = basket.confirm(*edit, u"3"_s);
        QVERIFY(gone.isError());
        QCOMPARE(gone.refusal().message, u"对不起, 保存失败!"_s);
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 1);
        QVERIFY(basket.clear());
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 0);
        // An empty list totals 0.
        QCOMPARE(Basket::total({}).toString(), u"0"_s);
    }

    void addFails()
    {
        FrontDeskShop shop;
        Basket basket(shop.db());
        const Result<QuantityPrompt> prompt = basket.promptForBarcode(u"111"_s, true, false);
        QVERIFY(prompt);
        // Makes the store refuse inserts, so confirm meets a database error, reported as an add
        // failure with no row left.
        QVERIFY(shop.failOn(u"INSERT"_s, u"ConsumerTempTable"_s));
        const Result<> added = basket.confirm(*prompt, u"1"_s);
        QVERIFY(added.isError());
        QCOMPARE(added.refusal().message, u"对不起, 添加失败!"_s);
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 0);
    }

    // Two tills on one database: each reads, adds, edits, removes and
    // clears only its own basket, and may hold a product the other holds.
    void tillsKeepTheirOwnBaskets()
    {
        FrontDeskShop shop;
        // A second connection with its own name and till name; the table holds both tills' rows,
        // yet each basket lists only its own.
        Database second(u"tst-basket-second-till"_s);
        QVERIFY(shop.openTill(second, u"二号收银台"_s));
        Basket first(shop.db());
        Basket other(second.connection());

        QVERIFY(shop.fillBasket({u"111=2"_s, u"222=1"_s}, true));
        // P1 in the first basket does not show in the second.
        QVERIFY(!other.contains(u"P1"_s));
        QVERIFY(FrontDeskShop::fillBasket(second.connection(), {u"111=3"_s, u"222=4"_s}, true));
        QCOMPARE(contentOf(first), u"P1=2 P2=1"_s);
        QCOMPARE(contentOf(other), u"P1=3 P2=4"_s);
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 4);

        const Result<QList<BasketLine>> lines = other.lines();
        QVERIFY(lines);
        const Result<QuantityPrompt> edit = other.promptForLine(lines->at(0), false);
        QVERIFY(edit);
        QVERIFY(other.confirm(*edit, u"5"_s));
        QCOMPARE(contentOf(first), u"P1=2 P2=1"_s);
        QCOMPARE(contentOf(other), u"P1=5 P2=4"_s);

        QVERIFY(first.remove(u"P1"_s));
        QCOMPARE(contentOf(first), u"P2=1"_s);
        QCOMPARE(contentOf(other), u"P1=5 P2=4"_s);
        // P1 is free again at the first till although the second holds it.
        QVERIFY(first.promptForBarcode(u"111"_s, true, false));

        QVERIFY(other.clear());
        QCOMPARE(contentOf(other), QString());
        QCOMPARE(contentOf(first), u"P2=1"_s);
    }

    void totalRoundsHalfEven()
    {
        // Each line has quantity 1 and a unit price; the other fields are left empty.
        const QList<BasketLine> lines{
            {u"A"_s, {}, {}, {}, 1, *Decimal::parse(u"0.125"_s)},
            {u"B"_s, {}, {}, {}, 1, *Decimal::parse(u"0.01"_s)},
        };
        // 0.125 + 0.01 = 0.135, which rounds half to even up to 0.14, while 0.125 alone rounds
        // down to 0.12; so the sum is rounded once, not each line, which would give 0.13.
        QCOMPARE(Basket::total(lines).toString(), u"0.14"_s);
        QCOMPARE(Basket::total(lines.mid(0, 1)).toString(), u"0.12"_s);
    }
};

QTEST_GUILESS_MAIN(TestBasket)
#include "tst_basket.moc"
