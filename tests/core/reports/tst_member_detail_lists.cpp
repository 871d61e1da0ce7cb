/*
 * Runs each of the eight member detail lists against a store that is built anew for every test and
 * every data row, and compares what the query returns with the list's static description.
 * MemberDetailLists::of gives a kind's description (table, columns, footer, member column,
 * sortability, names). An instance over the database runs query(kind, member, from, to) and
 * returns Result<GridRows>. GridCell::text and GridFooter::texts turn the returned values into the
 * strings a grid would show. The other tests cover the menu order and names, how a typed member
 * number is matched, empty selections, exact decimal footers and a refused invalid date.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/export/grid_cell.h"
#include "core/reports/member_detail_lists.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The eight member detail lists over a real store: each list's table, fixed
// condition, member and date filters, columns and footer; the member number
// as typed; ranges at their ends.

namespace {

using Kind = MemberDetailKind;

// Most tests query this inclusive range; init's rows on 01-31 and 03-01 lie just outside it.
const QDate FebFirst(2014, 2, 1);
const QDate FebLast(2014, 2, 28);

// What a list shows in its last column (the record's date-time) row by row.
QStringList stamps(const GridRows& rows, const GridColumns& columns)
{
    QStringList found;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Uses the last column's field, so it relies on each list ending with its date-time
        // column, as every title list in eachList_data does.
        found << GridCell::text(columns.last(), rows.value(row, columns.last().field));
    }
    return found;
}

QStringList titles(const GridColumns& columns)
{
    QStringList found;
    for (const GridColumn& column : columns) {
        found << column.title;
    }
    return found;
}

}  // namespace

class TestMemberDetailLists : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_shop.reset(); }
    void eachList_data();
    void eachList();
    void menuOrderAndNames();
    void memberNumberAsTyped_data();
    void memberNumberAsTyped();
    void emptySelectionsFootZero_data();
    void emptySelectionsFootZero();
    void footerSumsAreExact();
    void invalidDatesAreRefused();

private:
    void exec(const QString& sql);

    std::unique_ptr<TempInstallation> m_shop;
};

void TestMemberDetailLists::exec(const QString& sql)
{
    QSqlQuery query(m_shop->db());
    // Adds the driver's error text to the failure message, so a broken seed statement shows why it
    // failed.
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + u" in "_s + sql));
}

void TestMemberDetailLists::init()
{
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    // Written in time order, as the member operations write them; each
    // table has rows on both ends of February, just outside it, of another
    // member and (where the list has one) failing its fixed condition.
    exec(
        u"INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, Operator, ADDDate, Datetimes) "
        "VALUES ('A1', '发卡', 'admin', '2014/01/31', '2014/01/31 23:59:59'), "
        "('A1', '发卡', 'admin', '2014/02/01', '2014/02/01 08:00:00'), "
        "('A2', '发卡', 'admin', '2014/02/10', '2014/02/10 08:00:00'), "
        "('A1', '销卡', 'admin', '2014/02/28', '2014/02/28 23:59:59'), "
        "('A1', '发卡', 'admin', '2014/03/01', '2014/03/01 00:00:00')"_s);
    // Cash, AmountCash and Points are integers, with money in fen. D3 has Cash 0, D4 and D6 are
    // negative, and D6 falls on 03-01, outside February.
    exec(
        u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
        "querydate, adddatetime) VALUES "
        "('D1', 'A1', 10000, 10500, 100, 'admin', '2014/02/01', '2014/02/01 09:00:00'), "
        "('D2', 'A2', 5000, 5000, 50, 'admin', '2014/02/10', '2014/02/10 09:00:00'), "
        "('D3', 'A1', 0, 0, 0, 'admin', '2014/02/15', '2014/02/15 09:00:00'), "
        "('D4', 'A1', -3050, 0, 0, 'admin', '2014/02/20', '2014/02/20 09:00:00'), "
        "('D5', 'A1', 2000, 2000, 20, 'admin', '2014/02/28', '2014/02/28 09:00:00'), "
        "('D6', 'A1', -100, 0, 0, 'admin', '2014/03/01', '2014/03/01 09:00:00')"_s);
    // P1 on 01-31 is outside February and P3 belongs to A2, so A1's count recharges in February
    // are P2 and P4.
    exec(
        u"INSERT INTO Prepaid (SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
        "Operator, QueryDate, datetimes1) VALUES "
        "('P1', 'A1', '10次', 10, 9000, 90, 'admin', '2014/01/31', '2014/01/31 10:00:00'), "
        "('P2', 'A1', '10次', 10, 9000, 90, 'admin', '2014/02/01', '2014/02/01 10:00:00'), "
        "('P3', 'A2', '5次', 5, 5000, 50, 'admin', '2014/02/11', '2014/02/11 10:00:00'), "
        "('P4', 'A1', '5次', 5, 4550, 45, 'admin', '2014/02/28', '2014/02/28 10:00:00')"_s);
    // A change is found by its new number: A1 -> A3 is not one of A1's.
    exec(
        u"INSERT INTO ChangingCardRecord (OriginalCard, NewCard, Operator, QueryDate, SETDate) "
        "VALUES ('X9', 'A1', 'admin', '2014/02/05', '2014/02/05 11:00:00'), "
        "('A1', 'A3', 'admin', '2014/02/06', '2014/02/06 11:00:00'), "
        "('X8', 'A1', 'admin', '2014/03/01', '2014/03/01 11:00:00')"_s);
    // The 2014-03-01 renewal is outside February, so A1 has only the 02-28 renewal.
    exec(
        u"INSERT INTO MembershipRenewalList (MemberNO, MemberName, CardType, MemberLevel, "
        "Renewal, ValidDate, operator, QueryDate, SetDate) VALUES "
        "('A1', '张三', '储值/折扣卡', '普通会员', 12, '2015/02/28', 'admin', '2014/02/28', "
        "'2014/02/28 12:00:00'), "
        "('A2', '李四', '储值/折扣卡', '普通会员', 6, '2014/08/10', 'admin', '2014/02/10', "
        "'2014/02/10 12:00:00'), "
        "('A1', '张三', '储值/折扣卡', '普通会员', 1, '2015/03/31', 'admin', '2014/03/01', "
        "'2014/03/01 12:00:00')"_s);
    exec(
        u"INSERT INTO MembershipInfoSetList (MemberNO, MemberName, CardType, MemberLevel, "
        "operator, QueryDate, SetDate) VALUES "
        "('A1', '张三', '储值/折扣卡', '普通会员', 'admin', '2014/01/31', '2014/01/31 13:00:00'), "
        "('A1', '张三', '储值/折扣卡', '金卡会员', 'admin', '2014/02/01', '2014/02/01 13:00:00'), "
        "('A2', '李四', '储值/折扣卡', '普通会员', 'admin', '2014/02/12', '2014/02/12 13:00:00')"_s);
}

void TestMemberDetailLists::eachList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("sortable");
    QTest::addColumn<QStringList>("listed");  // February, by date-time
    QTest::addColumn<QStringList>("footer");

    const QString feb01 = u"2014/02/01 08:00:00"_s;
    // For A1, 01-31 and 03-01 are outside the range and 02-28 is a 销卡 row, which leaves 02-01. The
    // footer has one entry per column, with the count under the second column and the other
    // entries empty.
    QTest::newRow("card issues") << int(Kind::OpenCards) << u"A1"_s << u"MemberAddAndDelRecords"_s
                                 << QStringList{u"会员编号"_s, u"发卡"_s, u"操作员"_s,
                                                u"发卡日期"_s}
                                 << true << QStringList{feb01}
                                 << QStringList{u"记录数:"_s, u"1"_s, {}, {}};
    // An empty member means every member, which adds A2's 02-10 issue.
    QTest::newRow("card issues, every member")
        << int(Kind::OpenCards) << QString() << u"MemberAddAndDelRecords"_s
        << QStringList{u"会员编号"_s, u"发卡"_s, u"操作员"_s, u"发卡日期"_s} << true
        << QStringList{feb01, u"2014/02/10 08:00:00"_s}
        << QStringList{u"记录数:"_s, u"2"_s, {}, {}};
    // The same table with the opposite fixed condition keeps only the 销卡 row.
    QTest::newRow("card cancellations")
        << int(Kind::CancelledCards) << u"A1"_s << u"MemberAddAndDelRecords"_s
        << QStringList{u"会员编号"_s, u"销卡"_s, u"操作员"_s, u"销卡日期"_s} << true
        << QStringList{u"2014/02/28 23:59:59"_s} << QStringList{u"记录数:"_s, u"1"_s, {}, {}};
    // Cash exactly 0 (D3) is a deposit and a withdrawal.
    QTest::newRow("deposits: Cash >= 0")
        << int(Kind::Deposits) << u"A1"_s << u"Deposit"_s
        << QStringList{u"流水编号"_s, u"会员编号"_s, u"实收金额"_s, u"充值金额"_s,
                       u"获得积份"_s, u"操作员"_s,   u"存款日期"_s}
        << true
        << QStringList{u"2014/02/01 09:00:00"_s, u"2014/02/15 09:00:00"_s, u"2014/02/28 09:00:00"_s}
        << QStringList{u"总计:"_s, {}, u"120"_s, u"125"_s, u"120"_s, {}, {}};
    // A2's D2 adds 5000 fen to both money sums and 50 points, which gives 170, 175 and 170.
    QTest::newRow("deposits, every member")
        << int(Kind::Deposits) << QString() << u"Deposit"_s
        << QStringList{u"流水编号"_s, u"会员编号"_s, u"实收金额"_s, u"充值金额"_s,
                       u"获得积份"_s, u"操作员"_s,   u"存款日期"_s}
        << true
        << QStringList{u"2014/02/01 09:00:00"_s, u"2014/02/10 09:00:00"_s, u"2014/02/15 09:00:00"_s,
                       u"2014/02/28 09:00:00"_s}
        << QStringList{u"总计:"_s, {}, u"170"_s, u"175"_s, u"170"_s, {}, {}};
    // D3 (0) and D4 (−3050) sum to −3050 fen, shown as −30.5. D6 is in March.
    QTest::newRow("withdrawals: Cash <= 0, not sortable")
        << int(Kind::Withdrawals) << u"A1"_s << u"Deposit"_s
        << QStringList{u"流水编号"_s, u"会员编号"_s, u"提现金额"_s, u"操作员"_s, u"存款日期"_s}
        << false << QStringList{u"2014/02/15 09:00:00"_s, u"2014/02/20 09:00:00"_s}
        << QStringList{u"总计:"_s, {}, u"-30.5"_s, {}, {}};
    // P2 + P4 is 9000 + 4550 = 13550 fen, shown as 135.5. Times sum to 10 + 5 = 15, and points to
    // 90 + 45 = 135.
    QTest::newRow("count recharges")
        << int(Kind::CountRecharges) << u"A1"_s << u"Prepaid"_s
        << QStringList{u"流水编号"_s, u"会员编号"_s, u"充值方式"_s, u"实收金额"_s,
                       u"充值次数"_s, u"获得积分"_s, u"操作员"_s,   u"充值日期"_s}
        << true << QStringList{u"2014/02/01 10:00:00"_s, u"2014/02/28 10:00:00"_s}
        << QStringList{u"总计:"_s, {}, {}, u"135.5"_s, u"15"_s, u"135"_s, {}, {}};
    // X9 → A1 on 02-05 is listed, A1 → A3 is not, and X8 → A1 falls in March.
    QTest::newRow("card changes, by the new number")
        << int(Kind::CardChanges) << u"A1"_s << u"ChangingCardRecord"_s
        << QStringList{u"原会员编号"_s, u"新会员编号"_s, u"操作员"_s, u"操作日期"_s} << true
        << QStringList{u"2014/02/05 11:00:00"_s} << QStringList{u"记录数:"_s, u"1"_s, {}, {}};
    QTest::newRow("renewals") << int(Kind::Renewals) << u"A1"_s << u"MembershipRenewalList"_s
                              << QStringList{u"会员编号"_s, u"顾客姓名"_s, u"会员级别"_s,
                                             u"卡片类型"_s, u"续期月数"_s, u"有效期至"_s,
                                             u"操作员"_s,   u"操作日期"_s}
                              << true << QStringList{u"2014/02/28 12:00:00"_s}
                              << QStringList{u"记录数:"_s, u"1"_s, {}, {}, {}, {}, {}, {}};
    QTest::newRow("detail changes")
        << int(Kind::InfoChanges) << u"A1"_s << u"MembershipInfoSetList"_s
        << QStringList{u"会员编号"_s, u"顾客姓名"_s, u"会员级别"_s,
                       u"卡片类型"_s, u"操作员"_s,   u"操作日期"_s}
        << true << QStringList{u"2014/02/01 13:00:00"_s}
        << QStringList{u"记录数:"_s, u"1"_s, {}, {}, {}, {}};
}

void TestMemberDetailLists::eachList()
{
    QFETCH(int, kind);
    QFETCH(QString, member);
    QFETCH(QString, table);
    QFETCH(QStringList, titles);
    QFETCH(bool, sortable);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, footer);

    // Reads the static description alone; the query below is checked against it.
    const MemberDetailList& list = MemberDetailLists::of(static_cast<Kind>(kind));
    QCOMPARE(list.table, table);
    QCOMPARE(::titles(list.columns), titles);
    QCOMPARE(list.sortable, sortable);

    const Result<GridRows> rows =
        MemberDetailLists(m_shop->db()).query(list.kind, member, FebFirst, FebLast);
    // Reads the refusal message only when the result is not ok.
    QVERIFY2(rows.ok(), qPrintable(rows.ok() ? QString() : rows.refusal().message));
    QCOMPARE(stamps(*rows, list.columns), listed);
    QCOMPARE(GridFooter::texts(list.columns, list.footer, *rows), footer);
    // Every shown column is read from the table under its own name.
    for (const GridColumn& column : list.columns) {
        QVERIFY2(rows->fieldIndex(column.field) >= 0, qPrintable(column.field));
    }
    // With a member given, each row's member column must hold it; for card changes that column is
    // the new number.
    if (!member.isEmpty()) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->value(row, list.memberColumn).toString(), member);
        }
    }
}

void TestMemberDetailLists::menuOrderAndNames()
{
    QStringList menu, captions;
    // all() is in menu order; each entry's name must map back to its kind, and of(kind) must
    // return an entry with the same unit.
    for (const MemberDetailList& list : MemberDetailLists::all()) {
        menu << list.menuCaption;
        captions << list.caption;
        QCOMPARE(MemberDetailLists::kindNamed(list.name), std::optional<Kind>(list.kind));
        QCOMPARE(MemberDetailLists::of(list.kind).unit, list.unit);
    }
    QCOMPARE(menu, (QStringList{u"会员开卡明细表"_s, u"会员存款明细表"_s, u"会员计次充值明细表"_s,
                                u"会员提现明细表"_s, u"会员换卡明细表"_s, u"会员销卡明细表"_s,
                                u"会员续期明细表"_s, u"会员信息更变明细表"_s}));
    // The window captions of the fifth and eighth lists differ from their menu text, so caption
    // and menuCaption are kept as separate fields.
    QCOMPARE(captions.at(4), u"会员卡更换明细表"_s);
    QCOMPARE(captions.at(7), u"会员信息变更明细表"_s);
    // A name that belongs to no list gives nullopt rather than a default kind.
    QCOMPARE(MemberDetailLists::kindNamed(u"sales"_s), std::nullopt);
}

void TestMemberDetailLists::memberNumberAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("serials");

    // Lower case and blanks are forgiven. The result lists A1's February deposits with Cash ≥ 0 in
    // stored order.
    QTest::newRow("lower case") << u"a1"_s << QStringList{u"D1"_s, u"D3"_s, u"D5"_s};
    QTest::newRow("blanks dropped") << u" A 1 "_s << QStringList{u"D1"_s, u"D3"_s, u"D5"_s};
    // The number must match whole: neither a prefix nor % finds A1.
    QTest::newRow("a prefix finds nothing") << u"A"_s << QStringList{};
    QTest::newRow("no wildcard") << u"A%"_s << QStringList{};
    // The apostrophe is compared as an ordinary character against the Q1 row stored by the test.
    QTest::newRow("apostrophe is ordinary") << u"O'1"_s << QStringList{u"Q1"_s};
    // The quotes and OR are compared as part of one member number, which matches nothing.
    QTest::newRow("no injection") << u"A1'OR'1'='1"_s << QStringList{};
}

void TestMemberDetailLists::memberNumberAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, serials);

    // The doubled quote stores O'1. init rebuilds the store for each row, so Q1 is inserted only
    // once per query.
    exec(
        u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
        "querydate, adddatetime) VALUES ('Q1', 'O''1', 100, 100, 1, 'admin', '2014/02/02', "
        "'2014/02/02 09:00:00')"_s);
    const Result<GridRows> rows =
        MemberDetailLists(m_shop->db()).query(Kind::Deposits, typed, FebFirst, FebLast);
    QVERIFY(rows.ok());
    QStringList found;
    for (int row = 0; row < rows->rowCount(); ++row) {
        found << rows->value(row, u"SerialNO"_s).toString();
    }
    QCOMPARE(found, serials);
}

void TestMemberDetailLists::emptySelectionsFootZero_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("footer");

    // Sums over no rows show 0, not an empty cell; the other footer entries stay empty.
    const QStringList depositZero{u"总计:"_s, {}, u"0"_s, u"0"_s, u"0"_s, {}, {}};
    // A start after the end gives no rows rather than a refusal.
    QTest::newRow("start after end")
        << int(Kind::Deposits) << QString() << FebLast << FebFirst << depositZero;
    QTest::newRow("member without records")
        << int(Kind::Deposits) << u"B7"_s << FebFirst << FebLast << depositZero;
    // The last seeded records are on 03-01, so a range starting 03-02 finds none.
    QTest::newRow("day after the last record")
        << int(Kind::OpenCards) << QString() << QDate(2014, 3, 2) << QDate(2014, 6, 1)
        << QStringList{u"记录数:"_s, u"0"_s, {}, {}};
    // The first seeded records are on 01-31, so a range ending 01-30 finds none.
    QTest::newRow("day before the first record")
        << int(Kind::InfoChanges) << QString() << QDate(2013, 1, 1) << QDate(2014, 1, 30)
        << QStringList{u"记录数:"_s, u"0"_s, {}, {}, {}, {}};
}

void TestMemberDetailLists::emptySelectionsFootZero()
{
    QFETCH(int, kind);
    QFETCH(QString, member);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, footer);

    const MemberDetailList& list = MemberDetailLists::of(static_cast<Kind>(kind));
    const Result<GridRows> rows =
        MemberDetailLists(m_shop->db()).query(list.kind, member, from, to);
    QVERIFY(rows.ok());
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(GridFooter::texts(list.columns, list.footer, *rows), footer);
}

void TestMemberDetailLists::footerSumsAreExact()
{
    // 0.1 + 0.2 is 0.3, not 0.30000000000000004, and 0.7 - 0.4 is 0.3.
    exec(
        u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
        "querydate, adddatetime) VALUES "
        "('S1', 'S', 10, 70, 1, 'admin', '2014/04/01', '2014/04/01 09:00:00'), "
        "('S2', 'S', 20, -40, 2, 'admin', '2014/04/01', '2014/04/01 09:01:00'), "
        "('S3', 'S', -10, 0, 0, 'admin', '2014/04/01', '2014/04/01 09:02:00'), "
        "('S4', 'S', -20, 0, 0, 'admin', '2014/04/01', '2014/04/01 09:03:00')"_s);
    const QDate day(2014, 4, 1);
    MemberDetailLists lists(m_shop->db());
    const MemberDetailList& deposits = MemberDetailLists::of(Kind::Deposits);
    // Deposits of member S on one day: Cash is 10 + 20 = 30 fen → 0.3, AmountCash is 70 − 40 = 30
    // → 0.3, and points are 1 + 2 = 3.
    const Result<GridRows> in = lists.query(Kind::Deposits, u"S"_s, day, day);
    QVERIFY(in.ok());
    QCOMPARE(GridFooter::texts(deposits.columns, deposits.footer, *in),
             (QStringList{u"总计:"_s, {}, u"0.3"_s, u"0.3"_s, u"3"_s, {}, {}}));
    // The cells show yuan from the stored fen.
    QCOMPARE(GridCell::text(deposits.columns.at(2), in->value(0, u"Cash"_s)), u"0.1"_s);

    const MemberDetailList& withdrawals = MemberDetailLists::of(Kind::Withdrawals);
    // S3 and S4 sum to −30 fen, shown as −0.3.
    const Result<GridRows> out = lists.query(Kind::Withdrawals, u"S"_s, day, day);
    QVERIFY(out.ok());
    QCOMPARE(GridFooter::texts(withdrawals.columns, withdrawals.footer, *out),
             (QStringList{u"总计:"_s, {}, u"-0.3"_s, {}, {}}));
}

void TestMemberDetailLists::invalidDatesAreRefused()
{
    // A null start date is refused with a non-empty message before any query runs, unlike the
    // empty selections above, which return zero rows.
    const Result<GridRows> rows =
        MemberDetailLists(m_shop->db()).query(Kind::Deposits, {}, QDate(), FebLast);
    QVERIFY(rows.isRefused());
    QVERIFY(!rows.refusal().message.isEmpty());
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestMemberDetailLists)
#include "tst_member_detail_lists.moc"
