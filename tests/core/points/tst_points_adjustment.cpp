/*
 * Tests PointsAdjustmentService, which sets a member's Points1 outright, on an installation seeded
 * with members M1 (320 points) and M2 (7). check validates the member number and the typed figure
 * and returns the figure. adjust is expected to refuse the same inputs and otherwise write.
 * Refusals are compared by message and focus field, and points reads the stored figure back to
 * show what was written or left alone.
 */
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/points/points_adjustment_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// Setting a member's points: the checks before the question, the stored
// value, no history row, and a failed write that changes nothing.

namespace {

using Field = PointsAdjustmentService::Field;

}  // namespace

class TestPointsAdjustment : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusals_data();
    void refusals();
    void setsPointsAndWritesNoRow_data();
    void setsPointsAndWritesNoRow();
    void goneMemberFails();
    void failedWriteChangesNothing();

private:
    qint64 points(const QString& number);

    std::unique_ptr<TempInstallation> m_shop;
};

void TestPointsAdjustment::init()
{
    // The previous installation is destroyed before the next is made, so only one exists at a
    // time.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    QSqlQuery query(m_shop->db());
    QVERIFY(
        query.exec(u"INSERT INTO CustomerInfo (CardsName1, Points1) VALUES ('M1', 320), "
                   "('M2', 7)"_s));
}

qint64 TestPointsAdjustment::points(const QString& number)
{
    return m_shop->scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {number})
        .toLongLong();
}

void TestPointsAdjustment::refusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    const QString noMember = u"对不起, 未查询到会员信息, 请核查后再操作!"_s;
    // An empty member number is refused with focus on the number field, even though the typed
    // points are valid.
    QTest::newRow("no member") << QString() << u"5"_s << noMember << int(Field::Number);
    // These points refusals carry an empty message and focus the points field. Empty text,
    // negatives, exponent forms and thirteen digits are all refused.
    QTest::newRow("empty") << u"M1"_s << QString() << QString() << int(Field::Points);
    QTest::newRow("negative") << u"M1"_s << u"-5"_s << QString() << int(Field::Points);
    QTest::newRow("not a number") << u"M1"_s << u"1e3"_s << QString() << int(Field::Points);
    QTest::newRow("thirteen digits")
        << u"M1"_s << u"1234567890123"_s << QString() << int(Field::Points);
}

void TestPointsAdjustment::refusals()
{
    QFETCH(QString, number);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);

    PointsAdjustmentService service(m_shop->db());
    const Result<qint64> checked = service.check(number, typed);
    QVERIFY(!checked.ok());
    QCOMPARE(checked.refusal().message, message);
    QCOMPARE(checked.refusal().focus, focus);
    const Result<qint64> adjusted = service.adjust(number, typed);
    QVERIFY(!adjusted.ok());
    QCOMPARE(adjusted.refusal().message, message);
    // M1 still holds 320 after adjust, so a refused adjust writes nothing.
    QCOMPARE(points(u"M1"_s), 320);
}

void TestPointsAdjustment::setsPointsAndWritesNoRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");

    // Both 0 and twelve nines are accepted, so the accepted range runs from 0 up to twelve digits.
    // Thirteen digits are refused above.
    QTest::newRow("cleared") << u"0"_s << qint64(0);
    QTest::newRow("lowered") << u"25"_s << qint64(25);
    QTest::newRow("twelve digits") << u"999999999999"_s << qint64(999999999999);
}

void TestPointsAdjustment::setsPointsAndWritesNoRow()
{
    QFETCH(QString, typed);
    QFETCH(qint64, stored);

    PointsAdjustmentService service(m_shop->db());
    // check returns the parsed figure. On a refusal, valueOr(-1) would give -1 and fail the
    // compare.
    QCOMPARE(service.check(u"M1"_s, typed).valueOr(-1), stored);
    const Result<qint64> adjusted = service.adjust(u"M1"_s, typed);
    QVERIFY(adjusted.ok());
    QCOMPARE(*adjusted, stored);
    QCOMPARE(points(u"M1"_s), stored);
    QCOMPARE(points(u"M2"_s), 7);
    // An adjustment writes no PointCashback row, and M2 keeps its 7 points, so only the named
    // member changes.
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM PointCashback"_s).toLongLong(), 0);
    QCOMPARE(PointsAdjustmentService::successMessage(u"M1"_s),
             u"恭喜您, 会员 ''M1'' 积分修改成功!"_s);
}

void TestPointsAdjustment::goneMemberFails()
{
    // Cancelled since the query: nothing to update is a failure.
    PointsAdjustmentService service(m_shop->db());
    // The refusal is the write-failure message, not the no-member one. So for a non-empty number,
    // adjust goes on to the update and reports an update that matched no row as failed.
    const Result<qint64> adjusted = service.adjust(u"GONE"_s, u"5"_s);
    QVERIFY(!adjusted.ok());
    QCOMPARE(adjusted.refusal().message, u"对不起, 会员 ''GONE'' 积分修改失败!"_s);
    QCOMPARE(adjusted.refusal().timeoutMs, PointsAdjustmentService::FailureTimeoutMs);
}

void TestPointsAdjustment::failedWriteChangesNothing()
{
    // Going by its event and table arguments, this makes an update of Points1 on CustomerInfo
    // fail.
    QVERIFY(
        injectFailure(m_shop->db(), u"fail_points"_s, u"UPDATE OF Points1"_s, u"CustomerInfo"_s));
    PointsAdjustmentService service(m_shop->db());
    const Result<qint64> adjusted = service.adjust(u"M1"_s, u"0"_s);
    QVERIFY(!adjusted.ok());
    QCOMPARE(adjusted.refusal().message, u"对不起, 会员 ''M1'' 积分修改失败!"_s);
    // M1 still holds 320 after the failed write.
    QCOMPARE(points(u"M1"_s), 320);
}

QTEST_GUILESS_MAIN(TestPointsAdjustment)
#include "tst_points_adjustment.moc"
