/*
 * Tests Sysconfig, the reader and writer of an INI-style configuration file. It covers defaults
 * for missing or unparseable values, writes that reach the file at once and merge with what other
 * instances wrote, and held set calls flushed by commit. It also checks that a file that could not
 * be read is never written over. Each test works in its own QTemporaryDir, building file bytes by
 * hand with writeFile and comparing raw bytes with fileBytes. Later tests cover layout: comments
 * and section order kept, keys matched whatever their case, byte order marks, and values holding
 * line breaks.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/card_reader_factory.h"
#include "core/card/pcsc_card_reader.h"
#include "core/shell/sysconfig.h"
#include "core/store/installation.h"

using namespace SysconfigKeys;

class TestSysconfig : public QObject {
    Q_OBJECT

private:
    // Returns an empty array when the file cannot be opened, so callers give read permission back
    // first.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The open result is ignored and the path is returned either way, so a failed write would only
    // show as a missing file.
    QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("Sysconfig.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
        }
        return path;
    }

private slots:
    void missingFileReadsDefaults()
    {
        QTemporaryDir dir;
        // A path in an empty folder, so no file exists yet.
        const Sysconfig config(dir.filePath(QStringLiteral("Sysconfig.ini")));
        QCOMPARE(config.readInteger(UserConfiguration::ReadDevice, 0), 0);
        QCOMPARE(config.readInteger(UserConfiguration::ReadDevice, 1), 1);
        QCOMPARE(config.readBool(UserConfiguration::ShowWindows, true), true);
        QCOMPARE(config.readBool(UserConfiguration::ShowWindows, false), false);
        QCOMPARE(config.readString(BasicConfiguration::AutoBackupPath, QStringLiteral("D:")),
                 QStringLiteral("D:"));
        // Reading with defaults does not create the file.
        QVERIFY(!QFile::exists(config.filePath()));
    }

    void integerAndBooleanValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        // Defaults used below: integer 7, boolean true.
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("one") << QByteArray("1") << 1 << true;
        // Any non-zero integer reads as true, so 2 and -3 are true; only 0 is false.
        QTest::newRow("other integer is true") << QByteArray("2") << 2 << true;
        QTest::newRow("negative") << QByteArray("-3") << -3 << true;
        // 2.5 is not a whole number, so readInteger falls back to 7 and readBool to its default
        // true.
        QTest::newRow("fraction reads as default") << QByteArray("2.5") << 7 << true;
        QTest::newRow("word reads as default") << QByteArray("true") << 7 << true;
        QTest::newRow("empty reads as default") << QByteArray("") << 7 << true;
        // Blanks around the number are trimmed: " 5 " reads as 5.
        QTest::newRow("blanks around a number") << QByteArray(" 5 ") << 5 << true;
    }

    void integerAndBooleanValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QTemporaryDir dir;
        // Puts the stored text under [Points] as RecordYuan, the key read below.
        const Sysconfig config(writeFile(dir, "[Points]\nRecordYuan=" + stored + "\n"));
        QCOMPARE(config.readInteger(Points::RecordYuan, 7), integer);
        QCOMPARE(config.readBool(Points::RecordYuan, true), boolean);
    }

    void writesReachTheFileAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sysconfig.ini"));
        {
            Sysconfig config(path);
            // Each write returns whether the file was written.
            QVERIFY(config.writeBool(UserConfiguration::ShowWindows, true));
            QVERIFY(config.writeBool(UserConfiguration::CheckoutCounter, false));
            QVERIFY(config.writeInteger(UserConfiguration::ReadDevice, 2));
            QVERIFY(
                config.writeString(BasicConfiguration::UnitName, QStringLiteral("某某店, 分店")));
            // A second use sees the writes before the first one is gone.
            const Sysconfig other(path);
            QCOMPARE(other.readInteger(UserConfiguration::ReadDevice, 0), 2);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Booleans are stored as 1 and 0.
        QVERIFY(text.contains(QStringLiteral("ShowWindows=1")));
        QVERIFY(text.contains(QStringLiteral("CheckoutCounter=0")));
        // A comma in a value is written unquoted and still reads back whole.
        QVERIFY(text.contains(QStringLiteral("UnitName=某某店, 分店")));
        const Sysconfig again(path);
        QCOMPARE(again.readString(BasicConfiguration::UnitName), QStringLiteral("某某店, 分店"));
    }

    void usesOpenAtOnceKeepEachOthersWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sysconfig.ini"));
        Sysconfig first(path);
        Sysconfig second(path);
        // Each instance writes a different key, and neither may drop the other's, so a write has
        // to merge with the file as it is now.
        QVERIFY(first.writeBool(UserConfiguration::ShowWindows, false));
        QVERIFY(second.writeInteger(UserConfiguration::ReadDevice, 2));
        const Sysconfig after(path);
        QCOMPARE(after.readBool(UserConfiguration::ShowWindows, true), false);
        QCOMPARE(after.readInteger(UserConfiguration::ReadDevice, 0), 2);
        // Removing a key through the first instance keeps the key the second one wrote.
        QVERIFY(first.remove(UserConfiguration::ShowWindows));
        QCOMPARE(Sysconfig(path).readInteger(UserConfiguration::ReadDevice, 0), 2);
    }

    void heldWritesReachTheFileInOneCommit()
    {
        QTemporaryDir dir;
        // SetPrint is in the file beforehand, so another instance's later change to it can be
        // checked after the commit.
        const QString path = writeFile(dir, "[Printer]\nSetPrint=Receipt\n");
        const QByteArray before = fileBytes(path);
        Sysconfig config(path);
        config.setBool(UserConfiguration::ShowWindows, true);
        config.setInteger(UserConfiguration::ReadDevice, 2);
        config.setString(Printer::PrintAD1, QStringLiteral("谢谢惠顾\n再见"));
        // set calls only hold the changes in this instance until commit.
        QVERIFY(config.hasUncommitted());
        // Held: this use reads them, the file does not have them yet.
        QCOMPARE(config.readInteger(UserConfiguration::ReadDevice, 0), 2);
        QCOMPARE(fileBytes(path), before);
        // A fresh instance reads the file, which lacks the held key, so the default 0 comes back.
        QCOMPARE(Sysconfig(path).readInteger(UserConfiguration::ReadDevice, 0), 0);

        // Another use writes meanwhile; the commit keeps its key.
        Sysconfig other(path);
        // Written while this instance's changes are still held.
        QVERIFY(other.writeString(Printer::SetPrint, QStringLiteral("Kitchen")));
        QVERIFY(config.commit());
        QVERIFY(!config.hasUncommitted());

        const Sysconfig after(path);
        QCOMPARE(after.readBool(UserConfiguration::ShowWindows, false), true);
        QCOMPARE(after.readInteger(UserConfiguration::ReadDevice, 0), 2);
        // A line break in a held value is stored as a space: "谢谢惠顾\n再见" reads back as "谢谢惠顾 再见".
        QCOMPARE(after.readString(Printer::PrintAD1), QStringLiteral("谢谢惠顾 再见"));
        // The other instance's SetPrint survives the commit.
        QCOMPARE(after.readString(Printer::SetPrint), QStringLiteral("Kitchen"));
        // Nothing held: a commit leaves the file alone.
        const QByteArray committed = fileBytes(path);
        QVERIFY(config.commit());
        QCOMPARE(fileBytes(path), committed);
    }

    void failedCommitKeepsTheChangesHeld()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("later"));
        // The folder does not exist yet, so the first commit cannot create the file.
        Sysconfig config(folder + QStringLiteral("/Sysconfig.ini"));
        config.setInteger(UserConfiguration::ReadDevice, 2);
        QVERIFY(!config.commit());
        QVERIFY(!config.lastError().isEmpty());
        // A failed commit keeps the held changes, so a later commit can still write them.
        QVERIFY(config.hasUncommitted());
        QVERIFY(QDir().mkpath(folder));
        // The same held value is written once the folder exists.
        QVERIFY(config.commit());
        QCOMPARE(Sysconfig(config.filePath()).readInteger(UserConfiguration::ReadDevice, 0), 2);
    }

    void unreadableFileIsNeverWrittenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("reason");

        // The shop's name typed in GBK by hand.
        QTest::newRow("not UTF-8")
            << QByteArray("[BasicConfiguration]\nUnitName=\xc9\xcc\xb5\xea\n") << false
            << QStringLiteral("UTF-8");
        // The length 22 is given so the two trailing bytes, the first a NUL, are kept: 10 + 10
        // bytes of text, then 2.
        QTest::newRow("binary") << QByteArray("[Printer]\nIsPrint=1\n\x00\x01", 22) << false
                                << QStringLiteral("UTF-8");
        // The last character cut off, as a full disk leaves a file.
        QTest::newRow("cut off at the end") << QByteArray("[BasicConfiguration]\nUnitName=\xe6\x98")
                                            << false << QStringLiteral("UTF-8");
        // A section line lacking its "]": each save used to add a line.
        QTest::newRow("section without its bracket")
            << QByteArray("[Database\nDriver=QPSQL\n[Printer]\nIsPrint=1\n") << false
            << QStringLiteral("[Database");
        // Here the file is made unreadable by its permissions, not by its content.
        QTest::newRow("no permission to read")
            << QByteArray("[Printer]\nIsPrint=1\n") << true << QString();
    }

    void unreadableFileIsNeverWrittenOver()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, locked);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const QString path = writeFile(dir, content);
        if (locked) {
            // Clears every permission bit on the file.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            QFile probe(path);
            // If the file still opens, this user ignores permissions; read and write are given
            // back before skipping so the folder can be removed.
            if (probe.open(QIODevice::ReadOnly)) {
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                QSKIP(
                    "this user reads files whatever their permissions (root); the undecodable "
                    "rows cover the refusal");
            }
        }
        Sysconfig config(path);
        // readError is already set by the constructor when the file cannot be read.
        QVERIFY(!config.readError().isEmpty());
        QVERIFY(!config.writeBool(UserConfiguration::ShowWindows, true));
        QVERIFY2(config.lastError().contains(QStringLiteral("无法读取")),
                 qPrintable(config.lastError()));
        // The error also names the cause, the UTF-8 problem or the broken section line.
        QVERIFY2(config.lastError().contains(reason), qPrintable(config.lastError()));
        config.setInteger(UserConfiguration::ReadDevice, 2);
        // Held changes cannot be committed and keys cannot be removed either.
        QVERIFY(!config.commit());
        QVERIFY(!config.remove(Printer::IsPrint));

        // Permissions back so fileBytes can read the file and QTemporaryDir can remove it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The file is byte for byte what the data row wrote.
        QCOMPARE(fileBytes(path), content);
    }

    void newInstallationShipsTheRealReader()
    {
        QTemporaryDir dir;
        Installation::initResources();
        Installation installation(dir.path());
        // The error text is printed if the installation cannot be completed.
        QVERIFY2(installation.complete(), qPrintable(installation.errorString()));
        const Sysconfig config(installation.sysconfigPath());
        QCOMPARE(config.readString(CardReader::Backend), QStringLiteral("pcsc"));
        // The factory picks the reader class from the configuration; a new installation gets the
        // PC/SC reader.
        const auto reader = createCardReader(config, installation);
        QVERIFY(dynamic_cast<PcscCardReader*>(reader.get()) != nullptr);
    }

    void keepsOrderAndComments()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir,
                                       "; shop settings\n[Printer]\nSetPrint=Receipt\n"
                                       "[BasicConfiguration]\nUnitName=A\n");
        Sysconfig config(path);
        // Adds a key that the file's existing [Printer] section lacks.
        QVERIFY(config.writeString(Printer::PrintAD1, QStringLiteral("谢谢惠顾")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("; shop settings")));
        // Sections keep their order, and the new key lands inside [Printer], ahead of
        // [BasicConfiguration], not at the end of the file.
        QVERIFY(text.indexOf(QStringLiteral("[Printer]")) <
                text.indexOf(QStringLiteral("[BasicConfiguration]")));
        QVERIFY(text.indexOf(QStringLiteral("PrintAD1")) <
                text.indexOf(QStringLiteral("[BasicConfiguration]")));
    }

    void keysAreFoundWhateverTheirCase()
    {
        QTemporaryDir dir;
        // Section and key are written in lower case yet still match.
        const Sysconfig config(writeFile(dir, "[userconfiguration]\nreaddevice=2\n"));
        QCOMPARE(config.readInteger(UserConfiguration::ReadDevice, 0), 2);
    }

    void byteOrderMarksOpeningLines_data()
    {
        QTest::addColumn<QByteArray>("content");

        // A UTF-8 byte order mark before the first section.
        QTest::newRow("file's own") << QByteArray("\xEF\xBB\xBF[Printer]\nIsPrint=1\n");
        // Two files joined: the second one's BOM opens a line.
        QTest::newRow("joined files") << QByteArray(
            "\xEF\xBB\xBF[BasicConfiguration]\r\nUnitName=A\r\n"
            "\xEF\xBB\xBF[Printer]\r\nIsPrint=1\r\n");
    }

    void byteOrderMarksOpeningLines()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = writeFile(dir, content);
        Sysconfig config(path);
        // The section that follows a mark is still found.
        QCOMPARE(config.readBool(Printer::IsPrint, false), true);
        // The write rewrites the whole file.
        QVERIFY(config.writeString(SMS::SpendingInfo, QStringLiteral("谢谢惠顾")));
        const Sysconfig again(path);
        QCOMPARE(again.readBool(Printer::IsPrint, false), true);
        // After the rewrite no mark is left at the start of a later line.
        QVERIFY(!fileBytes(path).contains("\n\xEF\xBB\xBF"));
    }

    void aLineBreakCannotSplitAValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sysconfig.ini"));
        Sysconfig config(path);
        // The value holds a line break followed by text shaped like a section and a key.
        QVERIFY(config.writeString(SMS::SpendingInfo, QStringLiteral("第一行\n[Points]\nStart=1")));
        const Sysconfig again(path);
        // Read back, that text did not become a [Points] section with a Start key.
        QVERIFY(!again.contains(Points::Start));
    }

    void unreadableContentBehavesAsEmpty()
    {
        QTemporaryDir dir;
        // The length 11 is given so the embedded NULs are kept: 3 + 7 + 1 bytes.
        const Sysconfig config(writeFile(dir, QByteArray("\xff\xfe\x00garbage\x00", 11)));
        // The unreadable file reads as empty, so the default 4 comes back.
        QCOMPARE(config.readInteger(UserConfiguration::CardUID, 4), 4);
    }

    void writeToReadOnlyFolderIsAnError()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        // The folder can be read and entered but not written.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        Sysconfig config(folder + QStringLiteral("/Sysconfig.ini"));
        const bool written = config.writeBool(UserConfiguration::ShowWindows, true);
        // Write permission is given back before any skip, so the temporary folder can be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only a user who writes regardless of permissions, such as root, gets here.
        if (written) {
            QSKIP(
                "this user writes into read-only folders (root); covered by the missing-folder "
                "case");
        }
        QVERIFY(!config.lastError().isEmpty());
    }

    void writeIntoMissingFolderIsAnError()
    {
        QTemporaryDir dir;
        // A write does not create the missing folders.
        Sysconfig config(dir.filePath(QStringLiteral("no/such/folder/Sysconfig.ini")));
        QVERIFY(!config.writeBool(UserConfiguration::ShowWindows, true));
        QVERIFY(!config.lastError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSysconfig)
#include "tst_sysconfig.moc"
