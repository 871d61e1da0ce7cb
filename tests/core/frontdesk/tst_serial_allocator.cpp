/*
 * Tests for takeFreeSerial and the SerialNO columns of ConsumerRecord and ConsumerTimeRecord. Each
 * test builds its own TempInstallation, writes rows straight into the store, then checks the
 * allocator's answer, the query plan of a serial lookup, or the store's refusal of a repeated
 * serial. The allocator tests start every search from 2014-12-31 23:59:58, so two taken seconds
 * are enough to carry the result over the year boundary.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/serial_allocator.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

class TestSerialAllocator : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the table, the prefix, the full serials already stored, and the expected
    // stamp, which is returned without its prefix.
    void firstFreeSecond_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("serial");
        const QString sales = u"ConsumerRecord"_s;
        const QString counts = u"ConsumerTimeRecord"_s;
        QTest::newRow("free") << sales << u"CP"_s << QStringList{} << u"20141231235958"_s;
        QTest::newRow("taken: the next second")
            << sales << u"CP"_s << QStringList{u"CP20141231235958"_s} << u"20141231235959"_s;
        // With :58 and :59 both taken, the search moves to the next second, 2015-01-01 00:00:00,
        // carrying over the day, the month and the year at once.
        QTest::newRow("over midnight into the new year")
            << sales << u"CP"_s << QStringList{u"CP20141231235958"_s, u"CP20141231235959"_s}
            << u"20150101000000"_s;
        // The first free second after the start wins, even when a later second is taken: :59 is
        // chosen, not the second after 00:00:00.
        QTest::newRow("a gap is used")
            << sales << u"CP"_s << QStringList{u"CP20141231235958"_s, u"CP20150101000000"_s}
            << u"20141231235959"_s;
        // A stored TCP20141231235958 is not CP20141231235958, so in the sales table the start
        // second is still free.
        QTest::newRow("a count sale's serial is no sale's")
            << sales << u"CP"_s << QStringList{u"TCP20141231235958"_s} << u"20141231235958"_s;
        // The count table is searched with its own TCP prefix; there the same row does block :58.
        QTest::newRow("count records")
            << counts << u"TCP"_s << QStringList{u"TCP20141231235958"_s} << u"20141231235959"_s;
    }
    void firstFreeSecond()
    {
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QStringList, taken);
        QFETCH(QString, serial);
        TempInstallation home;
        QVERIFY(home.isValid());
        QSqlQuery insert(home.db());
        // The table name is put into the SQL text because a placeholder can only bind a value,
        // never a table name.
        QVERIFY(insert.prepare(u"INSERT INTO %1 (SerialNO) VALUES (?)"_s.arg(table)));
        // Only SerialNO is set, so the schema must accept a row with every other column left at
        // its default.
        for (const QString& row : taken) {
            insert.addBindValue(row);
            QVERIFY(insert.exec());
        }
        const Result<QString> free = takeFreeSerial(
            home.db(), table, prefix, QDateTime(QDate(2014, 12, 31), QTime(23, 59, 58)));
        // The Result converts to true only on success; dereferencing it gives the 14-digit stamp
        // without the prefix.
        QVERIFY(free);
        QCOMPARE(*free, serial);
    }

    // The serial is looked up on every sale and count consumption: both
    // tables must answer from an index, not a scan of years of records.
    void ridesAnIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales") << u"ConsumerRecord"_s;
        QTest::newRow("count consumptions") << u"ConsumerTimeRecord"_s;
    }
    void ridesAnIndex()
    {
        QFETCH(QString, table);
        TempInstallation home;
        QSqlQuery plan(home.db());
        // PostgreSQL scans an empty table rather than its index unless told
        // not to; what matters is that an index serves the lookup.
        const bool server = TestServer::active();
        if (server) {
            QVERIFY(plan.exec(u"SET enable_seqscan = off"_s));
        }
        // PostgreSQL takes EXPLAIN and puts its plan text in column 0; SQLite takes EXPLAIN QUERY
        // PLAN and puts the detail text in column 3.
        const QString explain = server ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s;
        QVERIFY(plan.exec(explain +
                          u"SELECT 1 FROM %1 WHERE SerialNO = 'CP20140512093000'"_s.arg(table)));
        QString detail;
        // The plan may span several rows, so all of them are joined before the index name is
        // searched for.
        while (plan.next()) {
            detail += plan.value(server ? 0 : 3).toString();
        }
        // The index must be named <table>_SerialNO, matched in any letter case; on failure the
        // whole plan is printed.
        QVERIFY2(detail.contains(u"%1_SerialNO"_s.arg(table), Qt::CaseInsensitive),
                 qPrintable(detail));
    }

    // Serials are unique in the store itself: a second row with a taken
    // serial is refused, whichever till writes it.
    void storeRefusesATakenSerial_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales") << u"ConsumerRecord"_s;
        QTest::newRow("count consumptions") << u"ConsumerTimeRecord"_s;
    }
    void storeRefusesATakenSerial()
    {
        QFETCH(QString, table);
        TempInstallation home;
        QSqlQuery insert(home.db());
        QVERIFY(insert.prepare(u"INSERT INTO %1 (SerialNO, TillName) VALUES (?, ?)"_s.arg(table)));
        // Both writes bind the same serial and differ only in the till, so the second is refused
        // for the serial alone.
        const auto write = [&](const QString& till) {
            insert.addBindValue(u"CP20140512093000"_s);
            insert.addBindValue(till);
            return insert.exec();
        };
        QVERIFY(write(u"一号收银台"_s));
        QVERIFY(!write(u"二号收银台"_s));
        // The refused insert left no row: exactly one remains.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toLongLong(), 1);
    }

    // A query against a table that does not exist comes back as an error Result, not as a serial.
    void storeFailure()
    {
        TempInstallation home;
        const Result<QString> serial =
            takeFreeSerial(home.db(), u"NoSuchTable"_s, u"CP"_s, home.clock().now());
        QVERIFY(serial.isError());
    }
};

QTEST_GUILESS_MAIN(TestSerialAllocator)
#include "tst_serial_allocator.moc"
