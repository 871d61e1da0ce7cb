/*
 * Checks three query screens against a fresh installation seeded with five sales, three line
 * items, three count-consumption records and two shift hand-overs. Each test opens a screen with
 * open(), which hands ownership to m_screen, then types into keyLineEdit and presses Enter through
 * query(). Results are read from the DataGrid children by field name with column(), and footers
 * from footerText(). The checks cover listing order, filtering, footer counts and totals, lazily
 * fetched rows and the spreadsheet export. cleanup() drops the screen before the installation and
 * clears any queued export file names.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "gui/frontdesk/member_consumer_query.h"
#include "gui/frontdesk/member_time_consumer_query.h"
#include "gui/frontdesk/shift_query.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/frozen_table_view.h"
#include "gui/widgets/grid_model.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// Collects one field of every row the grid currently holds, as strings in row order; rows not yet
// fetched are not included.
QStringList column(const DataGrid& grid, const QString& field)
{
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row) {
        values << grid.value(row, field).toString();
    }
    return values;
}

}  // namespace

// The sales, count consumption and shift lists: what a query lists, the
// lines under the sale chosen, the footers over the whole selection and the
// export.
class TestConsumptionQueryScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void salesOpenWithEverySaleAndItsLines();
    void linesFollowTheChosenSale();
    void queries_data();
    void queries();
    void keyDropsBlanksAndCapitalises();
    void f2WithoutReaderGoesToTheNumber();
    void cardReadQueriesItsMember();
    void longListShowsItsHeadAndTotalsAtOnce();
    void exportReadBack();

private:
    void exec(const QString& sql, const QVariantList& values = {});
    void addSale(const QString& serial, const QString& member, const QString& name, qint64 cash,
                 qint64 card, const QString& date);
    template <typename Screen>
    Screen* open();
    void query(const QString& typed);

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<QDialog> m_screen;
};

void TestConsumptionQueryScreens::exec(const QString& sql, const QVariantList& values)
{
    // Values bind positionally in list order; a failed statement fails the test with the driver's
    // error text.
    QSqlQuery query(m_home->db());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestConsumptionQueryScreens::addSale(const QString& serial, const QString& member,
                                          const QString& name, qint64 cash, qint64 card,
                                          const QString& date)
{
    // Sum and paid are both cash + card. The serial also serves as AddDatetime, and points and
    // cashier are fixed at 1 and admin.
    exec(
        u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, "
        "FavorableMoney, PaidMoney, CashPay, MCardPay, CreditCardPay, Points, Cashier, "
        "QueryDate, AddDatetime) VALUES (?, ?, ?, ?, 0, ?, ?, ?, 0, 1, 'admin', ?, ?)"_s,
        {serial, member, name, cash + card, cash + card, cash, card, date, serial});
}

void TestConsumptionQueryScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"admin"_s;
    // No card reader by default; cardReadQueriesItsMember turns it on for its own case.
    m_home->context().flags.IsICCard = false;
    // Money is in fen. Listed sales total 300 + 1250 + 4050 + 850 = 6450 fen, and cash 300 + 1000
    // + 850 = 2150, the 64.50 and 21.50 footers. The 2014/05/12 count sale stays off the sales
    // list.
    addSale(u"20140101100000"_s, u"88"_s, u"赵六"_s, 300, 0, u"2014/01/01"_s);
    addSale(u"20140510100000"_s, u"0012345"_s, u"张三"_s, 1000, 250, u"2014/05/10"_s);
    addSale(u"20140511100000"_s, u"1230"_s, u"李四"_s, 0, 4050, u"2014/05/11"_s);
    addSale(u"20140511110000"_s, u"-"_s, u"非会员"_s, 850, 0, u"2014/05/11"_s);
    addSale(u"20140512090000"_s, u"-"_s, u"计次消费"_s, 3000, 0, u"2014/05/12"_s);
    // The lines of 20140510100000 sum to 2 × 250 + 750 = 1250 fen over 3 units. The single line of
    // 20140511110000 comes to 3 × 283 = 849 fen.
    exec(
        u"INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, MeasurementUnit, Qs, "
        "UnitPrice, QueryDate) VALUES "
        "('20140510100000', 'P1', '矿泉水', '瓶', 2, 250, '2014/05/10'), "
        "('20140510100000', 'P2', '面包', '个', 1, 750, '2014/05/10'), "
        "('20140511110000', 'P3', '可乐', '瓶', 3, 283, '2014/05/11')"_s);
    // The members 123 and 1230 differ by only one digit, which separates exact from partial
    // matching.
    exec(
        u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, CTimes, "
        "Operator1, QueryDate, AddDateTime) VALUES "
        "('20140510120000', '123', '王五', '计次卡', 2, 'admin', '2014/05/10', '20140510120000'), "
        "('20140511120000', '1230', '李四', '计次卡', 1, 'admin', '2014/05/11', '20140511120000'), "
        "('20140512090000', '-', '非会员制', '-', 3, 'admin', '2014/05/12', '20140512090000')"_s);
    exec(
        u"INSERT INTO Including (SerialNo, ShiftName, StartTime, EndTime, TCMoney, TMoney, "
        "TTMoney, TimeConsumer, TimePrepaid, GetPoint, CPoint, CashIncome, CreditCIncome, "
        "operator, Notes, QueryDate) VALUES "
        "('GZ20140510180000', '早班', '2013/12/01 00:00:01', '2014/05/10 18:00:00', 12500, 0, "
        "0, 2, 0, 1, 0, 10000, 0, 'admin', '', '2014/05/10'), "
        "('GZ20140511180000', '晚班', '2014/05/10 18:00:00', '2014/05/11 18:00:00', 4900, 0, "
        "0, 1, 0, 2, 0, 850, 0, 'admin', '', '2014/05/11')"_s);
}

void TestConsumptionQueryScreens::cleanup()
{
    m_screen.reset();
    m_home.reset();
    // Export file names are queued per test, so any left unused are cleared.
    FileDialog::clearNextFileNames();
}

template <typename Screen>
Screen* TestConsumptionQueryScreens::open()
{
    // The screen is owned by m_screen, so opening another destroys the previous one. A window that
    // never becomes exposed only produces a warning.
    auto* screen = new Screen(m_home->context());
    m_screen.reset(screen);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen)) {
        qWarning("screen not exposed");
    }
    return screen;
}

void TestConsumptionQueryScreens::query(const QString& typed)
{
    auto* key = CHILD(QLineEdit, m_screen.get(), u"keyLineEdit"_s);
    // Cleared first so the typed text replaces the previous key instead of extending it.
    key->clear();
    QTest::keyClicks(key, typed);
    // Enter runs the query: "查  询 (&Q)" is the default button.
    QTest::keyClick(key, Qt::Key_Return);
}

void TestConsumptionQueryScreens::salesOpenWithEverySaleAndItsLines()
{
    auto* screen = open<MemberConsumerQuery>();
    QCOMPARE(screen->windowTitle(), u"会员消费查询明细表"_s);
    auto* sales = CHILD(DataGrid, screen, u"salesDataGrid"_s);
    auto* lines = CHILD(DataGrid, screen, u"linesDataGrid"_s);
    // Every date, newest first, without the money rows of walk-in counts.
    QCOMPARE(column(*sales, u"SerialNO"_s),
             (QStringList{u"20140511110000"_s, u"20140511100000"_s, u"20140510100000"_s,
                          u"20140101100000"_s}));
    // Three columns stay frozen, and the sales list cannot be sorted by its titles. The footers
    // hold their labels and the figures: 4 records, 64.50 paid, 21.50 cash.
    QCOMPARE(static_cast<FrozenTableView*>(sales->view())->frozenColumns(), 3);
    QVERIFY(!sales->isSortable());
    QCOMPARE(sales->footerText(u"SerialNO"_s), u"记录数:"_s);
    QCOMPARE(sales->footerText(u"MemberCode"_s), u"4"_s);
    QCOMPARE(sales->footerText(u"MemberName"_s), u"总计(元):"_s);
    QCOMPARE(sales->footerText(u"PaidMoney"_s), u"64.50"_s);
    QCOMPARE(sales->footerText(u"CashPay"_s), u"21.50"_s);

    // The first, newest sale is current on opening, so the lines grid already shows its one line:
    // 2.83 per unit, 3 × 2.83 = 8.49.
    QCOMPARE(sales->currentRow(), 0);
    QCOMPARE(column(*lines, u"ProCode"_s), QStringList{u"P3"_s});
    QCOMPARE(lines->view()->model()->index(0, 4).data().toString(), u"2.83"_s);
    QCOMPARE(lines->view()->model()->index(0, 5).data().toString(), u"8.49"_s);
    QCOMPARE(lines->footerText(u"ProName"_s), u"1"_s);
    QCOMPARE(lines->footerText(u"SAM"_s), u"8.49"_s);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestConsumptionQueryScreens::linesFollowTheChosenSale()
{
    auto* screen = open<MemberConsumerQuery>();
    auto* sales = CHILD(DataGrid, screen, u"salesDataGrid"_s);
    auto* lines = CHILD(DataGrid, screen, u"linesDataGrid"_s);
    sales->view()->setFocus();
    // The next sale down has no lines, so the grid is empty and its total reads 0.00. The one
    // after it shows two lines, 3 units and 12.50.
    QTest::keyClick(sales->view(), Qt::Key_Down);
    QCOMPARE(sales->currentValue(u"SerialNO"_s).toString(), u"20140511100000"_s);
    QCOMPARE(lines->rowCount(), 0);
    QCOMPARE(lines->footerText(u"SAM"_s), u"0.00"_s);

    QTest::keyClick(sales->view(), Qt::Key_Down);
    QCOMPARE(sales->currentValue(u"SerialNO"_s).toString(), u"20140510100000"_s);
    QCOMPARE(column(*lines, u"ProName"_s), (QStringList{u"矿泉水"_s, u"面包"_s}));
    QCOMPARE(lines->footerText(u"Qs"_s), u"3"_s);
    QCOMPARE(lines->footerText(u"SAM"_s), u"12.50"_s);

    // A query that lists nothing empties the lines too.
    query(u"999"_s);
    QCOMPARE(sales->rowCount(), 0);
    QCOMPARE(lines->rowCount(), 0);
}

void TestConsumptionQueryScreens::queries_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QStringList>("members");

    // Invalid by default, which leaves the from date as the screen opened it, 2014/02/12.
    const QDate opened;  // the dates as the screen sets them
    // Sales match keys contained in the member code, newest first; 88 does not contain 123.
    QTest::newRow("sales contain 123")
        << u"sales"_s << u"123"_s << opened << QStringList{u"1230"_s, u"0012345"_s};
    QTest::newRow("sales walk-in") << u"sales"_s << u"-"_s << opened << QStringList{u"-"_s};
    // With no key, the 2014/01/01 sale falls before the opening from date and drops out.
    QTest::newRow("sales in three months")
        << u"sales"_s << QString() << opened << QStringList{u"-"_s, u"1230"_s, u"0012345"_s};
    // A from date after the to date lists nothing.
    QTest::newRow("sales from after to")
        << u"sales"_s << QString() << QDate(2014, 5, 13) << QStringList();
    // Counts match the key exactly, so 1230 is not listed.
    QTest::newRow("counts exactly 123")
        << u"counts"_s << u"123"_s << opened << QStringList{u"123"_s};
    QTest::newRow("counts all") << u"counts"_s << QString() << opened
                                << QStringList{u"-"_s, u"1230"_s, u"123"_s};
    // The key field removes the blank and capitalises the letters, giving the exact serial; a
    // serial prefix lists nothing.
    QTest::newRow("shift serial") << u"shifts"_s << u"gz2014 0511180000"_s << opened
                                  << QStringList{u"GZ20140511180000"_s};
    QTest::newRow("shift part of a serial")
        << u"shifts"_s << u"GZ201405"_s << opened << QStringList();
    // Moving the from date to 2014/05/11 keeps only the second shift.
    QTest::newRow("shifts in range")
        << u"shifts"_s << QString() << QDate(2014, 5, 11) << QStringList{u"GZ20140511180000"_s};
}

void TestConsumptionQueryScreens::queries()
{
    QFETCH(QString, screen);
    QFETCH(QString, typed);
    QFETCH(QDate, from);
    QFETCH(QStringList, members);

    DataGrid* grid = nullptr;
    QString field;
    if (screen == u"sales"_s) {
        grid = CHILD(DataGrid, open<MemberConsumerQuery>(), u"salesDataGrid"_s);
        field = u"MemberCode"_s;
    } else if (screen == u"counts"_s) {
        grid = CHILD(DataGrid, open<MemberTimeConsumerQuery>(), u"countDataGrid"_s);
        field = u"CardName1"_s;
        QCOMPARE(grid->rowCount(), 0);  // empty until asked
    } else {
        grid = CHILD(DataGrid, open<ShiftQuery>(), u"shiftDataGrid"_s);
        field = u"SerialNo"_s;
    }
    auto* fromEdit = CHILD(QDateEdit, m_screen.get(), u"fromDateEdit"_s);
    // Each screen opens on 2014/02/12 to 2014/05/12, yet the sales list shown on opening still
    // includes the 2014/01/01 sale.
    QCOMPARE(fromEdit->date(), QDate(2014, 2, 12));
    QCOMPARE(CHILD(QDateEdit, m_screen.get(), u"toDateEdit"_s)->date(), QDate(2014, 5, 12));
    if (from.isValid()) {
        fromEdit->setDate(from);
    }
    query(typed);

    QCOMPARE(column(*grid, field), members);
    // Title clicks sort the short lists; the sales stream instead.
    QCOMPARE(grid->isSortable(), screen != u"sales"_s);
    // The second column's footer holds the record count on every screen.
    QCOMPARE(grid->footerText(grid->columns().at(1).field), QString::number(members.size()));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestConsumptionQueryScreens::keyDropsBlanksAndCapitalises()
{
    open<MemberTimeConsumerQuery>();
    auto* key = CHILD(QLineEdit, m_screen.get(), u"keyLineEdit"_s);
    QTest::keyClicks(key, u"ab 12c"_s);
    QCOMPARE(key->text(), u"AB12C"_s);
}

void TestConsumptionQueryScreens::f2WithoutReaderGoesToTheNumber()
{
    open<MemberConsumerQuery>();
    // F2 is a shortcut of the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    auto* key = CHILD(QLineEdit, m_screen.get(), u"keyLineEdit"_s);
    auto* button = CHILD(QPushButton, m_screen.get(), u"readCardPushButton"_s);
    QCOMPARE(button->text(), u"读IC卡(F2)"_s);
    auto* sales = CHILD(DataGrid, m_screen.get(), u"salesDataGrid"_s);
    sales->view()->setFocus();
    // Without a reader, the button click neither re-queries (4 rows remain) nor moves focus to the
    // key field; F2 does move it there.
    button->click();
    QCOMPARE(sales->rowCount(), 4);
    QVERIFY(m_screen->focusWidget() != key);
    QTest::keyClick(m_screen.get(), Qt::Key_F2);
    QCOMPARE(m_screen->focusWidget(), key);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestConsumptionQueryScreens::cardReadQueriesItsMember()
{
    AppContext& context = m_home->context();
    context.flags.IsICCard = true;
    context.flags.CardUID = 4;
    context.SDID = context.database().installationTag();
    const QString cardFile = SimulatedCardFile::pathIn(context.installation());
    // The reader is opened on the installation's simulated card file and installed in the context
    // before the screen opens.
    auto reader = std::make_shared<SimulatedCardReader>(cardFile);
    QVERIFY(reader->open());
    context.setCardReader(reader);
    // A card of this installation whose UID makes member 16909060.
    SimulatedCardFile file(cardFile);
    QVERIFY(file.load());
    // The UID bytes 01 02 03 04, read as one big-endian number, equal 16909060. The second
    // argument writes the installation tag, so the card belongs here.
    file.put(QByteArray::fromHex("01020304"), QByteArray::fromHex(context.SDID.toLatin1()));
    QVERIFY(file.save());
    // A sale for that member, so the card read has one row to find.
    addSale(u"20140512091000"_s, u"16909060"_s, u"卡会员"_s, 500, 0, u"2014/05/12"_s);

    open<MemberConsumerQuery>();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    // The read dialog waits for the card and closes by itself.
    CHILD(QPushButton, m_screen.get(), u"readCardPushButton"_s)->click();

    // The read puts the member number in the key field and runs the query, which lists only that
    // member's sale.
    QCOMPARE(CHILD(QLineEdit, m_screen.get(), u"keyLineEdit"_s)->text(), u"16909060"_s);
    auto* sales = CHILD(DataGrid, m_screen.get(), u"salesDataGrid"_s);
    QCOMPARE(column(*sales, u"MemberCode"_s), QStringList{u"16909060"_s});
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestConsumptionQueryScreens::longListShowsItsHeadAndTotalsAtOnce()
{
    exec(u"DELETE FROM ConsumerRecord"_s);
    // Two full blocks plus 50 rows, so the first fetch cannot hold the whole list.
    const int count = GridModel::BlockRows * 2 + 50;
    // All rows go in one transaction, committed before the screen opens.
    QVERIFY(m_home->db().transaction());
    for (int i = 0; i < count; ++i) {
        // The serial is the loop index padded to eight digits, so serial order matches insertion
        // order and the last one inserted, C(count - 1), is newest.
        addSale(u"201405%1"_s.arg(i, 8, 10, QChar(u'0')), u"C%1"_s.arg(i), u"会员"_s, 100, 0,
                u"2014/05/12"_s);
    }
    QVERIFY(m_home->db().commit());
    auto* screen = open<MemberConsumerQuery>();
    auto* sales = CHILD(DataGrid, screen, u"salesDataGrid"_s);
    QVERIFY(sales->rowCount() < count);
    // The footers count and total all rows, 100 fen each, before most of them are fetched.
    QCOMPARE(sales->footerText(u"MemberCode"_s), QString::number(count));
    QCOMPARE(sales->footerText(u"CashPay"_s), u"%1.00"_s.arg(count));
    // Scrolled to the end, the rest arrives in order, each sale once.
    for (int i = 0; i < 10 && sales->view()->model()->canFetchMore({}); ++i) {
        // There are at most ten scrolls, each followed by event processing, while the model can
        // still fetch more.
        sales->view()->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(sales->rowCount(), count);
    const QStringList members = column(*sales, u"MemberCode"_s);
    // The set size shows that no sale came twice across block fetches.
    QCOMPARE(QSet<QString>(members.cbegin(), members.cend()).size(), count);
    QCOMPARE(members.first(), u"C%1"_s.arg(count - 1));
    QCOMPARE(members.last(), u"C0"_s);
}

void TestConsumptionQueryScreens::exportReadBack()
{
    QTemporaryDir dir;
    open<MemberTimeConsumerQuery>();
    auto* grid = CHILD(DataGrid, m_screen.get(), u"countDataGrid"_s);
    // An empty key lists every count record, newest first.
    query(QString());
    // The queued name answers the save dialog of the export action.
    FileDialog::setNextFileName(dir.filePath(u"计次消费.xlsx"_s));
    grid->exportAction()->trigger();

    const QHash<QString, XlsxSheet::Cell> cells =
        XlsxSheet::cells(dir.filePath(u"计次消费.xlsx"_s));
    const QStringList titles = {u"流水编号"_s, u"会员编号"_s, u"顾客姓名"_s, u"卡片类型"_s,
                                u"消费次数"_s, u"收银员"_s,   u"日期"_s};
    // Row 1 holds the seven column titles in columns A to G.
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(cells.value(QChar(u'A' + i) + u"1"_s).value, titles.at(i));
    }
    // Row 2 is the newest record, the walk-in, whose count 3 is stored as a number; 123 in row 4
    // is stored as text.
    QCOMPARE(cells.value(u"B2"_s).value, u"-"_s);
    QCOMPARE(cells.value(u"C2"_s).value, u"非会员制"_s);
    QCOMPARE(cells.value(u"E2"_s).value, u"3"_s);
    QVERIFY(!cells.value(u"E2"_s).isText());
    QCOMPARE(cells.value(u"B4"_s).value, u"123"_s);
    QVERIFY(cells.value(u"B4"_s).isText());
    // Three records under one title row leave row 5 empty.
    QVERIFY(!cells.contains(u"A5"_s));
}

QTEST_MAIN(TestConsumptionQueryScreens)
#include "tst_consumption_query_screens.moc"
