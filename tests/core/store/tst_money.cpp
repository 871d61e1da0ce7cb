/*
 * Checks the money layer against a fresh temporary installation per test: yuan amounts parsed as
 * Decimal go through Money::toFen or Money::toColumn into integer fen columns, and come back
 * through Money::fromColumn or Money::fromFen. Table-driven tests pair a _data slot of rows with a
 * slot that fetches each row. Other tests seed members, products and gifts, then run
 * ColumnMove::take or ColumnMove::add and read the table back with plain SQL. When
 * TestServer::active() reports a server backend, the checks that depend on the embedded store's
 * typing are skipped or left out.
 */
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <limits>

#include "core/store/column_move.h"
#include "core/store/money.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// Money in the store: the one door between yuan and fen, exact sums in SQL
// and moves of balances, points and stock guarded in their statements.

namespace {

// Parses a literal yuan amount; the parse result is dereferenced unchecked, so callers pass only
// well-formed literals.
Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Inserts a member with the given card number, a balance bound as fen through Money::toColumn, so
// "10" is stored as 1000, and a fixed 100 points that guardedMoves relies on.
void addMember(TempInstallation& home, const QString& no, const char* balance)
{
    QSqlQuery insert(home.db());
    insert.prepare(u"INSERT INTO CustomerInfo (CardsName1, Balance, Points1) VALUES (?, ?, 100)"_s);
    insert.addBindValue(no);
    insert.addBindValue(*Money::toColumn(dec(balance)));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

}  // namespace

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    // Only whole fen may enter a money column, whether bound as an integer or as digit text; a
    // yuan decimal, in text or as a double, and text that is not a number must be refused by the
    // insert itself.
    void moneyColumnsHoldOnlyWholeFen_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("fen") << QVariant(qint64(2830)) << true;
        QTest::newRow("fen as digits") << QVariant(u"2830"_s) << true;
        QTest::newRow("yuan as a decimal text") << QVariant(u"28.3"_s) << false;
        QTest::newRow("yuan as a double") << QVariant(28.3) << false;
        QTest::newRow("words") << QVariant(u"二十八"_s) << false;
    }

    void moneyColumnsHoldOnlyWholeFen()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, stored);
        if (TestServer::active() && value.typeId() == QMetaType::Double) {
            // The server rounds a number with decimals into a BIGINT column
            // (an assignment cast); only the texts are refused there. Code
            // binds fen from Money::toColumn, never a double.
            QSKIP("the server rounds a bound double into BIGINT");
        }
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(u"INSERT INTO CustomerInfo (CardsName1, Balance) VALUES ('1001', ?)"_s);
        insert.addBindValue(value);
        QCOMPARE(insert.exec(), stored);
        // The row count shows that a refused insert leaves nothing behind, not a row with a
        // converted or zero balance.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM CustomerInfo"_s).toInt(), stored ? 1 : 0);
    }

    // The edge rows follow from fen being a qint64: 92233720368547758.07 yuan is
    // 9223372036854775807 fen, the qint64 maximum, so one more fen overflows; the same holds at
    // the minimum. A trailing zero is accepted because 12.340 is exactly 1234 fen, while 12.3450
    // still has a nonzero third decimal and is refused.
    void moneyDoor_data()
    {
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("fen");
        QTest::newRow("63.4") << u"63.4"_s << true << qint64(6340);
        QTest::newRow("28.3") << u"28.3"_s << true << qint64(2830);
        QTest::newRow("one fen") << u"0.01"_s << true << qint64(1);
        QTest::newRow("zero") << u"0"_s << true << qint64(0);
        QTest::newRow("withdrawal") << u"-30"_s << true << qint64(-3000);
        QTest::newRow("trailing zero") << u"12.340"_s << true << qint64(1234);
        QTest::newRow("third decimal") << u"12.345"_s << false << qint64(0);
        QTest::newRow("third decimal, trailing zero") << u"12.3450"_s << false << qint64(0);
        QTest::newRow("a tenth of a fen") << u"-0.001"_s << false << qint64(0);
        QTest::newRow("largest") << u"92233720368547758.07"_s << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond the largest") << u"92233720368547758.08"_s << false << qint64(0);
        QTest::newRow("smallest") << u"-92233720368547758.08"_s << true
                                  << std::numeric_limits<qint64>::min();
        QTest::newRow("beyond the smallest") << u"-92233720368547758.09"_s << false << qint64(0);
        QTest::newRow("far beyond")
            << u"99999999999999999999999999999999999"_s << false << qint64(0);
    }

    // Both conversions must agree on every row. A refusal must quote the exact amount. An accepted
    // amount must round-trip through both fen and the bound column back to an equal Decimal.
    void moneyDoor()
    {
        QFETCH(QString, yuan);
        QFETCH(bool, accepted);
        QFETCH(qint64, fen);
        const Decimal value = *Decimal::parse(yuan);
        const Result<qint64> converted = Money::toFen(value);
        QCOMPARE(converted.ok(), accepted);
        const Result<QVariant> bound = Money::toColumn(value);
        QCOMPARE(bound.ok(), accepted);
        if (!accepted) {
            QVERIFY(converted.isError());
            QVERIFY(converted.refusal().message.contains(value.toExactString()));
            return;
        }
        QCOMPARE(*converted, fen);
        QCOMPARE(bound->toLongLong(), fen);
        QCOMPARE(Money::fromFen(fen), value);
        QCOMPARE(Money::fromColumn(*bound), value);
    }

    // An integer, a whole-valued real or digit text in the column is read as fen, so 2830 gives
    // 28.3 and 5 gives 0.05. A null reads as zero. A value with a fraction cannot be fen and reads
    // as zero.
    void moneyFromColumn_data()
    {
        QTest::addColumn<QVariant>("column");
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<bool>("logged");
        QTest::newRow("null") << QVariant() << u"0"_s << false;
        QTest::newRow("fen") << QVariant(qint64(2830)) << u"28.3"_s << false;
        QTest::newRow("int") << QVariant(5) << u"0.05"_s << false;
        QTest::newRow("negative") << QVariant(qint64(-3000)) << u"-30"_s << false;
        QTest::newRow("a sum widened to real") << QVariant(2830.0) << u"28.3"_s << false;
        QTest::newRow("digits") << QVariant(u"6340"_s) << u"63.4"_s << false;
        // Not fen at all: logged, never taken for a hundredth of itself.
        QTest::newRow("a real with decimals") << QVariant(28.3) << u"0"_s << true;
        QTest::newRow("a decimal text") << QVariant(u"28.3"_s) << u"0"_s << true;
    }

    void moneyFromColumn()
    {
        QFETCH(QVariant, column);
        QFETCH(QString, yuan);
        QFETCH(bool, logged);
        if (logged) {
            // The expected warning must actually be emitted, or QTest fails the row; unexpected
            // warnings in the other rows stay visible.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no fen"_s));
        }
        QCOMPARE(Money::fromColumn(column).toString(), yuan);
    }

    // With doubles, 0.7 - 0.4 is 0.29999999999999993, and a later take of 0.3 would fall short. In
    // fen it is 70 - 40 = 30, and taking 30 leaves exactly 0.
    void balanceMovesAreExact()
    {
        TempInstallation home;
        addMember(home, u"1001"_s, "0.7");
        const ColumnMove balance(home.db(), u"CustomerInfo"_s, u"Balance"_s, u"CardsName1"_s);
        const Refusal shortfall = Refusal::refused(u"余额不足"_s);
        QVERIFY(balance.take(u"1001"_s, *Money::toFen(dec("0.4")), shortfall).ok());
        // What is shown (0.3) is exactly what is there: the payment goes through.
        QCOMPARE(Money::fromColumn(home.scalar(u"SELECT Balance FROM CustomerInfo"_s)).toString(),
                 u"0.3"_s);
        QVERIFY(balance.take(u"1001"_s, *Money::toFen(dec("0.3")), shortfall).ok());
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM CustomerInfo WHERE Balance = 0"_s).toInt(), 1);
        // The typeof check runs only on the embedded store and confirms the result stays an
        // integer rather than a real zero.
        if (!TestServer::active()) {
            QCOMPARE(home.scalar(u"SELECT typeof(Balance) || ' ' || Balance FROM CustomerInfo"_s)
                         .toString(),
                     u"integer 0"_s);
        }
        // A zero balance must read back equal to a default-constructed Decimal.
        QCOMPARE(Money::fromColumn(home.scalar(u"SELECT Balance FROM CustomerInfo"_s)), Decimal());
    }

    // Two deposits of 10 and 20 fen sum to exactly 30 in SQL, where doubles would give
    // 0.30000000000000004. The sum comes back as a number the column reader accepts.
    void sumsInSqlAreExact()
    {
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(u"INSERT INTO Deposit (MemberNO, Cash) VALUES ('1001', ?)"_s);
        for (const char* cash : {"0.1", "0.2"}) {
            insert.addBindValue(*Money::toColumn(dec(cash)));
            QVERIFY(insert.exec());
        }
        const QVariant sum = home.scalar(u"SELECT SUM(Cash) FROM Deposit"_s);
        QCOMPARE(Money::fromColumn(sum), dec("0.3"));
        QCOMPARE(Money::fromColumn(sum).toString(), u"0.3"_s);
        // Compared in SQL against a bound amount, exactly.
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM (SELECT SUM(Cash) AS Total FROM Deposit) AS Sums "
                        "WHERE Total = ?"_s,
                        {*Money::toColumn(dec("0.3"))})
                .toInt(),
            1);
    }

    // Each row names the table, column and key to move, the amount passed to take, the expected
    // outcome and the column's value afterwards. A refused, not-found or failing move must leave
    // the value as it was, for example 1000 fen after trying to take 1001.
    void guardedMoves_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("amount");  // negative: add, else take
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<qint64>("after");
        const QString member = u"CustomerInfo"_s;
        const QString no = u"CardsName1"_s;
        // Starting rows: 1001 holds 10 yuan and 100 points, 1003 a null balance,
        // product P1 5 in stock, gift G1 2 in stock.
        QTest::newRow("pay the whole balance")
            << member << u"Balance"_s << no << u"1001"_s << qint64(1000) << u"ok"_s << qint64(0);
        QTest::newRow("overdraft by one fen") << member << u"Balance"_s << no << u"1001"_s
                                              << qint64(1001) << u"refused"_s << qint64(1000);
        QTest::newRow("unknown member") << member << u"Balance"_s << no << u"9999"_s << qint64(1)
                                        << u"not found"_s << qint64(1000);
        QTest::newRow("negative take") << member << u"Balance"_s << no << u"1001"_s << qint64(-1)
                                       << u"error"_s << qint64(1000);
        QTest::newRow("points short") << member << u"Points1"_s << no << u"1001"_s << qint64(101)
                                      << u"refused"_s << qint64(100);
        QTest::newRow("points spent")
            << member << u"Points1"_s << no << u"1001"_s << qint64(60) << u"ok"_s << qint64(40);
        QTest::newRow("stock to zero") << u"ProductInfo"_s << u"Inventory"_s << u"ProCode"_s
                                       << u"P1"_s << qint64(5) << u"ok"_s << qint64(0);
        QTest::newRow("stock short") << u"ProductInfo"_s << u"Inventory"_s << u"ProCode"_s
                                     << u"P1"_s << qint64(6) << u"refused"_s << qint64(5);
        QTest::newRow("gift short") << u"PointProSet"_s << u"Quantity"_s << u"PID"_s << u"G1"_s
                                    << qint64(3) << u"refused"_s << qint64(2);
    }

    void guardedMoves()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(qint64, amount);
        QFETCH(QString, outcome);
        QFETCH(qint64, after);
        TempInstallation home;
        // Member 1002 is a bystander whose balance and points are checked unchanged at the end of
        // every row.
        addMember(home, u"1001"_s, "10");
        addMember(home, u"1002"_s, "5");
        QSqlQuery setup(home.db());
        QVERIFY(setup.exec(u"INSERT INTO ProductInfo (ProCode, Inventory) VALUES ('P1', 5)"_s));
        QVERIFY(setup.exec(u"INSERT INTO PointProSet (PID, Quantity) VALUES ('G1', 2)"_s));

        const ColumnMove move(home.db(), table, column, keyColumn);
        // Passes a refusal carrying a message and focus 3; a refused result must hand back that
        // same message and focus unchanged.
        const Result<> result = move.take(key, amount, Refusal::refused(u"不足"_s, 3));
        if (outcome == u"ok") {
            QVERIFY(result.ok());
        } else if (outcome == u"refused") {
            QVERIFY(result.isRefused());
            QCOMPARE(result.refusal().message, u"不足"_s);
            QCOMPARE(result.refusal().focus, 3);
        } else if (outcome == u"not found") {
            QVERIFY(result.isNotFound());
        } else {
            QVERIFY(result.isError());
        }
        // The unknown key 9999 has no row, so the original member's row is read instead to prove
        // the failed move changed nothing.
        const QString existingKey = key == u"9999" ? u"1001"_s : key;
        // The column, table and key column come from the test rows, not from user input, so they
        // are formatted into the SQL text, and only the key is bound.
        QCOMPARE(home.scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(column, table, keyColumn),
                             {existingKey})
                     .toLongLong(),
                 after);
        // The other member is never touched.
        QCOMPARE(home.scalar(u"SELECT Balance || ' ' || Points1 FROM CustomerInfo "
                             "WHERE CardsName1 = '1002'"_s)
                     .toString(),
                 u"500 100"_s);
    }

    // add applies a signed amount with no floor: 1000 + 250 - 1500 leaves -250 fen. Keeping a
    // balance from going below zero is left to the caller.
    void addMovesEitherWay()
    {
        TempInstallation home;
        addMember(home, u"1001"_s, "10");
        // Member 1003 is inserted with an explicit null balance to show that add treats null as 0.
        QSqlQuery(home.db()).exec(
            u"INSERT INTO CustomerInfo (CardsName1, Balance) "
            "VALUES ('1003', NULL)"_s);
        const ColumnMove balance(home.db(), u"CustomerInfo"_s, u"Balance"_s, u"CardsName1"_s);
        QVERIFY(balance.add(u"1001"_s, 250).ok());
        QVERIFY(balance.add(u"1001"_s, -1500).ok());  // unguarded: the caller's rule
        QCOMPARE(home.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = '1001'"_s)
                     .toLongLong(),
                 -250);
        QVERIFY(balance.add(u"1003"_s, 100).ok());  // a null balance counts as 0
        QCOMPARE(home.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = '1003'"_s)
                     .toLongLong(),
                 100);
        // A key with no row is reported as not found rather than silently succeeding.
        QVERIFY(balance.add(u"9999"_s, 100).isNotFound());
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
