/*
 * Tests GiftService against a fresh installation per test, seeded with the single gift G1. Each
 * test builds a GiftService on the installation's database and checks a Result: a refusal carries
 * a message and the field to focus, and a success carries the stored Gift. giftCount reads the row
 * count back, which shows whether a refused call wrote anything. Because init always leaves
 * exactly one gift, the removal tests start from the last-gift case and must add a second gift
 * before any delete can pass.
 */
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/points/gift_service.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// The gift table: the panel's checks in order, the stored row, the
// duplicate guard and the last gift that stays.

namespace {

using Field = GiftService::Field;

GiftInput input(QString pid, QString name, QString quantity, QString points,
                QString explanation = {})
{
    return {std::move(pid), std::move(name), std::move(quantity), std::move(points),
            std::move(explanation)};
}

}  // namespace

class TestGiftService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void addChecksInOrder_data();
    void addChecksInOrder();
    void addStoresNormalizedRow();
    void listKeepsStoredOrder();
    void lastGiftStays();
    void removeDeletesOnlyTheChosen();

private:
    qint64 giftCount();

    std::unique_ptr<TempInstallation> m_shop;
};

void TestGiftService::init()
{
    // Releasing the old installation first means two installations never exist at the same time.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    QSqlQuery query(m_shop->db());
    // G1 is the only seeded gift. The duplicate row below types g1 to hit it, and lastGiftStays
    // relies on it being the sole row.
    QVERIFY(
        query.exec(u"INSERT INTO PointProSet (PID, PName, Quantity, Points, Explanation) "
                   "VALUES ('G1', '雨伞', 3, 200, '')"_s));
}

qint64 TestGiftService::giftCount()
{
    return m_shop->scalar(u"SELECT COUNT(*) FROM PointProSet"_s).toLongLong();
}

void TestGiftService::addChecksInOrder_data()
{
    QTest::addColumn<GiftInput>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    // Each later row fills every earlier field validly, so only the field named in the row fails.
    // Here the number is blank and the name is empty as well, and the number is judged first.
    QTest::newRow("no number, no name") << input(u" "_s, QString(), QString(), QString())
                                        << u"对不起, 请先礼品编号."_s << int(Field::Pid);
    // Lower-case g1 still collides with G1 while the name is empty. So the number is normalised
    // and checked against the stored rows before the name is looked at.
    QTest::newRow("duplicate before name") << input(u"g1"_s, QString(), u"1"_s, u"5"_s)
                                           << GiftService::duplicateMessage() << int(Field::Pid);
    QTest::newRow("no name") << input(u"G2"_s, u"  "_s, u"1"_s, u"5"_s)
                             << u"对不起, 请先礼品名称."_s << int(Field::Name);
    QTest::newRow("no quantity") << input(u"G2"_s, u"杯子"_s, QString(), u"5"_s)
                                 << u"对不起, 请先正确输入礼品数量."_s << int(Field::Quantity);
    QTest::newRow("quantity 0") << input(u"G2"_s, u"杯子"_s, u"0"_s, u"5"_s)
                                << u"对不起, 请先正确输入礼品数量."_s << int(Field::Quantity);
    // Ten digits are refused, and so is 0, so the quantity must be positive and shorter than ten
    // digits.
    QTest::newRow("quantity ten digits")
        << input(u"G2"_s, u"杯子"_s, u"9999999999"_s, u"5"_s) << u"对不起, 请先正确输入礼品数量."_s
        << int(Field::Quantity);
    QTest::newRow("no points") << input(u"G2"_s, u"杯子"_s, u"2"_s, QString())
                               << u"对不起, 请先正确输入使用积分."_s << int(Field::Points);
    QTest::newRow("points 0") << input(u"G2"_s, u"杯子"_s, u"2"_s, u"0"_s)
                              << u"对不起, 请先正确输入使用积分."_s << int(Field::Points);
}

void TestGiftService::addChecksInOrder()
{
    QFETCH(GiftInput, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);

    GiftService service(m_shop->db());
    const Result<Gift> added = service.add(typed);
    QVERIFY(!added.ok());
    QCOMPARE(added.refusal().message, message);
    QCOMPARE(added.refusal().focus, focus);
    // The count is still 1, so none of these refusals inserted a row.
    QCOMPARE(giftCount(), 1);
}

void TestGiftService::addStoresNormalizedRow()
{
    GiftService service(m_shop->db());
    // The number " g 2x" is stored as G2X, with its spaces dropped and its letters upper-cased.
    // The name's outer spaces are trimmed.
    const Result<Gift> added =
        service.add(input(u" g 2x"_s, u" 保温杯 "_s, u"10"_s, u"150"_s, u"不锈钢"_s));
    QVERIFY2(added.ok(), qPrintable(added ? QString() : added.refusal().message));
    QCOMPARE(added->pid, u"G2X"_s);
    const Result<Gift> stored = service.byPid(u"G2X"_s);
    QVERIFY(stored.ok());
    QCOMPARE(stored->name, u"保温杯"_s);
    QCOMPARE(stored->quantity, 10);
    QCOMPARE(stored->points, std::optional<qint64>(150));
    QCOMPARE(stored->explanation, u"不锈钢"_s);
    // Stock and points are whole numbers in the store, not texts (a
    // server's BIGINT columns hold nothing else).
    if (!TestServer::active()) {
        // typeof is SQLite's function, so this runs only when no server is active. The result
        // integerinteger means both columns hold integers.
        QCOMPARE(m_shop
                     ->scalar(u"SELECT typeof(Quantity) || typeof(Points) FROM PointProSet "
                              "WHERE PID = 'G2X'"_s)
                     .toString(),
                 u"integerinteger"_s);
    }
}

void TestGiftService::listKeepsStoredOrder()
{
    GiftService service(m_shop->db());
    QVERIFY(service.add(input(u"A9"_s, u"毛巾"_s, u"1"_s, u"20"_s)).ok());
    QVERIFY(service.add(input(u"B1"_s, u"水杯"_s, u"1"_s, u"30"_s)).ok());
    const Result<QList<Gift>> gifts = service.gifts();
    QVERIFY(gifts.ok());
    QStringList pids;
    for (const Gift& gift : *gifts) {
        pids << gift.pid;
    }
    // This is insertion order, not sorted by number, since A9 would otherwise come before G1.
    QCOMPARE(pids, (QStringList{u"G1"_s, u"A9"_s, u"B1"_s}));
}

void TestGiftService::lastGiftStays()
{
    GiftService service(m_shop->db());
    const Result<> removable = service.checkRemovable();
    QVERIFY(!removable.ok());
    QCOMPARE(removable.refusal().message, u"对不起, 最后一条礼品信息不允许删除."_s);
    // Asked directly, the write refuses as well.
    const Result<> removed = service.remove(u"G1"_s);
    QVERIFY(!removed.ok());
    QCOMPARE(removed.refusal().message, u"对不起, 最后一条礼品信息不允许删除."_s);
    // The refused delete left G1 in place.
    QCOMPARE(giftCount(), 1);
}

void TestGiftService::removeDeletesOnlyTheChosen()
{
    GiftService service(m_shop->db());
    QVERIFY(service.add(input(u"G2"_s, u"杯子"_s, u"1"_s, u"20"_s)).ok());
    QVERIFY(service.checkRemovable().ok());
    // With two gifts the check passes and only G1 is deleted. G2 stays, and G1 now reads as not
    // found.
    QVERIFY(service.remove(u"G1"_s).ok());
    QCOMPARE(giftCount(), 1);
    QVERIFY(service.byPid(u"G2"_s).ok());
    QVERIFY(service.byPid(u"G1"_s).isNotFound());
}

QTEST_GUILESS_MAIN(TestGiftService)
#include "tst_gift_service.moc"
