/*
 * Tests the member-level service on a fresh installation per test. Each installation holds levels
 * GOLD (金卡, 0.9) and SILVER (银卡, 0.95) and members A1 and A2 on gold and B1 on silver. The tests
 * cover the order of add's checks and how it normalises input, duplicate codes, and save carrying
 * a new discount to the level's members within one all-or-nothing write. They also cover the
 * guards on removal and the orderings of the level lists.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/members/member_level_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The level screen's checks, the discount carried to the level's members
// and the deletion guards.

namespace {

using Field = MemberLevelService::Field;

// The refusal's text for a failed check; QVERIFY2 reads it even on success.
template <typename T>
QString why(const Result<T>& result)
{
    // refusal() is read only when the result failed; success yields an empty string.
    return result ? QString() : result.refusal().message;
}

}  // namespace

class TestMemberLevels : public QObject {
    Q_OBJECT

private slots:
    void init();
    void addChecksInOrder_data();
    void addChecksInOrder();
    void addStoresNormalizedRow();
    void duplicateCodeRefused();
    void discountCarriedToItsMembersOnly();
    void failedMemberUpdateWritesNothing();
    void saveKeepsTheStoredName();
    void removeGuards_data();
    void removeGuards();
    void listOrders();

private:
    void exec(const QString& sql);
    QString memberDiscount(const QString& number);

    // Held by pointer so init() can replace the whole installation before every test.
    std::unique_ptr<TempInstallation> m_shop;
};

void TestMemberLevels::init()
{
    // Resetting first destroys the previous test's installation before the next one is created, so
    // the two never exist at the same time.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    exec(
        u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
        "('GOLD', '金卡', '0.9'), ('SILVER', '银卡', '0.95')"_s);
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, Levels, Discount) VALUES "
        "('A1', '金卡', '0.9'), ('A2', '金卡', '0.9'), ('B1', '银卡', '0.95')"_s);
}

void TestMemberLevels::exec(const QString& sql)
{
    QSqlQuery query(m_shop->db());
    // A failing QVERIFY2 here returns only from this helper, so the calling test keeps running;
    // the failure is still recorded.
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

QString TestMemberLevels::memberDiscount(const QString& number)
{
    return m_shop->scalar(u"SELECT Discount FROM CustomerInfo WHERE CardsName1 = ?"_s, {number})
        .toString();
}

// The rows show which check wins: code, then name, then discount, then a taken code. An empty
// message means the refusal only moves focus. Blank codes count as empty, and "0", "0." and "-0.5"
// are refused silently. "1.5" and more than three decimals are refused with 输入错误!.
void TestMemberLevels::addChecksInOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("message");

    const int code = int(Field::Code);
    const int name = int(Field::Name);
    const int discount = int(Field::Discount);
    QTest::newRow("everything empty") << u""_s << u""_s << u""_s << code << u""_s;
    QTest::newRow("code of spaces") << u"  "_s << u"普卡"_s << u"1"_s << code << u""_s;
    QTest::newRow("name empty") << u"VIP"_s << u""_s << u""_s << name << u""_s;
    QTest::newRow("discount empty") << u"VIP"_s << u"普卡"_s << u""_s << discount << u""_s;
    QTest::newRow("not a number") << u"VIP"_s << u"普卡"_s << u"0.8a"_s << discount
                                  << u"输入错误!"_s;
    QTest::newRow("lone point") << u"VIP"_s << u"普卡"_s << u"."_s << discount << u"输入错误!"_s;
    QTest::newRow("four decimals")
        << u"VIP"_s << u"普卡"_s << u"0.8555"_s << discount << u"输入错误!"_s;
    QTest::newRow("zero, silently") << u"VIP"_s << u"普卡"_s << u"0"_s << discount << u""_s;
    QTest::newRow("zero point, silently") << u"VIP"_s << u"普卡"_s << u"0."_s << discount << u""_s;
    QTest::newRow("negative") << u"VIP"_s << u"普卡"_s << u"-0.5"_s << discount << u""_s;
    QTest::newRow("above one") << u"VIP"_s << u"普卡"_s << u"1.5"_s << discount << u"输入错误!"_s;
    // " g old" loses its blank and is upper-cased to GOLD, which exists, so the taken-code check
    // matches in any case.
    QTest::newRow("code taken, any case")
        << u"g old"_s << u"普卡"_s << u"0.8"_s << code << u"会员编码已存在, 请重新输入!"_s;
}

void TestMemberLevels::addChecksInOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, discount);
    QFETCH(int, focus);
    QFETCH(QString, message);

    const Result<QString> added = MemberLevelService(m_shop->db()).add({code, name, discount});
    QVERIFY(!added);
    QVERIFY(added.isRefused());
    QCOMPARE(added.refusal().focus, focus);
    QCOMPARE(added.refusal().message, message);
    // Every refused add leaves the two seeded levels alone.
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s).toInt(), 2);
}

void TestMemberLevels::addStoresNormalizedRow()
{
    MemberLevelService service(m_shop->db());
    // " v ip1 " becomes VIP1 and "普 通卡" becomes 普通卡: blanks are removed from both, and the code is
    // upper-cased.
    const Result<QString> added = service.add({u" v ip1 "_s, u"普 通卡"_s, u"1"_s});
    QVERIFY2(added, qPrintable(why(added)));
    QCOMPARE(*added, u"添加成功!"_s);
    const Result<MemberLevel> level = service.byCode(u"VIP1"_s);
    QVERIFY(level);
    QCOMPARE(level->code, u"VIP1"_s);
    QCOMPARE(level->name, u"普通卡"_s);
    QCOMPARE(level->discount, Decimal::fromInt(1));

    // Three decimals are accepted, and ".500" is stored as "0.5".
    QVERIFY(service.add({u"HALF"_s, u"半价"_s, u".500"_s}));
    QCOMPARE(m_shop->scalar(u"SELECT Discount FROM MembershipLevel WHERE CardCode = 'HALF'"_s)
                 .toString(),
             u"0.5"_s);
}

void TestMemberLevels::duplicateCodeRefused()
{
    MemberLevelService service(m_shop->db());
    QVERIFY(service.add({u"VIP"_s, u"贵宾卡"_s, u"0.8"_s}));
    // "vip" is upper-cased to the existing VIP and refused, leaving a single VIP row.
    const Result<QString> again = service.add({u"vip"_s, u"别的卡"_s, u"0.7"_s});
    QVERIFY(again.isRefused());
    QCOMPARE(again.refusal().message, u"会员编码已存在, 请重新输入!"_s);
    QCOMPARE(
        m_shop->scalar(u"SELECT COUNT(*) FROM MembershipLevel WHERE CardCode = 'VIP'"_s).toInt(),
        1);
}

void TestMemberLevels::discountCarriedToItsMembersOnly()
{
    // Setting GOLD to 0.85 must reach A1 and A2 but neither B1 nor the SILVER level.
    const Result<QString> saved =
        MemberLevelService(m_shop->db()).save({u"GOLD"_s, u"金卡"_s, u"0.85"_s});
    QVERIFY2(saved, qPrintable(why(saved)));
    QCOMPARE(*saved, u"保存成功!"_s);
    QCOMPARE(m_shop->scalar(u"SELECT Discount FROM MembershipLevel WHERE CardCode = 'GOLD'"_s)
                 .toString(),
             u"0.85"_s);
    QCOMPARE(memberDiscount(u"A1"_s), u"0.85"_s);
    QCOMPARE(memberDiscount(u"A2"_s), u"0.85"_s);
    QCOMPARE(memberDiscount(u"B1"_s), u"0.95"_s);
    QCOMPARE(m_shop->scalar(u"SELECT Discount FROM MembershipLevel WHERE CardCode = 'SILVER'"_s)
                 .toString(),
             u"0.95"_s);
}

// The failure is an error, not a refusal, and the level row keeping 0.9 shows that the level
// update and member update commit together.
void TestMemberLevels::failedMemberUpdateWritesNothing()
{
    // The second statement fails: the level keeps its old rate too.
    QVERIFY(
        injectFailure(m_shop->db(), u"fail_member"_s, u"UPDATE OF Discount"_s, u"CustomerInfo"_s));
    const Result<QString> saved =
        MemberLevelService(m_shop->db()).save({u"GOLD"_s, u"金卡"_s, u"0.85"_s});
    QVERIFY(saved.isError());
    QVERIFY(saved.refusal().message.startsWith(u"保存失败"_s));
    QCOMPARE(m_shop->scalar(u"SELECT Discount FROM MembershipLevel WHERE CardCode = 'GOLD'"_s)
                 .toString(),
             u"0.9"_s);
    QCOMPARE(memberDiscount(u"A1"_s), u"0.9"_s);
}

void TestMemberLevels::saveKeepsTheStoredName()
{
    MemberLevelService service(m_shop->db());
    // save applies the discount but keeps the stored name, so 白金卡 is ignored. An unknown code
    // yields NotFound with 保存失败.
    QVERIFY(service.save({u"GOLD"_s, u"白金卡"_s, u"0.8"_s}));
    QCOMPARE(service.byCode(u"GOLD"_s)->name, u"金卡"_s);
    QCOMPARE(memberDiscount(u"A1"_s), u"0.8"_s);

    const Result<QString> unknown = service.save({u"NONE"_s, u"无"_s, u"0.8"_s});
    QVERIFY(unknown.isNotFound());
    QCOMPARE(unknown.refusal().message, u"保存失败"_s);
}

// setup is optional SQL run before the removal, and an empty message means the removal must
// succeed.
void TestMemberLevels::removeGuards_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("level in use") << u""_s << u"GOLD"_s
                                  << u"对不起, 本会员卡名称已被使用, 不允许删除!"_s;
    QTest::newRow("last level") << u"DELETE FROM MembershipLevel WHERE CardCode = 'SILVER'"_s
                                << u"GOLD"_s << u"对不起, 最后一条记录不允许删除!"_s;
    QTest::newRow("unused level") << u""_s << u"SILVER"_s << u""_s;
}

// Silver members are deleted first so SILVER is unused while GOLD stays in use. In the "last
// level" row GOLD is both in use and the only level, and the last-record message wins, so that
// check runs first. checkRemove must give the same refusal without deleting anything.
void TestMemberLevels::removeGuards()
{
    QFETCH(QString, setup);
    QFETCH(QString, code);
    QFETCH(QString, message);

    exec(u"DELETE FROM CustomerInfo WHERE Levels = '银卡'"_s);
    if (!setup.isEmpty()) {
        exec(setup);
    }
    MemberLevelService service(m_shop->db());
    const int before = m_shop->scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s).toInt();
    const Result<> removed = service.remove(code);
    if (message.isEmpty()) {
        QVERIFY2(removed, qPrintable(why(removed)));
        QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s).toInt(), before - 1);
        QVERIFY(service.byCode(code).isNotFound());
        return;
    }
    QVERIFY(removed.isRefused());
    QCOMPARE(removed.refusal().message, message);
    QCOMPARE(service.checkRemove(code).refusal().message, message);
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s).toInt(), before);
}

void TestMemberLevels::listOrders()
{
    MemberLevelService service(m_shop->db());
    // levels() puts GOLD first and levelsNewestFirst() puts the later-inserted SILVER first; both
    // hold the same two rows.
    const Result<QList<MemberLevel>> grid = service.levels();
    const Result<QList<MemberLevel>> lists = service.levelsNewestFirst();
    QVERIFY(grid && lists);
    QCOMPARE(grid->size(), 2);
    QCOMPARE(grid->first().code, u"GOLD"_s);
    QCOMPARE(lists->first().code, u"SILVER"_s);
    QCOMPARE(grid->first().discount, *Decimal::parse(u"0.9"));
    const Result<GridRows> rows = service.rows();
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 2);
    // removeQuestion builds the confirmation text from the level name alone, quoting it in single
    // quotes.
    QCOMPARE(MemberLevelService::removeQuestion(u"金卡"_s),
             u"正在删除会员卡名称：'金卡', 是否继续?"_s);
}

QTEST_GUILESS_MAIN(TestMemberLevels)
#include "tst_member_levels.moc"
