/*
 * Runs the command-line program against one shop generated with 60 members, 20 products and 300
 * sales. It checks the exit codes and output of check and check --ledger: 0 when clean, 1 with a
 * fault line, and 2 with nothing on standard output for bad arguments. The test functions share
 * that shop, so the fault test undoes its change and the clearing test runs last.
 */
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/store/database.h"
#include "core/store/money.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// check and check --ledger on a generated shop: the exit codes the crash
// trials rely on, and the finding as printed.
class TestCheckCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_shop.isValid());
        // These counts are the ones the ledger summary lines expect: 60 members and 300 sales.
        const CliRun run = m_shop.run({u"generate"_s, u"--members"_s, u"60"_s, u"--products"_s,
                                       u"20"_s, u"--sales"_s, u"300"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
    }

    void checkAloneIsUnchanged()
    {
        const CliRun run = m_shop.run({u"check"_s});
        QCOMPARE(run.code, 0);
        // Without --ledger, only the schema line is printed.
        QCOMPARE(run.out, u"ok, schema version %1\n"_s.arg(Database::CurrentSchemaVersion));
    }

    void generatedShopIsClean()
    {
        const CliRun run = m_shop.run({u"check"_s, u"--ledger"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out,
                 u"ok, schema version %1\n"
                 "ledger: 0 faults; checked 60 members, 300 sales, 0 audited stock "
                 "documents\n"_s.arg(Database::CurrentSchemaVersion));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{u"check"_s, u"--ledgers"_s};
        QTest::newRow("extra argument") << QStringList{u"check"_s, u"--ledger"_s, u"x"_s};
        QTest::newRow("bare word") << QStringList{u"check"_s, u"ledger"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = m_shop.run(arguments);
        // Argument errors exit with 2, kept apart from 1 for a ledger fault.
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QString());
    }

    void faultIsPrintedAndFails()
    {
        const QString member = u"M0000000"_s;
        const qint64 before =
            m_shop.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M0000000'"_s)
                .toLongLong();
        // Raising the stored balance by one fen makes it disagree with the balance computed from
        // the records.
        QVERIFY(m_shop.exec(u"UPDATE CustomerInfo SET Balance = Balance + 1 WHERE CardsName1 = ?"_s,
                            {member}));
        const CliRun run = m_shop.run({u"check"_s, u"--ledger"_s});
        // Undone before any comparison, so a failing compare does not leave the shared shop with a
        // fault for the later tests.
        QVERIFY(m_shop.exec(u"UPDATE CustomerInfo SET Balance = Balance - 1 WHERE CardsName1 = ?"_s,
                            {member}));
        QCOMPARE(run.code, 1);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // A stored balance of 1234 fen would be reported as stored 1235 and computed 1234, both in
        // Money's format.
        QCOMPARE(lines.at(1), u"member %1\tbalance\tstored %2\tcomputed %3"_s.arg(
                                  member, Money::fromFen(before + 1).toString(),
                                  Money::fromFen(before).toString()));
        QCOMPARE(lines.at(2),
                 u"ledger: 1 faults; checked 60 members, 300 sales, 0 audited stock documents"_s);
    }

    // The demonstration shop is made by the generator and the services.
    void demoShopIsClean()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(u"demo"_s);
        // Runs with its own --home in a temporary folder, so the shared shop is not touched.
        const CliRun made = CliShop::runProgram(QStringLiteral(CORVANTIS_CLI),
                                                {u"init"_s, u"--demo"_s, u"--home"_s, home});
        QVERIFY2(made.code == 0, qPrintable(made.err));
        const CliRun run = CliShop::runProgram(QStringLiteral(CORVANTIS_CLI),
                                               {u"check"_s, u"--ledger"_s, u"--home"_s, home});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(u"\nledger: 0 faults;"_s), qPrintable(run.out));
    }

    // Last: it clears records of the shop for good.
    void clearedMembersAreNotedNotFailed()
    {
        // Clears the first half of 2023. Members whose records fall in that span lose history and
        // are listed in a note instead of being checked, and the exit code stays 0.
        const CliRun cleared = m_shop.run(
            {u"clear"_s, u"--from"_s, u"2023/01/01"_s, u"--to"_s, u"2023/06/30"_s, u"--yes"_s});
        QVERIFY2(cleared.code == 0, qPrintable(cleared.err));
        const CliRun run = m_shop.run({u"check"_s, u"--ledger"_s});
        QCOMPARE(run.code, 0);
        static const QRegularExpression note(
            u"\nnote: (\\d+) members' history incomplete \\(records cleared\\), not checked: M"_s);
        const QRegularExpressionMatch match = note.match(run.out);
        QVERIFY2(match.hasMatch(), qPrintable(run.out));
        const int incomplete = match.captured(1).toInt();
        // Some but not all members must be affected, and the checked count must be 60 minus those
        // noted.
        QVERIFY(incomplete > 0 && incomplete < 60);
        QVERIFY2(run.out.contains(u"ledger: 0 faults; checked %1 members"_s.arg(60 - incomplete)),
                 qPrintable(run.out));
    }

private:
    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-check-command"_s};
};

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_check_command.moc"
