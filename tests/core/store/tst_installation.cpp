/*
 * Tests that Installation::complete() prepares a temporary folder. On a fresh folder it lays in
 * the shipped settings, menu, picture and manual and creates a Log folder. On a later start it
 * keeps the shop's edits to the first three but puts back the program's manual. When a non-empty
 * folder sits where the manual belongs, it fails and names that path. The two helpers touch files
 * directly rather than through Installation, so the tests see exactly what is on disk. A first
 * complete() must run before any file is edited.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/store/installation.h"

// What a start lays into an installation folder, and what it leaves alone.
class TestInstallation : public QObject {
    Q_OBJECT

private:
    // Returns an empty array when the file cannot be opened, so a missing file shows up as a
    // content mismatch in the caller's QCOMPARE rather than as an error here.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        // Laid-in files are read-only, so owner write permission is granted first; without it the
        // open below could fail and the shop's edit would never land.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QFile f(file);
        // QVERIFY here returns from this helper only; the failure is still recorded against the
        // calling test.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void newFolderGetsEveryShippedFile()
    {
        QTemporaryDir dir;
        Installation installation(dir.path());
        QVERIFY2(installation.complete(), qPrintable(installation.errorString()));
        QVERIFY(installation.isNew());
        // The names are char literals, so the manual's Chinese name must pass through fromUtf8
        // before it is looked up.
        for (const char* relative : {"Sysconfig.ini", "Menu", "Image.jpg", "软件帮助.html"}) {
            const QString name = QString::fromUtf8(relative);
            QCOMPARE(read(installation.path(name)), Installation::shippedFile(name));
        }
        // Log is created as a folder, not shipped as a file, so it is checked for existence rather
        // than content.
        QVERIFY(QDir(installation.path(QStringLiteral("Log"))).exists());
    }

    // The shop's edits survive every start; an old manual is replaced by the
    // program's, read-only like every laid-in file.
    void shopFilesKeptManualFollowsTheProgram_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("settings") << QStringLiteral("Sysconfig.ini") << false;
        QTest::newRow("menu rights") << QStringLiteral("Menu") << false;
        QTest::newRow("welcome picture") << QStringLiteral("Image.jpg") << false;
        QTest::newRow("manual") << QStringLiteral("软件帮助.html") << true;
    }
    void shopFilesKeptManualFollowsTheProgram()
    {
        QFETCH(QString, relative);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        {
            Installation first(dir.path());
            QVERIFY(first.complete());
        }
        Installation installation(dir.path());
        const QByteArray edited("edited by the shop\n");
        // Overwrites the laid-in copy; the next complete() alone decides whether the edit survives
        // or the shipped bytes return.
        write(installation.path(relative), edited);
        QVERIFY2(installation.complete(), qPrintable(installation.errorString()));
        QVERIFY(!installation.isNew());
        QCOMPARE(read(installation.path(relative)),
                 replaced ? Installation::shippedFile(relative) : edited);
    }

    void manualThatCannotBeReplacedIsTold()
    {
        QTemporaryDir dir;
        Installation installation(dir.path());
        QVERIFY(installation.complete());
        // A folder in the manual's place can be neither removed nor written over.
        const QString manual = installation.helpPath();
        QVERIFY(QFile::remove(manual));
        // A folder with something inside cannot simply be removed, so complete() cannot put the
        // manual back and must fail with a message that contains the manual's path.
        QVERIFY(QDir().mkpath(manual + QStringLiteral("/inside")));
        QVERIFY(!installation.complete());
        QVERIFY(installation.errorString().contains(manual));
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
