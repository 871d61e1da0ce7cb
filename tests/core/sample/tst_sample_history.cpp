/*
 * Tests the generated sales history. A small shop is first made with SampleData, and its deposits,
 * recharges and member balances are cleared. SampleHistory then writes a year of sales, sale
 * lines, deposits, count recharges and count uses. The tests compare the returned counts with the
 * stored row counts, and check that sums, payments and names agree across tables. They also check
 * that dates stay inside the year in 'yyyy/MM/dd' form and serials are unique. Finally, equal
 * options give identical rows, and a repeated or impossible period is refused without writing.
 */
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/sample/sample_data.h"
#include "core/sample/sample_history.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Asks for one year from 2024-01-01 with small counts, so each test runs fast.
HistoryOptions smallHistory()
{
    HistoryOptions options;
    options.firstDay = QDate(2024, 1, 1);
    options.years = 1;
    options.sales = 200;
    options.saleLines = 500;
    options.deposits = 300;
    options.countRecharges = 50;
    options.countConsumptions = 90;
    return options;
}

// Returns false, with a warning, when the shop cannot be generated.
bool fillShop(TempInstallation& home)
{
    SampleOptions options;
    options.sizes = {40, 30, 0};
    const Result<SampleCounts> counts = SampleData(home.db(), options).generate();
    if (!counts) {
        qWarning() << counts.refusal().message;
        return false;
    }
    // Members start at zero, so that every record is the history's.
    QSqlQuery clear(home.db());
    // The && chain stops at the first failing statement and reports it as failure.
    return clear.exec(u"DELETE FROM Deposit"_s) && clear.exec(u"DELETE FROM Prepaid"_s) &&
           clear.exec(u"UPDATE CustomerInfo SET Balance = 0, Budget1 = 0"_s);
}

// Every row of the four tables in order, as one text: equal runs give
// equal texts.
QString dump(TempInstallation& home)
{
    QString all;
    QSqlQuery query(home.db());
    // Reads by rowid within each table, so two runs that insert the same rows in the same order
    // give the same text.
    for (const char* table :
         {"ConsumerRecord", "ConsumerRecordList", "Deposit", "Prepaid", "ConsumerTimeRecord"}) {
        query.exec(u"SELECT * FROM "_s + QLatin1StringView(table) + u" ORDER BY rowid"_s);
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                // Each value ends with '|' and each row with a newline, so shifted columns or rows
                // change the text.
                all += query.value(i).toString() + u'|';
            }
            all += u'\n';
        }
    }
    return all;
}

}  // namespace

class TestSampleHistory : public QObject {
    Q_OBJECT

private slots:
    void writesWhatWasAskedConsistently()
    {
        TempInstallation home;
        QVERIFY(fillShop(home));
        const Result<HistoryCounts> counts = SampleHistory(home.db(), smallHistory()).generate();
        QVERIFY2(counts, qPrintable(counts ? QString() : counts.refusal().message));
        QCOMPARE(counts->sales, 200);
        QCOMPARE(counts->saleLines, 500);
        // Some of the 300 deposits are withdrawals, but not all of them.
        QVERIFY(counts->withdrawals > 0 && counts->withdrawals < 300);
        QVERIFY(counts->walkInCountRecords > 0);

        // 'CP%' does not match 'TCP' serials, so the 200 sales and the walk-in count records are
        // counted apart.
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM ConsumerRecord WHERE SerialNO LIKE 'CP%'"_s).toInt(),
            200);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerRecord WHERE SerialNO LIKE 'TCP%'"_s)
                     .toLongLong(),
                 counts->walkInCountRecords);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerRecordList"_s).toInt(), 500);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Prepaid"_s).toInt(), 50);
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerTimeRecord"_s).toInt(), 90);
        // Lines spread evenly: two or three a sale.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM (SELECT SerialNO, COUNT(*) AS n FROM "
                             "ConsumerRecordList GROUP BY SerialNO) AS g WHERE n NOT IN (2, 3)"_s)
                     .toInt(),
                 0);
        // Withdrawals are negative and credit nothing; deposits credit what came in.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE Cash < 0"_s).toLongLong(),
                 counts->withdrawals);
        // This also rules out any deposit row with zero Cash.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE (Cash < 0 AND AmountCash <> 0) "
                             "OR (Cash > 0 AND AmountCash <> Cash) OR Cash = 0"_s)
                     .toInt(),
                 0);
        // Sums add up: the lines to the sale, the payments to what was paid.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerRecord AS r WHERE SerialNO LIKE 'CP%' "
                             "AND SumMoney <> (SELECT SUM(Qs * UnitPrice) FROM ConsumerRecordList "
                             "AS l WHERE l.SerialNO = r.SerialNO)"_s)
                     .toInt(),
                 0);
        // Every record's PaidMoney equals cash plus member card plus credit card. For 'CP' sales
        // it also equals SumMoney minus FavorableMoney.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerRecord WHERE PaidMoney <> CashPay + "
                             "MCardPay + CreditCardPay OR (SerialNO LIKE 'CP%' AND "
                             "SumMoney - FavorableMoney <> PaidMoney)"_s)
                     .toInt(),
                 0);
        // Members named as they are stored; walk-ins as the till writes them.
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM ConsumerRecord AS r WHERE MemberCode <> '-' "
                        "AND MemberName IS DISTINCT FROM (SELECT CName1 FROM CustomerInfo WHERE "
                        "CardsName1 = r.MemberCode)"_s)
                .toInt(),
            0);
        // Member count uses come only from cards whose type contains '计次'.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM ConsumerTimeRecord AS t WHERE CardName1 <> '-' "
                             "AND CardType NOT LIKE '%计次%'"_s)
                     .toInt(),
                 0);
    }

    // Dates are 'yyyy/MM/dd' within the period, serials unique in each table.
    void datesAndSerials_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("serial");
        QTest::newRow("sales") << u"ConsumerRecord"_s << u"QueryDate"_s << u"SerialNO"_s;
        // Sale lines have no serial column of their own to check.
        QTest::newRow("lines") << u"ConsumerRecordList"_s << u"QueryDate"_s << QString();
        QTest::newRow("deposits") << u"Deposit"_s << u"querydate"_s << u"SerialNO"_s;
        QTest::newRow("recharges") << u"Prepaid"_s << u"QueryDate"_s << u"SerialNO1"_s;
        QTest::newRow("uses") << u"ConsumerTimeRecord"_s << u"QueryDate"_s << u"SerialNO"_s;
    }
    void datesAndSerials()
    {
        QFETCH(QString, table);
        QFETCH(QString, date);
        QFETCH(QString, serial);
        TempInstallation home;
        QVERIFY(fillShop(home));
        QVERIFY(SampleHistory(home.db(), smallHistory()).generate());
        QSqlQuery days(home.db());
        QVERIFY(days.exec(u"SELECT DISTINCT %2 FROM %1"_s.arg(table, date)));
        // The pattern still admits days such as 2024/19/39. The zero-padded form makes text order
        // follow date order, so the string comparison below rejects anything after 2024/12/31.
        static const QRegularExpression dated(u"^2024/[01][0-9]/[0-3][0-9]$"_s);
        QStringList undated;
        while (days.next()) {
            const QString day = days.value(0).toString();
            if (!dated.match(day).hasMatch() || day > u"2024/12/31"_s) {
                undated << day;
            }
        }
        QCOMPARE(undated, QStringList());
        // The year is covered, not only its first days.
        QVERIFY(home.scalar(u"SELECT MAX(%2) FROM %1"_s.arg(table, date)).toString() >
                u"2024/12/01"_s);
        if (!serial.isEmpty()) {
            // COUNT(*) minus COUNT(DISTINCT) is the number of repeated serials, plus any NULL
            // ones.
            QCOMPARE(
                home.scalar(u"SELECT COUNT(*) - COUNT(DISTINCT %2) FROM %1"_s.arg(table, serial))
                    .toInt(),
                0);
        }
    }

    void sameOptionsSameRows()
    {
        // One installation at a time: each holds the default connection.
        const auto made = [](const HistoryOptions& options) {
            TempInstallation home;
            if (!fillShop(home) || !SampleHistory(home.db(), options).generate()) {
                return QString();
            }
            return dump(home);
        };
        const QString first = made(smallHistory());
        QVERIFY(!first.isEmpty());
        QCOMPARE(made(smallHistory()), first);
        HistoryOptions other = smallHistory();
        // Only the seed changes, and that alone must change the rows.
        other.seed = 2;
        const QString third = made(other);
        QVERIFY(!third.isEmpty());
        QVERIFY(third != first);
    }

    // A following period goes on top; the same period again is refused and
    // writes nothing, as is a shop without members or products.
    void refusals()
    {
        TempInstallation home;
        const QString count = u"SELECT COUNT(*) FROM ConsumerRecord"_s;
        // A new installation without members or products is refused, and no sale is written.
        QVERIFY(!SampleHistory(home.db(), smallHistory()).generate());
        QCOMPARE(home.scalar(count).toInt(), 0);

        QVERIFY(fillShop(home));
        QVERIFY(SampleHistory(home.db(), smallHistory()).generate());
        const int before = home.scalar(count).toInt();
        // Generating the same period again is refused, and the sale count stays as it was.
        QVERIFY(!SampleHistory(home.db(), smallHistory()).generate());
        QCOMPARE(home.scalar(count).toInt(), before);

        HistoryOptions next = smallHistory();
        next.firstDay = QDate(2025, 1, 1);
        QVERIFY(SampleHistory(home.db(), next).generate());
        QVERIFY(home.scalar(count).toInt() > before);

        HistoryOptions bad = smallHistory();
        bad.firstDay = QDate(2030, 1, 1);
        // With fewer lines than sales, some sale would have no line, so this is refused.
        bad.saleLines = bad.sales - 1;  // a sale without a line
        QVERIFY(!SampleHistory(home.db(), bad).generate());
        bad = smallHistory();
        bad.firstDay = QDate(2030, 1, 1);
        bad.deposits = 366LL * 12 * 3600 + 1;  // more than the period has seconds
        QVERIFY(!SampleHistory(home.db(), bad).generate());
        // Neither refused 2030 run left any deposit behind.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM Deposit WHERE querydate >= '2030'"_s).toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestSampleHistory)
#include "tst_sample_history.moc"
