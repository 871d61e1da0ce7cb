/*
 * Tests SimulatedCardReader, which keeps the card lying on the reader in a text file edited
 * through SimulatedCardFile. It also tests createCardReader, which picks a reader backend from the
 * [CardReader] settings. init gives every case a fresh temporary folder and file path. putCard
 * loads that file, lays a card on and saves it, as an operator editing the file would. Cases drive
 * the reader directly or through CardService, then check its beeps and the file.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/card_reader_factory.h"
#include "core/card/card_service.h"
#include "core/card/pcsc_card_reader.h"
#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "support/temp_installation.h"

namespace {

const QString Tag = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QByteArray Uid = QByteArray::fromHex("04A1B2C3");

}  // namespace

class TestSimulatedCardReader : public QObject {
    Q_OBJECT

private slots:
    void init();
    void claimedCardKeepsItsTag();
    void foreignCardStaysForeign();
    void cardTakenOffBeforeTheWrite();
    void unreadableFile_data();
    void unreadableFile();
    void openNeedsTheFolder();
    void factory_data();
    void factory();

private:
    // A fresh object over the same path on each call; it holds nothing until load is called.
    SimulatedCardFile cardFile() const { return SimulatedCardFile(m_path); }
    // Without a block, the card goes on as remembered under that UID, or blank if new, as
    // claimedCardKeepsItsTag and cardTakenOffBeforeTheWrite show.
    void putCard(const QByteArray& uid, std::optional<QByteArray> block = std::nullopt);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSimulatedCardReader::init()
{
    // A new folder per case means no card file carries over between cases. The previous
    // QTemporaryDir and its contents go when it is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("SimulatedCard.txt"));
}

void TestSimulatedCardReader::putCard(const QByteArray& uid, std::optional<QByteArray> block)
{
    SimulatedCardFile file = cardFile();
    // load succeeds on a file that does not exist yet, since a case's first putCard runs in an
    // empty folder.
    QVERIFY(file.load());
    file.put(uid, std::move(block));
    QVERIFY(file.save());
}

void TestSimulatedCardReader::claimedCardKeepsItsTag()
{
    SimulatedCardReader reader(m_path);
    QVERIFY(reader.open());
    CardService service(&reader, 4, Tag);

    // No file yet: an empty reader.
    QVERIFY(service.WriteCardTag().isEmpty());
    QVERIFY(reader.beeps().isEmpty());

    putCard(Uid);
    QVERIFY(service.ReadUID().isEmpty());  // blank: not one of ours yet
    QCOMPARE(service.WriteCardTag(), QStringLiteral("04A1B2C3"));
    // The refused read of the blank card and the claim each give one short beep.
    QCOMPARE(reader.beeps(), (QList<Beep>{Beep::Short, Beep::Short}));

    // Taken off, another card on and off, the first one back: still ours.
    SimulatedCardFile file = cardFile();
    QVERIFY(file.load());
    // remove and save take the card off the reader without forgetting it.
    file.remove();
    QVERIFY(file.save());
    QVERIFY(service.ReadUID().isEmpty());
    putCard(QByteArray::fromHex("0A0B0C0D"));
    putCard(Uid);
    // The second card replaced the first on the reader, yet the first comes back with its tag, so
    // the file keeps each card's block 1 by UID.
    QCOMPARE(service.ReadUID(), QStringLiteral("04A1B2C3"));
    QCOMPARE(reader.beeps().last(), Beep::Double);

    // Loaded again so this object sees what the reader saved since.
    QVERIFY(file.load());
    QCOMPARE(file.cardOnReader()->block1, QByteArray::fromHex(Tag.toLatin1()));
}

void TestSimulatedCardReader::foreignCardStaysForeign()
{
    const QByteArray foreign = QByteArray::fromHex("FEDCBA9876543210FEDCBA9876543210");
    putCard(Uid, foreign);
    SimulatedCardReader reader(m_path);
    QVERIFY(reader.open());
    CardService service(&reader, 4, Tag);
    // A foreign block 1 makes both the claim and the read return empty, with a short beep each.
    QVERIFY(service.WriteCardTag().isEmpty());
    QVERIFY(service.ReadUID().isEmpty());
    QCOMPARE(reader.beeps(), (QList<Beep>{Beep::Short, Beep::Short}));
    SimulatedCardFile file = cardFile();
    QVERIFY(file.load());
    QCOMPARE(file.cardOnReader()->block1, foreign);
}

void TestSimulatedCardReader::cardTakenOffBeforeTheWrite()
{
    putCard(Uid);
    SimulatedCardReader reader(m_path);
    QVERIFY(reader.open());
    QByteArray uid;
    QByteArray block;
    // Select, authenticate and read step by step, stopping before the write a claim would make.
    QCOMPARE(reader.selectCard(uid), CardStatus::Ok);
    QCOMPARE(reader.authenticate(), CardStatus::Ok);
    QCOMPARE(reader.readBlock(block), CardStatus::Ok);

    SimulatedCardFile file = cardFile();
    QVERIFY(file.load());
    file.remove();
    QVERIFY(file.save());

    // The card left the file between read and write, so the write reports NoCard.
    QCOMPARE(reader.writeBlock(QByteArray::fromHex(Tag.toLatin1())), CardStatus::NoCard);
    // The write must not put the card back on the reader or change it.
    QVERIFY(file.load());
    QVERIFY(!file.cardOnReader());
    // Laying the UID on again brings back its remembered block 1. All zeros shows the tag was
    // never stored.
    file.put(Uid);
    QCOMPARE(file.cardOnReader()->block1, QByteArray(16, '\0'));
}

void TestSimulatedCardReader::unreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row breaks one rule of the file format: an unknown key, a 5-byte UID, a block shorter
    // than 16 bytes, and a block with non-hex digits.
    QTest::newRow("unknown line") << QByteArray("OnReader=04A1B2C3\nColour=blue\n");
    QTest::newRow("UID of 5 bytes") << QByteArray("OnReader=0102030405\n");
    QTest::newRow("short block") << QByteArray("Card=04A1B2C3 0011\n");
    QTest::newRow("block not hex")
        << QByteArray("Card=04A1B2C3 ZZ000000000000000000000000000000\n");
}

void TestSimulatedCardReader::unreadableFile()
{
    QFETCH(QByteArray, content);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    SimulatedCardReader reader(m_path);
    // open still succeeds. The bad file only shows when a card is selected: the result is Failed,
    // with an error naming the line.
    QVERIFY(reader.open());
    QByteArray uid;
    QCOMPARE(reader.selectCard(uid), CardStatus::Failed);
    QVERIFY(reader.errorString().contains(QStringLiteral("line")));
    CardService service(&reader, 4, Tag);
    QVERIFY(service.WriteCardTag().isEmpty());
    // Nothing was rewritten over the operator's file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestSimulatedCardReader::openNeedsTheFolder()
{
    // The file's folder does not exist, so open fails. With an existing folder, open succeeds even
    // before the file exists.
    SimulatedCardReader reader(m_dir->filePath(QStringLiteral("missing/SimulatedCard.txt")));
    QVERIFY(!reader.open());
    QVERIFY(!reader.isOpen());
    QByteArray uid;
    QCOMPARE(reader.selectCard(uid), CardStatus::Failed);

    SimulatedCardReader present(m_path);
    QVERIFY(present.open());
    // After close, selectCard reports Failed, like a reader never opened.
    present.close();
    QVERIFY(!present.isOpen());
    QCOMPARE(present.selectCard(uid), CardStatus::Failed);
}

void TestSimulatedCardReader::factory_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("keyA");
    QTest::addColumn<QString>("made");  // "simulated", "pcsc" or "" (none)

    // The backend name is trimmed and compared without case, and an empty one means pcsc. Key A
    // takes 12 hex digits, blanks allowed, or may be empty. Anything else yields no reader.
    QTest::newRow("as shipped") << "simulated"
                                << "FFFFFFFFFFFF"
                                << "simulated";
    QTest::newRow("case and blanks do not matter") << " Simulated "
                                                   << ""
                                                   << "simulated";
    QTest::newRow("pcsc") << "pcsc"
                          << "FFFFFFFFFFFF"
                          << "pcsc";
    QTest::newRow("missing backend means a real reader") << ""
                                                         << ""
                                                         << "pcsc";
    QTest::newRow("key with blanks") << "pcsc"
                                     << "A0 A1 A2 A3 A4 A5"
                                     << "pcsc";
    QTest::newRow("key too short: no reader") << "pcsc"
                                              << "FFFFFFFFFF"
                                              << "";
    QTest::newRow("key not hex: no reader") << "pcsc"
                                            << "FFFFFFFFFFFG"
                                            << "";
    QTest::newRow("unknown backend: no reader") << "serial"
                                                << ""
                                                << "";
}

void TestSimulatedCardReader::factory()
{
    QFETCH(QString, backend);
    QFETCH(QString, keyA);
    QFETCH(QString, made);

    TempInstallation home;
    QVERIFY(home.isValid());
    home.setConfig(SysconfigKeys::CardReader::Backend, backend);
    home.setConfig(SysconfigKeys::CardReader::KeyA, keyA);
    if (made.isEmpty()) {
        // Only rows that make no reader expect a warning starting with [CardReader]. QTest fails
        // such a row if that expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[CardReader\\]")));
    }
    QString whyNot;
    const auto reader =
        createCardReader(home.context().sysconfig(), home.context().installation(), &whyNot);
    if (made.isEmpty()) {
        QVERIFY(!reader);
        QVERIFY(whyNot.contains(QStringLiteral("[CardReader]")));
        return;
    }
    QVERIFY(reader);
    if (made == QLatin1String("simulated")) {
        QVERIFY(dynamic_cast<SimulatedCardReader*>(reader.get()) != nullptr);
        // The simulated reader's card lives in the installation folder.
        QVERIFY(reader->open());
        // pathIn gives the card file inside the installation folder, the one the reader made by
        // the factory reads.
        SimulatedCardFile file(SimulatedCardFile::pathIn(home.context().installation()));
        file.put(Uid);
        QVERIFY(file.save());
        QByteArray uid;
        QCOMPARE(reader->selectCard(uid), CardStatus::Ok);
        QCOMPARE(uid, Uid);
    } else {
        QVERIFY(dynamic_cast<PcscCardReader*>(reader.get()) != nullptr);
    }
}

QTEST_MAIN(TestSimulatedCardReader)
#include "tst_simulated_card_reader.moc"
