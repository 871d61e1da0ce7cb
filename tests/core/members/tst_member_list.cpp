/*
 * Tests the member list on a shop of five seeded members. It covers the fixed column layout,
 * reading rows from a source in blocks in stored order, exact totals of money columns,
 * whole-number lookup and the admin-only checks on exporting and resetting every consumption
 * password.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_cell.h"
#include "core/members/member_list.h"
#include "core/members/member_list_source.h"
#include "core/shell/password_cipher.h"
#include "core/store/money.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Five members in stored order M5, M1, M3, M2, M4 (not sorted by number),
// balances 10.5, 0.25, 3 and two zeros.
struct Shop {
    TempInstallation home;

    Shop()
    {
        QSqlQuery query(home.db());
        // Balances are stored as whole fen: 1050, 25 and 300 are 10.50, 0.25 and 3.00. pass1 holds
        // 'OLD' three times, one NULL and one empty text, which the password tests count.
        QVERIFY(query.exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1, Points1, pass1) "
            "VALUES ('M5', '五', 1050, 2, 10, 'OLD'), ('M1', '一', 25, 0, 5, NULL), "
            "('M3', '三', 300, 7, 0, ''), ('M2', '二', 0, 0, 0, 'OLD'), "
            "('M4', '四', 0, 1, 1, 'OLD')"_s));
    }

    MemberList list(const QString& user = u"admin"_s) { return MemberList(home.db(), user); }
    qint64 count(const QString& where)
    {
        // where is appended as raw SQL, so callers pass complete conditions.
        return home.scalar(u"SELECT COUNT(*) FROM CustomerInfo WHERE "_s + where).toLongLong();
    }
};

// Collects CardsName1 row by row, keeping the order the source delivered.
QStringList numbers(const GridRows& rows)
{
    QStringList list;
    for (int row = 0; row < rows.rowCount(); ++row) {
        list << rows.value(row, u"CardsName1"_s).toString();
    }
    return list;
}

}  // namespace

class TestMemberList : public QObject {
    Q_OBJECT

private slots:
    void columnsInOrder()
    {
        const GridColumns columns = MemberList::columns();
        QCOMPARE(columns.size(), 18);
        QStringList titles;
        for (const GridColumn& column : columns) {
            titles << column.title;
        }
        QCOMPARE(titles, (QStringList{u"会员编号"_s, u"顾客姓名"_s, u"性别"_s, u"会员级别"_s,
                                      u"卡片类型"_s, u"卡片余额"_s, u"卡片余次"_s, u"会员折扣率"_s,
                                      u"会员积分"_s, u"联系方式"_s, u"会员生日"_s, u"证件号码"_s,
                                      u"电子邮箱"_s, u"激活日期"_s, u"有效日期"_s, u"顾客地址"_s,
                                      u"用户备注"_s, u"操作员"_s}));
        // The first two columns, number and name, stay fixed when the grid scrolls sideways.
        QCOMPARE(MemberList::frozenColumns(), 2);
        QCOMPARE(MemberList::launches().size(), 9);
    }

    // Blocks follow the stored order, not the numbers, and end exactly.
    void readsOnInStoredOrder()
    {
        // With 5 rows, next(2) yields blocks of 2, 2 and 1. atEnd turns true only after the short
        // block, and a further call returns an empty block rather than an error.
        Shop shop;
        std::unique_ptr<GridRowSource> source = shop.list().source();
        Result<GridRows> first = source->next(2);
        QVERIFY(first);
        QCOMPARE(numbers(*first), (QStringList{u"M5"_s, u"M1"_s}));
        QVERIFY(!source->atEnd());
        QCOMPARE(first->value(0, u"Balance"_s).toLongLong(), 1050);
        Result<GridRows> second = source->next(2);
        QVERIFY(second);
        QCOMPARE(numbers(*second), (QStringList{u"M3"_s, u"M2"_s}));
        Result<GridRows> last = source->next(2);
        QVERIFY(last);
        QCOMPARE(numbers(*last), QStringList{u"M4"_s});
        QVERIFY(source->atEnd());
        Result<GridRows> after = source->next(2);
        QVERIFY(after);
        QCOMPARE(after->rowCount(), 0);
    }

    // 10.5 + 0.25 + 3 summed as fen: "13.75" exactly, at "#0.00".
    void totalsAreExact()
    {
        // 1050 + 25 + 300 = 1375 fen, shown as 13.75. Budget1 sums 2+0+7+0+1 = 10 and Points1 sums
        // 10+5+0+0+1 = 16.
        Shop shop;
        Result<GridTotals> totals = shop.list().source()->totals();
        QVERIFY(totals);
        QCOMPARE(totals->rowCount, 5);
        const Decimal balance = totals->sums.value(0, u"Balance"_s).value<Decimal>();
        QCOMPARE(GridCell::numberText(balance, 2), u"13.75"_s);
        QCOMPARE(totals->sums.value(0, u"Budget1"_s).value<Decimal>().toString(), u"10"_s);
        QCOMPARE(totals->sums.value(0, u"Points1"_s).value<Decimal>().toString(), u"16"_s);
    }

    void emptyListTotalsZero()
    {
        TempInstallation home;
        // With no members the sums still exist and read as zero, shown as 0.00.
        Result<GridTotals> totals = MemberList(home.db(), u"admin"_s).source()->totals();
        QVERIFY(totals);
        QCOMPARE(totals->rowCount, 0);
        QCOMPARE(GridCell::numberText(totals->sums.value(0, u"Balance"_s).value<Decimal>(), 2),
                 u"0.00"_s);
    }

    void findsWholeNumberOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << u"M3"_s << true;
        QTest::newRow("lower case made capital") << u"m3"_s << true;
        QTest::newRow("blank dropped") << u" M 3"_s << true;
        QTest::newRow("partial") << u"M"_s << false;
        QTest::newRow("longer") << u"M33"_s << false;
    }
    void findsWholeNumberOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        Shop shop;
        // normalizedNumber upper-cases and drops blanks, so "m3" and " M 3" both become M3.
        // contains then matches whole numbers only, so "M" and "M33" fail.
        const Result<bool> contains = shop.list().contains(MemberList::normalizedNumber(typed));
        QVERIFY(contains);
        QCOMPARE(*contains, found);
    }

    void adminOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("admin") << u"admin"_s << true;
        QTest::newRow("Admin") << u"Admin"_s << false;
        QTest::newRow("ADMIN") << u"ADMIN"_s << false;
        QTest::newRow("admin with blank") << u"admin "_s << false;
        QTest::newRow("cashier") << u"cashier"_s << false;
    }
    // Only the exact text "admin" passes; a different case or a trailing blank is refused.
    void adminOnly()
    {
        QFETCH(QString, user);
        QFETCH(bool, allowed);
        Shop shop;
        MemberList list = shop.list(user);
        const Result<> exporting = list.mayExport();
        QCOMPARE(exporting.ok(), allowed);
        // Two null strings ask to clear every password, and even that is refused for other users,
        // leaving the three 'OLD' rows.
        Result<QString> passwords = list.changeAllPasswords(QString(), QString());
        QCOMPARE(passwords.ok(), allowed);
        if (!allowed) {
            QCOMPARE(exporting.refusal().message, u"对不起, 只有\"Admin\"用户有此导出权限!"_s);
            QCOMPARE(passwords.refusal().message, u"对不起, 只有\"Admin\"用户有此权限!"_s);
            // Nothing cleared.
            QCOMPARE(shop.count(u"pass1 = 'OLD'"_s), 3);
        }
    }

    void allPasswords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");  // the answer or the refusal
        QTest::newRow("clear") << QString() << QString() << u"消费密码修改成功!"_s;
        QTest::newRow("set") << u"x"_s << u"x"_s << u"消费密码修改成功!"_s;
        QTest::newRow("mismatch") << u"ab"_s << u"ac"_s
                                  << u"对不起, 两次输入消费密码不一致! 输入错误!"_s;
        QTest::newRow("blanks") << u"   "_s << u"   "_s << u"对不起, 消费密码不能只有空格!"_s;
    }
    // A mismatch or a blanks-only password is refused before any write, so the three 'OLD' rows
    // and the one NULL stay as seeded.
    void allPasswords()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        Shop shop;
        Result<QString> changed = shop.list().changeAllPasswords(password, confirmation);
        if (!changed) {
            QCOMPARE(changed.refusal().message, message);
            QCOMPARE(shop.count(u"pass1 = 'OLD'"_s), 3);
            QCOMPARE(shop.count(u"pass1 IS NULL"_s), 1);
            return;
        }
        QCOMPARE(*changed, message);
        if (password.isEmpty()) {
            // Null, not empty text: no member keeps a password.
            QCOMPARE(shop.count(u"pass1 IS NULL"_s), 5);
        } else {
            // The test expects all five rows to hold this very cipher, so encrypting the same
            // password must give the same text each time.
            const Result<QString> cipher = EncryptString(password);
            QVERIFY(cipher);
            QCOMPARE(
                shop.home.scalar(u"SELECT COUNT(*) FROM CustomerInfo WHERE pass1 = ?"_s, {*cipher})
                    .toLongLong(),
                5);
        }
    }
};

QTEST_GUILESS_MAIN(TestMemberList)
#include "tst_member_list.moc"
