/*
 * Exercises ScreenshotTool, which runs a configured command line as an outside process and reports
 * through finished whether a picture was captured. Each test writes a small shell script into a
 * temporary directory and uses it as the command, so each ending (exit 0, exit 1, killed by a
 * signal, program not found, blank command) can be watched with a QSignalSpy. start() does not
 * block: isRunning() is true right after it in every row, even when the program cannot be started.
 * A marker file that the script touches shows the process really ran before finished arrived. The
 * last test reads the command from a Sysconfig file, both before and after the key is written.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/members/screenshot_tool.h"
#include "core/shell/sysconfig.h"

using namespace Qt::StringLiterals;

// The outside screenshot program: run, waited for through signals, and
// only an exit code of 0 counts as a picture on the clipboard.

class TestScreenshotTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outcome_data();
    void outcome();
    void secondStartWhileRunningIgnored();
    void configuredCommand();

private:
    QString script(const QString& name, const QString& body);

    // Holds the scripts and marker files for the whole run, so paths returned by script() stay
    // valid across data rows.
    QTemporaryDir m_dir;
};

void TestScreenshotTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes body after a /bin/sh line into m_dir/name and adds the owner-execute bit so the path can
// be run directly as a command; returns an empty string if the file cannot be opened.
QString TestScreenshotTool::script(const QString& name, const QString& body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

void TestScreenshotTool::outcome_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("captured");
    QTest::addColumn<QString>("marker");  // a file the tool leaves, empty for none

    // Rows that check a marker add " 2" or "3" to this base, so each row has its own file and a
    // file left by an earlier row cannot satisfy the check.
    const QString marker = m_dir.filePath(u"ran"_s);
    const QString ok = script(u"shot-ok"_s, u"touch \"$1\"; exit 0"_s);
    const QString cancelled = script(u"shot-cancel"_s, u"touch \"$1\"; exit 1"_s);
    // The shell kills itself with signal 9, so the process ends without an exit code.
    const QString killed = script(u"shot-killed"_s, u"kill -9 $$"_s);
    QTest::newRow("exit 0: paste") << (ok + u" "_s + marker) << true << marker;
    // Both the script and the marker are quoted and the marker contains a blank, so the command
    // must be split with quoting for the script to get one argument.
    QTest::newRow("argument with a blank, quoted")
        << (u"\""_s + ok + u"\" \""_s + marker + u" 2\""_s) << true << (marker + u" 2"_s);
    QTest::newRow("exit 1: ignored")
        << (cancelled + u" "_s + marker + u"3"_s) << false << (marker + u"3"_s);
    QTest::newRow("crash: ignored") << killed << false << QString();
    QTest::newRow("missing program") << u"/no/such/screenshot-tool -c"_s << false << QString();
    QTest::newRow("program not on PATH") << u"corvantis-no-such-tool -c"_s << false << QString();
    // A command of only blanks still reports running after start() and still ends with exactly one
    // finished(false).
    QTest::newRow("empty command") << u"   "_s << false << QString();
}

void TestScreenshotTool::outcome()
{
    QFETCH(QString, command);
    QFETCH(bool, captured);
    QFETCH(QString, marker);

    ScreenshotTool tool(command);
    QSignalSpy finished(&tool, &ScreenshotTool::finished);
    tool.start();
    QVERIFY(tool.isRunning());
    // finished is awaited on the event loop with a 30-second ceiling.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), captured);
    QVERIFY(!tool.isRunning());
    if (!marker.isEmpty()) {
        QVERIFY(QFile::exists(marker));  // it did run, and was waited for
    }
    // Exactly once, even when the process reports an error as well.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
}

// The second start() arrives while the first script is still looping on the gate file; exactly one
// finished(true) must follow, so the second call neither starts another process nor emits a
// failure of its own.
void TestScreenshotTool::secondStartWhileRunningIgnored()
{
    const QString gate = m_dir.filePath(u"gate"_s);
    // Runs until the test lets it go, so the second start meets it running.
    const QString waiting =
        script(u"shot-wait"_s, u"while [ ! -e \"$1\" ]; do sleep 0.05; done; exit 0"_s);
    ScreenshotTool tool(waiting + u" "_s + gate);
    QSignalSpy finished(&tool, &ScreenshotTool::finished);
    tool.start();
    tool.start();
    // Creating the gate ends the script's loop, and the script then exits 0.
    QFile file(gate);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(finished.wait(30000));
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
}

void TestScreenshotTool::configuredCommand()
{
    const QString path = m_dir.filePath(u"Sysconfig.ini"_s);
    {
        Sysconfig config(path);
        QCOMPARE(ScreenshotTool::configuredCommand(config), ScreenshotTool::defaultCommand());
        QVERIFY(config.writeString(SysconfigKeys::BasicConfiguration::ScreenshotTool,
                                   u" xfce4-screenshooter -r -c "_s));
    }
    Sysconfig config(path);
    // Blanks at both ends of the stored command are trimmed; the blanks between its words are
    // kept.
    QCOMPARE(ScreenshotTool::configuredCommand(config), u"xfce4-screenshooter -r -c"_s);
}

QTEST_GUILESS_MAIN(TestScreenshotTool)
#include "tst_screenshot_tool.moc"
