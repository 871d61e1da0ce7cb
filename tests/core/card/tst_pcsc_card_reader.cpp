/*
 * Drives PcscCardReader and CardService end to end against a real pcscd started in a PcscdSandbox,
 * with two VirtualMifareCard threads acting as cards on its two vpcd readers. initTestCase starts
 * the daemon once and points libpcsclite at the sandbox socket; when not root, it first runs the
 * whole binary again as root of a user namespace. init restarts pcscd if a case stopped it, then
 * waits until a fresh reader reports no card. Each case lays cards on with put, opens its own
 * reader and polls the service as the card dialogs do. It then checks the card's blocks, written
 * blocks and recorded beeps.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <functional>

#include "core/card/card_service.h"
#include "core/card/pcsc_card_reader.h"
#include "pcscd_sandbox.h"
#include "virtual_mifare_card.h"

// PcscCardReader against the real pcscd, with a virtual MIFARE Classic card
// on a vpcd reader: what a shop's ACR122U-class reader does, end to end.
namespace {

// Tag is the 32-hex-digit text CardService writes. TagBytes is the same 16 bytes as the card
// stores them in block 1, so a card holding TagBytes is read as already claimed.
const QString Tag = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QByteArray TagBytes = QByteArray::fromHex(Tag.toLatin1());
// A blank block 1 is 16 zero bytes. ForeignBlock is other bytes, which the service must neither
// claim over nor read.
const QByteArray BlankBlock(16, '\0');
const QByteArray ForeignBlock = QByteArray::fromHex("FEDCBA9876543210FEDCBA9876543210");
const QByteArray Uid = QByteArray::fromHex("04A1B2C3");
// Set in the environment of the run in a user namespace. A run that sees it and is still not root
// fails rather than starting yet another run.
const char* const UserNamespaceMark = "CORVANTIS_PCSC_TEST_IN_USER_NAMESPACE";

// Polls as the card dialogs do until done() holds; false after 15 s.
bool pollUntil(const std::function<bool()>& done)
{
    // At 100 ms between checks this allows about 150 tries before giving up.
    const QDeadlineTimer deadline(15000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

}  // namespace

class TestPcscCardReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void blankCardIsClaimed();
    void ownCardIsRead_data();
    void ownCardIsRead();
    void foreignCardIsRefused();
    void keyA_data();
    void keyA();
    void cardTakenAwayMidOperation_data();
    void cardTakenAwayMidOperation();
    void readerChosenByName();
    void pcscdStopsAndComesBack();
    void noReader();

private:
    bool startPcscd(bool withReaders);
    std::unique_ptr<PcscCardReader> openReader(PcscCardReader::Settings settings = {});

    std::unique_ptr<PcscdSandbox> m_pcscd;
    std::unique_ptr<VirtualMifareCard> m_card;
    std::unique_ptr<VirtualMifareCard> m_secondCard;
};

void TestPcscCardReader::initTestCase()
{
    const QString missing = PcscdSandbox::whyNotAvailable();
    if (!missing.isEmpty()) {
        PCSCD_UNAVAILABLE(QStringLiteral("pcscd cannot be started: ") + missing);
    }
    if (::geteuid() != 0) {
        // Namespaces need root; as root of a user namespace of its own the
        // test runs the same, so run it again there.
        QVERIFY2(!qEnvironmentVariableIsSet(UserNamespaceMark), "no root in the user namespace");
        // First checks that unshare can map this user to root in a new user namespace at all, so a
        // system without user namespaces is reported as unavailable instead of failing the second
        // run.
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(
            QStringLiteral("unshare"),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            PCSCD_UNAVAILABLE(QStringLiteral("pcscd cannot be started: not root, and no user "
                                             "namespace either (unshare --user): ") +
                              QString::fromLocal8Bit(probe.readAll()));
        }
        QProcess again;
        // PR_SET_PDEATHSIG has the kernel kill the child with SIGKILL if this process dies, so the
        // inner test binary never outlives an aborted outer run.
        again.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(UserNamespaceMark), QStringLiteral("1"));
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        // The same binary with the same test arguments, minus the program name, runs under unshare
        // with the mark set. Its output goes straight to this process's channels.
        again.start(QStringLiteral("unshare"),
                    QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                QCoreApplication::applicationFilePath()} +
                        QCoreApplication::arguments().mid(1));
        QVERIFY(again.waitForStarted(10000));
        // Up to 250 s for the whole inner run, whose individual waits last up to 15 s each.
        QVERIFY(again.waitForFinished(250000));
        if (again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0) {
            // The inner run passed, so the outer one reports itself as skipped instead of running
            // the cases without root.
            QSKIP("ran again as root of a user namespace: see its results above");
        }
        QFAIL("the run in a user namespace failed (see above)");
    }

    m_pcscd = std::make_unique<PcscdSandbox>();
    // Before the first PC/SC call of this process: libpcsclite keeps it.
    qputenv("PCSCLITE_CSOCK_NAME", m_pcscd->socketPath().toLocal8Bit());
    QString error;
    if (!m_pcscd->start(true, &error)) {
        PCSCD_UNAVAILABLE(QStringLiteral("pcscd cannot be started here: ") + error);
    }
    m_card = std::make_unique<VirtualMifareCard>();
    m_secondCard = std::make_unique<VirtualMifareCard>();
    // FirstPort becomes reader "Virtual PCD 00 00" and FirstPort + 1 becomes "Virtual PCD 00 01",
    // which blankCardIsClaimed and readerChosenByName rely on.
    QVERIFY2(m_card->start(m_pcscd->pid(), PcscdSandbox::FirstPort, &error), qPrintable(error));
    QVERIFY2(m_secondCard->start(m_pcscd->pid(), PcscdSandbox::FirstPort + 1, &error),
             qPrintable(error));
}

void TestPcscCardReader::init()
{
    // noReader leaves pcscd stopped, so the next case restarts it here with readers and the cards
    // reconnected.
    if (!m_pcscd->isRunning() && !startPcscd(true)) {
        QFAIL("pcscd could not be started again");
    }
    // Each case starts with both readers empty, as pcscd sees them.
    m_card->remove();
    m_secondCard->remove();
    const auto reader = openReader();
    QVERIFY2(reader->isOpen(), qPrintable(reader->errorString() + m_pcscd->log()));
    // remove only tells the card threads to disconnect, and pcscd notices later. So the case waits
    // until a fresh reader's selectCard sees NoCard rather than a card left over from the last
    // case.
    QVERIFY(pollUntil([&] {
        QByteArray uid;
        return reader->selectCard(uid) == CardStatus::NoCard;
    }));
}

void TestPcscCardReader::cleanupTestCase()
{
    // The cards are stopped, joining their threads, before the sandboxed pcscd they connect to is
    // destroyed.
    m_card.reset();
    m_secondCard.reset();
    m_pcscd.reset();
}

bool TestPcscCardReader::startPcscd(bool withReaders)
{
    QString error;
    if (!m_pcscd->start(withReaders, &error)) {
        qWarning().noquote() << error;
        return false;
    }
    // The cards join the new daemon's network namespace.
    const bool cards = m_card->start(m_pcscd->pid(), PcscdSandbox::FirstPort, &error) &&
                       m_secondCard->start(m_pcscd->pid(), PcscdSandbox::FirstPort + 1, &error);
    if (!cards) {
        qWarning().noquote() << error;
    }
    return cards;
}

std::unique_ptr<PcscCardReader> TestPcscCardReader::openReader(PcscCardReader::Settings settings)
{
    // The reader is returned even when open failed, so callers check isOpen and errorString
    // themselves.
    auto reader = std::make_unique<PcscCardReader>(std::move(settings));
    reader->open();
    return reader;
}

void TestPcscCardReader::blankCardIsClaimed()
{
    const auto reader = openReader();
    QVERIFY(reader->isOpen());
    QCOMPARE(reader->readerName(), QStringLiteral("Virtual PCD 00 00"));
    // 4 is the number of UID bytes that form the member number, as ownCardIsRead shows. Tag is
    // what a blank card gets in block 1.
    CardService service(reader.get(), 4, Tag);

    m_card->put(Uid, BlankBlock);
    QString uid;
    // WriteCardTag returns an empty string until the card thread has connected and the claim
    // succeeded, so it is retried until a UID comes back.
    QVERIFY2(pollUntil([&] { return !(uid = service.WriteCardTag()).isEmpty(); }),
             qPrintable(reader->errorString()));
    QCOMPARE(uid, QStringLiteral("04A1B2C3"));
    // 0x04A1B2C3 read as one number is 77705923.
    QCOMPARE(HexToDec(uid), QStringLiteral("77705923"));
    QCOMPARE(m_card->block(1), TagBytes);
    // Block 1 only: never the manufacturer block or a sector trailer.
    QCOMPARE(m_card->writtenBlocks(), QList<int>{1});
    // A claim asks for one beep with 1 repetition. The read below adds one with 2 repetitions, the
    // double beep of a card already ours.
    QCOMPARE(m_card->beeps(), QList<int>{1});

    // Now one of ours: read back.
    QCOMPARE(service.ReadUID(), QStringLiteral("04A1B2C3"));
    QCOMPARE(m_card->beeps(), (QList<int>{1, 2}));
}

void TestPcscCardReader::ownCardIsRead_data()
{
    QTest::addColumn<QByteArray>("uid");
    QTest::addColumn<int>("cardUidBytes");
    QTest::addColumn<QString>("memberNumber");

    // The member number is the decimal value of the first cardUidBytes UID bytes: 0x04A22B3C gives
    // 77736764, and all seven bytes 0x04A22B3C4D5E6F give 1304206485839471.
    QTest::newRow("4-byte UID") << Uid << 4 << "77705923";
    QTest::newRow("7-byte UID, 4 bytes used")
        << QByteArray::fromHex("04A22B3C4D5E6F") << 4 << "77736764";
    QTest::newRow("7-byte UID, 7 bytes used")
        << QByteArray::fromHex("04A22B3C4D5E6F") << 7 << "1304206485839471";
}

void TestPcscCardReader::ownCardIsRead()
{
    QFETCH(QByteArray, uid);
    QFETCH(int, cardUidBytes);
    QFETCH(QString, memberNumber);

    const auto reader = openReader();
    CardService service(reader.get(), cardUidBytes, Tag);
    m_card->put(uid, TagBytes);
    QString text;
    QVERIFY2(pollUntil([&] { return !(text = service.ReadUID()).isEmpty(); }),
             qPrintable(reader->errorString()));
    QCOMPARE(HexToDec(text), memberNumber);
    // A card that already holds the tag is read with one double beep and never written.
    QCOMPARE(m_card->beeps(), QList<int>{2});
    QVERIFY(m_card->writtenBlocks().isEmpty());
}

void TestPcscCardReader::foreignCardIsRefused()
{
    const auto reader = openReader();
    CardService service(reader.get(), 4, Tag);
    m_card->put(Uid, ForeignBlock);

    QStringList results;
    // Each attempt's result is kept until the card's first beep. The foreign block must make every
    // attempt return an empty string.
    QVERIFY(pollUntil([&] {
        results << service.WriteCardTag();
        return !m_card->beeps().isEmpty();
    }));
    QVERIFY(pollUntil([&] {
        results << service.ReadUID();
        return m_card->beeps().size() >= 2;
    }));
    results.removeAll(QString());
    QVERIFY2(results.isEmpty(), qPrintable(results.join(QLatin1Char(' '))));
    // The refused claim and the refused read each ask for one short beep, and block 1 keeps its
    // foreign bytes.
    QCOMPARE(m_card->beeps(), (QList<int>{1, 1}));
    QCOMPARE(m_card->block(1), ForeignBlock);
    QVERIFY(m_card->writtenBlocks().isEmpty());
}

void TestPcscCardReader::keyA_data()
{
    QTest::addColumn<QByteArray>("cardKey");
    QTest::addColumn<QByteArray>("configuredKey");
    QTest::addColumn<bool>("claimed");

    const QByteArray shopKey = QByteArray::fromHex("A0A1A2A3A4A5");
    // Each row pairs the card's key A with the reader's configured one. In the last row they
    // differ, so authentication fails.
    QTest::newRow("factory key") << VirtualMifareCard::factoryKey() << PcscCardReader::factoryKey()
                                 << true;
    QTest::newRow("shop key configured") << shopKey << shopKey << true;
    QTest::newRow("card with another key: short beep, untouched")
        << shopKey << PcscCardReader::factoryKey() << false;
}

void TestPcscCardReader::keyA()
{
    QFETCH(QByteArray, cardKey);
    QFETCH(QByteArray, configuredKey);
    QFETCH(bool, claimed);

    PcscCardReader::Settings settings;
    settings.keyA = configuredKey;
    const auto reader = openReader(settings);
    CardService service(reader.get(), 4, Tag);
    m_card->put(Uid, BlankBlock, cardKey);

    QString uid;
    // Polling stops at the first beep, which comes whether or not the claim succeeded.
    QVERIFY(pollUntil([&] {
        uid = service.WriteCardTag();
        return !m_card->beeps().isEmpty();
    }));
    QCOMPARE(uid.isEmpty(), !claimed);
    QCOMPARE(m_card->block(1), claimed ? TagBytes : BlankBlock);
    QCOMPARE(m_card->beeps(), QList<int>{1});
    if (!claimed) {
        // The card answers a failed authentication with status 63 00, which the reader carries
        // into its error text.
        QVERIFY(reader->errorString().contains(QStringLiteral("63 00")));
    }
}

void TestPcscCardReader::cardTakenAwayMidOperation_data()
{
    QTest::addColumn<bool>("claim");
    QTest::addColumn<int>("instruction");
    QTest::addColumn<QByteArray>("block");

    // The card is snatched on these instruction bytes: 0x86 authentication, 0xD6 block write, 0xB0
    // block read. The claim rows start from a blank card, and the read row from a claimed one.
    QTest::newRow("claim: during authentication") << true << 0x86 << BlankBlock;
    QTest::newRow("claim: during the write") << true << 0xD6 << BlankBlock;
    QTest::newRow("read: during the block read") << false << 0xB0 << TagBytes;
}

void TestPcscCardReader::cardTakenAwayMidOperation()
{
    QFETCH(bool, claim);
    QFETCH(int, instruction);
    QFETCH(QByteArray, block);

    const auto reader = openReader();
    CardService service(reader.get(), 4, Tag);
    m_card->put(Uid, block);
    // The card disconnects when a command with this instruction arrives, before answering, so the
    // reader loses it mid-sequence.
    m_card->takeAwayOn(quint8(instruction));

    QStringList results;
    QVERIFY(pollUntil([&] {
        results << (claim ? service.WriteCardTag() : service.ReadUID());
        // Every result up to the card's departure, and the three after it, must be empty: a
        // half-done claim or read never yields a UID.
        return !m_card->isPresent();
    }));
    // Polling goes on quietly while the reader is empty.
    for (int i = 0; i < 3; ++i) {
        results << (claim ? service.WriteCardTag() : service.ReadUID());
    }
    results.removeAll(QString());
    QVERIFY2(results.isEmpty(), qPrintable(results.join(QLatin1Char(' '))));
    QCOMPARE(m_card->block(1), block);
    QVERIFY(m_card->writtenBlocks().isEmpty());
    // With the card gone on a write or read command, no beep is asked for. The authentication row
    // leaves the beeps unchecked.
    if (instruction != 0x86) {
        QVERIFY(m_card->beeps().isEmpty());
    }

    // Laid on again, the same reader serves it.
    m_card->put(Uid, block);
    QString uid;
    QVERIFY2(pollUntil([&] {
                 return !(uid = claim ? service.WriteCardTag() : service.ReadUID()).isEmpty();
             }),
             qPrintable(reader->errorString()));
    QCOMPARE(uid, QStringLiteral("04A1B2C3"));
    QCOMPARE(m_card->block(1), TagBytes);
}

void TestPcscCardReader::readerChosenByName()
{
    PcscCardReader::Settings second;
    // This lower-case part matches "Virtual PCD 00 01", so the match ignores case.
    second.readerNamePart = QStringLiteral("pcd 00 01");
    const auto reader = openReader(second);
    QVERIFY2(reader->isOpen(), qPrintable(reader->errorString()));
    QCOMPARE(reader->readerName(), QStringLiteral("Virtual PCD 00 01"));
    CardService service(reader.get(), 4, Tag);

    // A card on the first reader is not the chosen reader's business.
    m_card->put(Uid, TagBytes);
    const auto first = openReader();
    // Seeing the card through a reader on the first slot proves it is present. The empty read
    // below therefore means the chosen reader ignores it, not that the card has yet to connect.
    QVERIFY(pollUntil([&] { return !CardService(first.get(), 4, Tag).ReadUID().isEmpty(); }));
    QVERIFY(service.ReadUID().isEmpty());

    m_secondCard->put(QByteArray::fromHex("0A0B0C0D"), TagBytes);
    QString uid;
    QVERIFY(pollUntil([&] { return !(uid = service.ReadUID()).isEmpty(); }));
    QCOMPARE(uid, QStringLiteral("0A0B0C0D"));

    PcscCardReader::Settings unknown;
    unknown.readerNamePart = QStringLiteral("ACR122U");
    // No reader name contains this part, so open fails and the error names what was looked for.
    const auto missing = openReader(unknown);
    QVERIFY(!missing->isOpen());
    QVERIFY(missing->errorString().contains(QStringLiteral("ACR122U")));
}

void TestPcscCardReader::pcscdStopsAndComesBack()
{
    const auto reader = openReader();
    QVERIFY(reader->isOpen());
    CardService service(reader.get(), 4, Tag);
    m_card->put(Uid, TagBytes);
    QVERIFY(pollUntil([&] { return !service.ReadUID().isEmpty(); }));

    m_pcscd->stop();
    QByteArray uid;
    // With pcscd gone, selectCard reports Failed rather than NoCard.
    QCOMPARE(reader->selectCard(uid), CardStatus::Failed);
    QVERIFY(service.ReadUID().isEmpty());
    QVERIFY(service.WriteCardTag().isEmpty());
    // Refresh while the service is down: the reader cannot be opened.
    const auto refreshed = openReader();
    QVERIFY(!refreshed->isOpen());
    QVERIFY2(refreshed->errorString().contains(QStringLiteral("SCardEstablishContext")),
             qPrintable(refreshed->errorString()));

    // pcscd back (as a system service restarts it): the open reader finds
    // the card again without a Refresh.
    QVERIFY(startPcscd(true));
    // put drops any old connection, so the card connects afresh to the restarted daemon's reader.
    m_card->put(Uid, TagBytes);
    QString text;
    QVERIFY2(pollUntil([&] { return !(text = service.ReadUID()).isEmpty(); }),
             qPrintable(reader->errorString()));
    QCOMPARE(text, QStringLiteral("04A1B2C3"));
}

void TestPcscCardReader::noReader()
{
    // With no readers configured, the context can still be opened, but listing readers fails, and
    // that is the error the reader reports.
    QVERIFY(startPcscd(false));
    const auto reader = openReader();
    QVERIFY(!reader->isOpen());
    QVERIFY2(reader->errorString().contains(QStringLiteral("SCardListReaders")),
             qPrintable(reader->errorString()));
    QByteArray uid;
    QCOMPARE(reader->selectCard(uid), CardStatus::Failed);
    QVERIFY(CardService(reader.get(), 4, Tag).ReadUID().isEmpty());
    m_pcscd->stop();  // the next case, if any, starts it with readers
}

QTEST_MAIN(TestPcscCardReader)
#include "tst_pcsc_card_reader.moc"
