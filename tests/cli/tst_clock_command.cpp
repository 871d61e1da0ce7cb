/*
 * Tests the clock command against a CliShop that init() rebuilds before every test function and
 * cleanup() destroys after it. Each test therefore starts with exactly two staff members: '001',
 * who is employed, and '009', who has left. Tests that need shifts call addShifts. The count and
 * scalar helpers read the shop's tables to prove what a run wrote or left untouched.
 */
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli clock` (CORVANTIS_CLI) on a shop made by `init`: clocking
// in and out, early leave only when asked for, refusals on stderr.

class TestClockCommand : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-clock-command"_s);
        QVERIFY(m_shop->isValid());
        QVERIFY(
            m_shop->exec(u"INSERT INTO StaffInfo (StaffID, StaffName, UID, Status) VALUES "
                         "('001', '张三', '110', '在职'), ('009', '赵六', '119', '离职')"_s));
    }
    void cleanup() { m_shop.reset(); }

    void noShiftClocksNothing()
    {
        // With no AttendanceSet row, every clock-in is refused with code 1 before anything is
        // recorded.
        const CliRun done = run({u"clock"_s, u"001"_s, u"--at"_s, u"2014/05/12 09:00:00"_s});
        QCOMPARE(done.code, 1);
        QCOMPARE(done.err, u"请先在考勤设置中添加班次!\n"_s);
        QCOMPARE(count(u"AttendanceDetails"_s), 0);
    }

    void nightShiftInAndEarlyOut()
    {
        addShifts();
        // A punch at 00:30 on the night shift counts as late. --operator names who is recorded on
        // the fine row.
        CliRun done = run({u"clock"_s, u"001"_s, u"--at"_s, u"2014/05/13 00:30:00"_s, u"--shift"_s,
                           u"夜班"_s, u"--operator"_s, u"甲"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"上班打卡成功!\n员工编号\t001\n打卡时间\t2014/05/13 00:30:00\n"
                 "说明\t上班迟到;\n罚款\t-30\n"_s);

        // Leaving early without the flag is the answer No: nothing written.
        done = run({u"clock"_s, u"001"_s, u"--at"_s, u"2014/05/13 05:00:00"_s});
        QCOMPARE(done.code, 1);
        QCOMPARE(done.err, u"当前为下班早退状态, 未打卡!\n"_s);
        // After the refusal, the clock-in is still pending in AttendanceDetailsTemp, and the only
        // fine row is the one for lateness.
        QCOMPARE(count(u"AttendanceDetailsTemp"_s), 1);
        QCOMPARE(count(u"RewardsAndPunishmentList"_s), 1);

        done = run({u"clock"_s, u"001"_s, u"--at"_s, u"2014/05/13 05:00:00"_s, u"--leave-early"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"下班打卡成功!\n员工编号\t001\n打卡时间\t2014/05/13 05:00:00\n"
                 "说明\t上班迟到;下班早退;\n罚款\t-30\n"_s);
        // The clock-out consumes the pending row, and the two fine rows (late and early) together
        // sum to -6000.
        QCOMPARE(count(u"AttendanceDetailsTemp"_s), 0);
        QCOMPARE(m_shop->scalar(u"SELECT SUM(Moneys) FROM RewardsAndPunishmentList"_s).toLongLong(),
                 -6000);
        QSqlQuery operators(m_shop->db());
        QVERIFY(operators.exec(u"SELECT Operator FROM RewardsAndPunishmentList ORDER BY rowid"_s));
        QStringList names;
        while (operators.next()) {
            names << operators.value(0).toString();
        }
        // Rows in insertion order: the clock-in carries the operator given, and the clock-out, run
        // without --operator, records admin.
        QCOMPARE(names, QStringList({u"甲"_s, u"admin"_s}));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        // Usage errors (code 2) have no message to compare. Code-1 rows must match stderr exactly.
        QTest::newRow("no time") << QStringList{u"001"_s} << 2 << u""_s;
        QTest::newRow("two numbers")
            << QStringList{u"001"_s, u"002"_s, u"--at"_s, u"2014/05/12 09:00:00"_s} << 2 << u""_s;
        QTest::newRow("bad time") << QStringList{u"001"_s, u"--at"_s, u"2014/05/12 9:00"_s} << 1
                                  << u"对不起, 打卡时间格式有错 (yyyy/MM/dd HH:mm:ss)!\n"_s;
        QTest::newRow("unknown") << QStringList{u"404"_s, u"--at"_s, u"2014/05/12 09:00:00"_s} << 1
                                 << u"该员工编号不存在!\n"_s;
        QTest::newRow("left") << QStringList{u"009"_s, u"--at"_s, u"2014/05/12 09:00:00"_s} << 1
                              << u"对不起,离职员工不允许打卡!\n"_s;
        QTest::newRow("no such shift")
            << QStringList{u"001"_s, u"--at"_s, u"2014/05/12 09:00:00"_s, u"--shift"_s, u"中班"_s}
            << 1 << u"该班次不存在, 请重新选择!\n"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, err);
        addShifts();
        const CliRun done = run(QStringList{u"clock"_s} + arguments);
        QCOMPARE(done.code, code);
        if (code == 1) {
            QCOMPARE(done.err, err);
        }
        // No case may leave an attendance record, whatever its exit code.
        QCOMPARE(count(u"AttendanceDetails"_s), 0);
    }

private:
    void addShifts()
    {
        // Two shifts. The second runs from 22:00 to 06:00, so a punch after midnight can belong to
        // it.
        QVERIFY(
            m_shop->exec(u"INSERT INTO AttendanceSet VALUES ('早班', '09:00:00', '17:00:00', "
                         "5000), ('夜班', '22:00:00', '06:00:00', 3000)"_s));
    }
    int count(const QString& table)
    {
        // The table name is pasted into the SQL, so only the fixed names in this file are passed.
        return m_shop->scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
    }
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }

    std::unique_ptr<CliShop> m_shop;
};

QTEST_GUILESS_MAIN(TestClockCommand)
#include "tst_clock_command.moc"
