/*
 * Runs the card subcommand of the command-line program against temporary installations. It checks
 * what the program prints, its exit codes and the simulated reader's card file it leaves behind.
 * The tests then open that same card file with SimulatedCardReader and CardService. This checks
 * that cards put, removed or blanked from the command line read the way the program itself reads
 * them. Bad arguments are checked to exit without placing any card.
 */
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/card_service.h"
#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "support/temp_installation.h"

namespace {

struct Run {
    // Stays -1 when the process timed out or did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

Run runCli(const QString& home, const QStringList& arguments)
{
    QProcess process;
    // The card subcommand and the --home folder wrap the given arguments, so callers pass only the
    // action and its values.
    process.start(QStringLiteral(CORVANTIS_CLI), QStringList{QStringLiteral("card")} + arguments +
                                                     QStringList{QStringLiteral("--home"), home});
    Run run;
    // After 30 seconds the run counts as failed, with QProcess's error text in err and the output
    // left unread.
    if (!process.waitForFinished(30000)) {
        run.err = process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList args(const char* text)
{
    // Splitting on spaces and skipping empty parts lets a test write an argument list as one
    // string, and "" gives no arguments.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

class TestCardCommand : public QObject {
    Q_OBJECT

private slots:
    void cardsComeAndGo();
    void emptyFolderGetsItsDatabase();
    void badArguments_data();
    void badArguments();
};

// The command lays in a whole installation, so the program can start there.
// An empty folder names no server: it gets the file on either test engine.
void TestCardCommand::emptyFolderGetsItsDatabase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runCli(dir.path(), args("blank 04A1B2C3"));
    QCOMPARE(run.exitCode, 0);
    // Both the settings file and the database file appear in a folder that held nothing before.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Sysconfig.ini"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("DataBase/SoftBase.mdb"))));
}

void TestCardCommand::cardsComeAndGo()
{
    TempInstallation home;
    QVERIFY(home.isValid());
    // The settings are written before any run, so every run uses the simulated backend.
    home.setConfig(SysconfigKeys::UserConfiguration::ReadDevice, QStringLiteral("2"));
    home.setConfig(SysconfigKeys::CardReader::Backend, QStringLiteral("simulated"));
    const QString tag = home.context().database().installationTag();

    Run run = runCli(home.root(), args("show"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("no card")), qPrintable(run.out));

    // The UID is given in lower case and printed in upper case.
    run = runCli(home.root(), args("blank 04a1b2c3"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));  // configured as the program reads it
    QVERIFY2(run.out.contains(QStringLiteral("04A1B2C3")), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("(blank)")));
    // 77705923 is 0x04A1B2C3 in decimal, the same conversion HexToDec does.
    QVERIFY(run.out.contains(QStringLiteral("77705923")));

    // The program claims the card through the simulated reader.
    SimulatedCardReader reader(SimulatedCardFile::pathIn(home.context().installation()));
    QVERIFY(reader.open());
    // Claiming the blank card returns its UID and writes this installation's tag, which show then
    // reports.
    QCOMPARE(CardService(&reader, 4, tag).WriteCardTag(), QStringLiteral("04A1B2C3"));

    run = runCli(home.root(), args("show"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(tag + QStringLiteral(" (this installation)")), qPrintable(run.out));

    run = runCli(home.root(), args("remove"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("no card")));
    // With the card gone the service finds none and returns an empty UID.
    QVERIFY(CardService(&reader, 4, tag).ReadUID().isEmpty());

    // Put back, it keeps its tag and reads as a member card.
    run = runCli(home.root(), args("put 04A1B2C3"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("(this installation)")));
    // ReadUID succeeds only for a card holding this installation's tag, so the tag survived the
    // remove.
    QCOMPARE(CardService(&reader, 4, tag).ReadUID(), QStringLiteral("04A1B2C3"));

    // A card of another shop, given its block 1.
    run = runCli(home.root(), args("put 0A0B0C0D FEDCBA9876543210FEDCBA9876543210"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("(another installation)")));
    // WriteCardTag refuses a card tagged by another installation, so that card's block stays as it
    // is.
    QVERIFY(CardService(&reader, 4, tag).WriteCardTag().isEmpty());

    // blank wipes what the card held.
    run = runCli(home.root(), args("blank 04A1B2C3"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("(blank)")));

    // The member number follows [UserConfiguration] CardUID.
    home.setConfig(SysconfigKeys::UserConfiguration::CardUID, QStringLiteral("7"));
    run = runCli(home.root(), args("put 04A22B3C4D5E6F"));
    QCOMPARE(run.exitCode, 0);
    // With CardUID 7 all seven bytes count, and 0x04A22B3C4D5E6F is 1304206485839471.
    QVERIFY2(run.out.contains(QStringLiteral("1304206485839471")), qPrintable(run.out));
}

void TestCardCommand::badArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Exit 2 with usage text marks a malformed command; exit 1 marks a well-formed command with a
    // bad UID or block.
    QTest::newRow("no action") << "" << 2 << "usage:";
    QTest::newRow("unknown action") << "wipe" << 2 << "usage:";
    QTest::newRow("put without UID") << "put" << 2 << "usage:";
    QTest::newRow("remove with an argument") << "remove 04A1B2C3" << 2 << "usage:";
    QTest::newRow("UID of 3 bytes") << "put 010203" << 1 << "4, 7 or 10 bytes";
    QTest::newRow("UID not hex") << "blank 0102030G" << 1 << "4, 7 or 10 bytes";
    // A given block must be 32 hex digits, that is 16 bytes, and 00FF is only 2 bytes.
    QTest::newRow("block too short") << "put 01020304 00FF" << 1 << "32 hex digits";
}

void TestCardCommand::badArguments()
{
    QFETCH(QString, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Each row gets a fresh installation, so one row's card cannot mask another row's result.
    TempInstallation home;
    QVERIFY(home.isValid());
    const Run run = runCli(home.root(), arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Nothing was put on the reader.
    SimulatedCardFile file(SimulatedCardFile::pathIn(home.context().installation()));
    QVERIFY(file.load());
    // Every row must leave the reader empty, usage errors included.
    QVERIFY(!file.cardOnReader());
}

QTEST_MAIN(TestCardCommand)
#include "tst_card_command.moc"
