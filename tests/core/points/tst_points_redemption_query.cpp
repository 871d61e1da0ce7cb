/*
 * Checks PointsRedemptionQuery against a temporary installation whose PointCashback table init()
 * fills with six rows: four cash rows across two members, one uses row and one gift row. The
 * data-driven selection test runs one query object twice per case. It checks the dates returned
 * and that each row's Behavior equals behavior() for the kind asked for. The remaining tests check
 * that the value columns are typed by kind and that column titles and type names follow the kind.
 * They also check the three-month default start date and that only the exact admin name may
 * export.
 */
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/common/decimal.h"
#include "core/points/points_redemption_query.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The redemption list: one kind at a time, the member and both end dates
// included, values typed after the kind, the admin-only export.

namespace {

using Type = RedemptionFilter::Type;

}  // namespace

// Every slot gets a fresh installation from init(), so the six rows seeded there are the only rows
// any test sees.
class TestPointsRedemptionQuery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void selection_data();
    void selection();
    void valuesFollowTheType();
    void columnsFollowTheType();
    void startsThreeMonthsBack();
    void exportOnlyForAdmin();

private:
    std::unique_ptr<TempInstallation> m_shop;
};

void TestPointsRedemptionQuery::init()
{
    // Resetting first destroys the previous installation before the new one is built; assigning
    // alone would build the new one while the old still exists.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    QSqlQuery query(m_shop->db());
    // Operator is fixed to 'admin' in the statement. The seven placeholders take member, behavior,
    // points, value, serial, query date and date-time, in that order.
    QVERIFY(
        query.prepare(u"INSERT INTO PointCashback (MemberTID, Behavior, HowPoint, CashBack, "
                      "Operator, SerialNO, QueryDate, DateTimes) VALUES (?, ?, ?, ?, 'admin', "
                      "?, ?, ?)"_s));
    // Each row is member, behavior, points, value, date. The behaviors are the three texts
    // typeNames() returns in Cash, Uses, Gift order. The gift row stores text, not a number, in
    // the value column.
    const QList<QStringList> rows{
        {u"M1"_s, u"积分返现"_s, u"300"_s, u"15"_s, u"2014/02/11"_s},
        {u"M1"_s, u"积分返现"_s, u"100"_s, u"2.5"_s, u"2014/02/12"_s},
        {u"M2"_s, u"积分返现"_s, u"200"_s, u"10"_s, u"2014/05/12"_s},
        {u"M2"_s, u"积分返现"_s, u"200"_s, u"10"_s, u"2014/05/13"_s},
        {u"M1"_s, u"积分返次"_s, u"100"_s, u"2"_s, u"2014/03/01"_s},
        {u"M1"_s, u"积分兑换"_s, u"20"_s, u"雨伞"_s, u"2014/04/01"_s},
    };
    int serial = 0;
    for (const QStringList& row : rows) {
        // The first four columns bind straight from the row in the same order.
        for (int i = 0; i < 4; ++i) {
            query.bindValue(i, row[i]);
        }
        // The pre-increment makes the serials base+1 to base+6, one distinct SerialNO per row.
        query.bindValue(4, QString::number(20140101000000LL + ++serial));
        query.bindValue(5, row[4]);
        // DateTimes is the date plus a fixed time; selection() cuts it back to the date with
        // left(10).
        query.bindValue(6, QString(row[4] + u" 10:00:00"_s));
        QVERIFY(query.exec());
    }
}

// Cash rows lie on 02/11, 02/12, 05/12 and 05/13, so the range 02/12 to 05/12 keeps both ends and
// drops the outer two. Member ' m1', with a leading blank and lower case, still matches M1. M2 has
// no gift row, so the gift case is empty. A start after the end gives an empty list, not an error.
void TestPointsRedemptionQuery::selection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Expected dates in the order the query returns them.
    QTest::addColumn<QStringList>("dates");

    QTest::newRow("cash, both ends included")
        << int(Type::Cash) << QString() << QDate(2014, 2, 12) << QDate(2014, 5, 12)
        << QStringList{u"2014/02/12"_s, u"2014/05/12"_s};
    QTest::newRow("cash of one member, typed small")
        << int(Type::Cash) << u" m1"_s << QDate(2014, 1, 1) << QDate(2014, 12, 31)
        << QStringList{u"2014/02/11"_s, u"2014/02/12"_s};
    QTest::newRow("uses only") << int(Type::Uses) << QString() << QDate(2014, 1, 1)
                               << QDate(2014, 12, 31) << QStringList{u"2014/03/01"_s};
    QTest::newRow("gifts of another member")
        << int(Type::Gift) << u"M2"_s << QDate(2014, 1, 1) << QDate(2014, 12, 31) << QStringList{};
    QTest::newRow("start after end")
        << int(Type::Cash) << QString() << QDate(2014, 6, 1) << QDate(2014, 1, 1) << QStringList{};
}

void TestPointsRedemptionQuery::selection()
{
    QFETCH(int, type);
    QFETCH(QString, member);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, dates);

    PointsRedemptionQuery query(m_shop->db());
    // Twice through the kept statement: the second run sees the same rows.
    for (int run = 0; run < 2; ++run) {
        // The kind travels through the data table as int and is cast back to Type here.
        const Result<GridRows> rows = query.rows({static_cast<Type>(type), member, from, to});
        QVERIFY(rows.ok());
        QStringList found;
        for (int row = 0; row < rows->rowCount(); ++row) {
            // left(10) keeps the yyyy/MM/dd part of the stored date-time.
            found << rows->value(row, u"DateTimes"_s).toString().left(10);
            QCOMPARE(rows->value(row, u"Behavior"_s).toString(),
                     PointsRedemptionQuery::behavior(static_cast<Type>(type)));
        }
        // The list comparison goes element by element, so it also checks the query's ordering.
        QCOMPARE(found, dates);
    }
}

// With the whole of 2014 as the range, M1's two cash rows come out in date order: row 0 is the
// 300-point row and row 1 the row worth 2.5.
void TestPointsRedemptionQuery::valuesFollowTheType()
{
    PointsRedemptionQuery query(m_shop->db());
    const QDate from(2014, 1, 1);
    const QDate to(2014, 12, 31);

    const Result<GridRows> cash = query.rows({Type::Cash, u"M1"_s, from, to});
    QVERIFY(cash.ok());
    QCOMPARE(cash->value(0, u"HowPoint"_s).toLongLong(), 300);
    // The cash value comes back as a Decimal and is compared with a parsed Decimal, not a
    // floating-point number.
    QCOMPARE(cash->value(1, u"CashBack"_s).value<Decimal>(), *Decimal::parse(u"2.5"));

    const Result<GridRows> uses = query.rows({Type::Uses, QString(), from, to});
    QVERIFY(uses.ok());
    // For the uses kind the same CashBack column holds a whole count, typed LongLong.
    QCOMPARE(uses->value(0, u"CashBack"_s).typeId(), QMetaType::LongLong);
    QCOMPARE(uses->value(0, u"CashBack"_s).toLongLong(), 2);

    const Result<GridRows> gifts = query.rows({Type::Gift, QString(), from, to});
    QVERIFY(gifts.ok());
    // For gifts the column carries the gift's name as text.
    QCOMPARE(gifts->value(0, u"CashBack"_s).toString(), u"雨伞"_s);
}

void TestPointsRedemptionQuery::columnsFollowTheType()
{
    // Collects just the titles of a kind's columns.
    const auto titles = [](Type type) {
        QStringList titles;
        for (const GridColumn& column : PointsRedemptionQuery::columns(type)) {
            titles << column.title;
        }
        return titles;
    };
    // Cash is checked in full; for Uses and Gift only the titles at index 1 and 3 are checked.
    QCOMPARE(titles(Type::Cash), (QStringList{u"会员编号"_s, u"积分返现"_s, u"会员积分"_s,
                                              u"返现金额"_s, u"操作员"_s, u"日期"_s}));
    QCOMPARE(titles(Type::Uses)[1], u"积分返次"_s);
    QCOMPARE(titles(Type::Uses)[3], u"消费次数"_s);
    QCOMPARE(titles(Type::Gift)[1], u"积分兑换礼品"_s);
    QCOMPARE(titles(Type::Gift)[3], u"兑换礼品"_s);
    // Column 3 is numeric for cash and not for gifts, matching the text stored in gift rows.
    QVERIFY(PointsRedemptionQuery::columns(Type::Cash)[3].isNumeric());
    QVERIFY(!PointsRedemptionQuery::columns(Type::Gift)[3].isNumeric());
    QCOMPARE(PointsRedemptionQuery::typeNames(),
             (QStringList{u"积分返现"_s, u"积分返次"_s, u"积分兑换"_s}));
}

void TestPointsRedemptionQuery::startsThreeMonthsBack()
{
    // Three months back from the given day: 05/12 gives 02/12, and 05/31 falls to 02/28 because
    // February 2014 has no 31st.
    QCOMPARE(PointsRedemptionQuery::defaultFrom(QDate(2014, 5, 12)), QDate(2014, 2, 12));
    QCOMPARE(PointsRedemptionQuery::defaultFrom(QDate(2014, 5, 31)), QDate(2014, 2, 28));
}

void TestPointsRedemptionQuery::exportOnlyForAdmin()
{
    // Only the exact name 'admin' passes; 'Admin', another user and an empty name all get the same
    // refusal message.
    QVERIFY(PointsRedemptionQuery::checkExport(u"admin"_s).ok());
    for (const QString& user : {u"Admin"_s, u"cashier"_s, QString()}) {
        const Result<> may = PointsRedemptionQuery::checkExport(user);
        QVERIFY(!may.ok());
        QCOMPARE(may.refusal().message, u"对不起, 只有\"Admin\"用户有此导出权限!"_s);
    }
}

QTEST_GUILESS_MAIN(TestPointsRedemptionQuery)
#include "tst_points_redemption_query.moc"
