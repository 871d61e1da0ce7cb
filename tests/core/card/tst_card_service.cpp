/*
 * Tests CardService on its own against ScriptedReader, a reader whose every answer is set per test
 * and which logs each call in order. They pin down HexToDec's hex-to-decimal conversion. For each
 * reader outcome they pin down the call sequence, beeps and block contents of ReadUID and
 * WriteCardTag. They also check how many UID bytes a CardUID setting keeps, and that an unusable
 * tag or a missing reader makes the service touch no card. Tag is this installation's tag, Blank a
 * card never claimed, and Foreign a card claimed by another installation.
 */
#include <QTest>

#include "core/card/card_reader.h"
#include "core/card/card_service.h"

// CardStatus is used as a data column, so QTest needs it registered as a metatype.
Q_DECLARE_METATYPE(CardStatus)

namespace {

const QString Tag = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
// Thirty-two zero digits, the block an unclaimed card holds in these tests.
const QString Blank(32, QLatin1Char('0'));
const QString Foreign = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");

// A reader that answers as scripted and logs what it was asked.
class ScriptedReader final : public CardReader {
public:
    CardStatus selectResult = CardStatus::Ok;
    CardStatus authenticateResult = CardStatus::Ok;
    CardStatus readResult = CardStatus::Ok;
    CardStatus writeResult = CardStatus::Ok;
    // Four UID bytes by default; cardUidBytes sets longer ones.
    QByteArray uid = QByteArray::fromHex("01020304");
    // Sixteen zero bytes; operations and cardUidBytes overwrite it before each call.
    QByteArray block = QByteArray(16, '\0');
    QStringList log;
    bool selected = false;

    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    CardStatus selectCard(QByteArray& out) override
    {
        log << QStringLiteral("select");
        if (selectResult == CardStatus::Ok) {
            // The UID and the selected flag change only on success, so a failed select leaves out
            // untouched.
            out = uid;
            selected = true;
        }
        return selectResult;
    }
    CardStatus authenticate() override
    {
        log << QStringLiteral("authenticate");
        return authenticateResult;
    }
    CardStatus readBlock(QByteArray& out) override
    {
        log << QStringLiteral("read");
        if (readResult == CardStatus::Ok) {
            out = block;
        }
        return readResult;
    }
    CardStatus writeBlock(const QByteArray& data) override
    {
        // The written bytes are logged as upper-case hex, so a row can compare them with Tag.
        log << QStringLiteral("write ") + QString::fromLatin1(data.toHex().toUpper());
        if (writeResult == CardStatus::Ok) {
            // Only a successful write changes the block, so blockAfter shows whether a failed
            // write left the card as it was.
            block = data;
        }
        return writeResult;
    }
    void beep(Beep pattern) override
    {
        // Beep::Double logs as "beep 2,1,1" and any other pattern as "beep 1,1,1".
        log << (pattern == Beep::Double ? QStringLiteral("beep 2,1,1")
                                        : QStringLiteral("beep 1,1,1"));
    }
    // operations checks that this flag ends false, so every path through the service must release
    // the card.
    void releaseCard() override { selected = false; }
    QString errorString() const override { return {}; }
};

}  // namespace

class TestCardService : public QObject {
    Q_OBJECT

private slots:
    void hexToDec_data();
    void hexToDec();
    void operations_data();
    void operations();
    void cardUidBytes_data();
    void cardUidBytes();
    void unusableTagTouchesNoCard_data();
    void unusableTagTouchesNoCard();
};

// Each hex digit adds in base 16, most significant first. For example, 01020304 is 1·2^24 + 2·2^16
// + 3·2^8 + 4 = 16909060, and 0aBc is 10·256 + 11·16 + 12 = 2748.
void TestCardService::hexToDec_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("number");

    QTest::newRow("leading zeros dropped") << "00000001"
                                           << "1";
    QTest::newRow("first byte most significant") << "01020304"
                                                 << "16909060";
    QTest::newRow("largest 4-byte UID") << "FFFFFFFF"
                                        << "4294967295";
    QTest::newRow("lower-case digits") << "ffffffff"
                                       << "4294967295";
    QTest::newRow("mixed case") << "0aBc"
                                << "2748";
    // 7- and 10-byte UIDs come out as exact integers in plain digits, with no exponent and no
    // rounding in the last digit.
    QTest::newRow("7 bytes below 1E15 stay plain") << "01020304050607"
                                                   << "283686952306183";
    QTest::newRow("15 digits stay plain") << "038D7EA4C67FFF"
                                          << "999999999999999";
    QTest::newRow("exactly 10^15 stays plain") << "038D7EA4C68000"
                                               << "1000000000000000";
    QTest::newRow("16 digits exact in the last digit") << "038D7EA4C68001"
                                                       << "1000000000000001";
    QTest::newRow("trailing zeros kept") << "0470DE4DF82000"
                                         << "1250000000000000";
    QTest::newRow("typical 7-byte UID") << "04A22B3C4D5E6F"
                                        << "1304206485839471";
    QTest::newRow("7-byte UIDs a double would merge stay apart") << "04A22B3C4D5E60"
                                                                 << "1304206485839456";
    QTest::newRow("beyond 2^53 exact") << "04FFFFFFFFFFFF"
                                       << "1407374883553279";
    QTest::newRow("largest 7-byte UID: 17 digits") << "FFFFFFFFFFFFFF"
                                                   << "72057594037927935";
    QTest::newRow("10-byte UID exact too") << "FFFFFFFFFFFFFFFFFFFF"
                                           << "1208925819614629174706175";
    // A non-hex character counts as digit 0 in its place. So 1G is 1·16 + 0 = 16, G1 is 1, and
    // 0x10 reads as 0,0,1,0, which is 16.
    QTest::newRow("invalid character counts 0 in its place") << "1G"
                                                             << "16";
    QTest::newRow("invalid character first") << "G1"
                                             << "1";
    QTest::newRow("invalid characters inside") << "0x10"
                                               << "16";
    // An empty string gives "0", not an empty result.
    QTest::newRow("empty") << ""
                           << "0";
}

void TestCardService::hexToDec()
{
    QFETCH(QString, hex);
    QFETCH(QString, number);
    QCOMPARE(HexToDec(hex), number);
}

// Each row sets the four reader answers and the block on the card. It expects the returned UID,
// the block after the call and the exact call log.
void TestCardService::operations_data()
{
    QTest::addColumn<bool>("claim");
    QTest::addColumn<CardStatus>("selectResult");
    QTest::addColumn<CardStatus>("authenticateResult");
    QTest::addColumn<CardStatus>("readResult");
    QTest::addColumn<CardStatus>("writeResult");
    QTest::addColumn<QString>("blockBefore");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("blockAfter");
    QTest::addColumn<QStringList>("log");

    const CardStatus ok = CardStatus::Ok;
    const CardStatus noCard = CardStatus::NoCard;
    const CardStatus failed = CardStatus::Failed;
    const QString uid = QStringLiteral("01020304");
    const QString writeTag = QStringLiteral("write ") + Tag;
    const QStringList readAll{QStringLiteral("select"), QStringLiteral("authenticate"),
                              QStringLiteral("read")};
    const QString shortBeep = QStringLiteral("beep 1,1,1");
    const QString doubleBeep = QStringLiteral("beep 2,1,1");

    // Only a card holding Tag reads, with a double beep; blank and foreign cards give an empty
    // result and a short beep.
    QTest::newRow("read: own card, double beep") << false << ok << ok << ok << ok << Tag << uid
                                                 << Tag << (readAll + QStringList{doubleBeep});
    QTest::newRow("read: blank card refused") << false << ok << ok << ok << ok << Blank << QString()
                                              << Blank << (readAll + QStringList{shortBeep});
    QTest::newRow("read: foreign card refused")
        << false << ok << ok << ok << ok << Foreign << QString() << Foreign
        << (readAll + QStringList{shortBeep});
    // When select finds no card or fails, nothing else is called and nothing beeps.
    QTest::newRow("read: no card, silence") << false << noCard << ok << ok << ok << Tag << QString()
                                            << Tag << QStringList{QStringLiteral("select")};
    QTest::newRow("read: reader failed, silence")
        << false << failed << ok << ok << ok << Tag << QString() << Tag
        << QStringList{QStringLiteral("select")};
    // A failed authentication is the only read failure after select that beeps.
    QTest::newRow("read: authentication fails, short beep")
        << false << ok << failed << ok << ok << Tag << QString() << Tag
        << QStringList{QStringLiteral("select"), QStringLiteral("authenticate"), shortBeep};
    QTest::newRow("read: block read fails, silence")
        << false << ok << ok << failed << ok << Tag << QString() << Tag << readAll;
    // Failures of the block read after authentication are silent, whatever the status.
    QTest::newRow("read: card gone before the read, silence")
        << false << ok << ok << noCard << ok << Tag << QString() << Tag << readAll;

    // Claiming reads the block first. Blank and own cards get Tag written and a short beep, and
    // the UID is returned.
    QTest::newRow("claim: blank card gets the tag")
        << true << ok << ok << ok << ok << Blank << uid << Tag
        << (readAll + QStringList{writeTag, shortBeep});
    QTest::newRow("claim: own card claimed again")
        << true << ok << ok << ok << ok << Tag << uid << Tag
        << (readAll + QStringList{writeTag, shortBeep});
    // A foreign card is never overwritten: no write is logged and the block stays Foreign.
    QTest::newRow("claim: foreign card refused and left as it is")
        << true << ok << ok << ok << ok << Foreign << QString() << Foreign
        << (readAll + QStringList{shortBeep});
    QTest::newRow("claim: authentication fails, short beep, no write")
        << true << ok << failed << ok << ok << Blank << QString() << Blank
        << QStringList{QStringLiteral("select"), QStringLiteral("authenticate"), shortBeep};
    // A failed or interrupted write is silent, returns nothing and leaves the block unchanged.
    QTest::newRow("claim: write fails, silence")
        << true << ok << ok << ok << failed << Blank << QString() << Blank
        << (readAll + QStringList{writeTag});
    QTest::newRow("claim: card taken away during the write, silence")
        << true << ok << ok << ok << noCard << Blank << QString() << Blank
        << (readAll + QStringList{writeTag});
    QTest::newRow("claim: no card, silence")
        << true << noCard << ok << ok << ok << Blank << QString() << Blank
        << QStringList{QStringLiteral("select")};
}

void TestCardService::operations()
{
    QFETCH(bool, claim);
    QFETCH(CardStatus, selectResult);
    QFETCH(CardStatus, authenticateResult);
    QFETCH(CardStatus, readResult);
    QFETCH(CardStatus, writeResult);
    QFETCH(QString, blockBefore);
    QFETCH(QString, result);
    QFETCH(QString, blockAfter);
    QFETCH(QStringList, log);

    ScriptedReader reader;
    reader.selectResult = selectResult;
    reader.authenticateResult = authenticateResult;
    reader.readResult = readResult;
    reader.writeResult = writeResult;
    // blockBefore is hex text and becomes the card's 16-byte block.
    reader.block = QByteArray::fromHex(blockBefore.toLatin1());
    CardService service(&reader, 4, Tag);

    // Each row makes one service call: WriteCardTag when claiming, ReadUID otherwise.
    QCOMPARE(claim ? service.WriteCardTag() : service.ReadUID(), result);
    QCOMPARE(reader.log, log);
    QCOMPARE(QString::fromLatin1(reader.block.toHex().toUpper()), blockAfter);
    // The card is let go on every way out (PC/SC ends its transaction).
    QVERIFY(!reader.selected);
}

void TestCardService::cardUidBytes_data()
{
    // CardUID says how many leading UID bytes form the UID text. Four of 04A22B3C4D5E6F gives
    // 04A22B3C, and 0x04A22B3C = 77736764. A shorter UID is kept whole, and 0 counts as 4.
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("cardUidBytes");
    QTest::addColumn<QString>("uidText");
    QTest::addColumn<QString>("memberNumber");

    QTest::newRow("CardUID 4 of a 4-byte UID") << "FFFFFFFF" << 4 << "FFFFFFFF"
                                               << "4294967295";
    QTest::newRow("CardUID 4 of a 7-byte UID") << "04A22B3C4D5E6F" << 4 << "04A22B3C"
                                               << "77736764";
    QTest::newRow("CardUID 7 of a 7-byte UID") << "04A22B3C4D5E6F" << 7 << "04A22B3C4D5E6F"
                                               << "1304206485839471";
    QTest::newRow("CardUID 7 of a 4-byte UID gives what it has") << "01020304" << 7 << "01020304"
                                                                 << "16909060";
    QTest::newRow("CardUID 0 counts as 4") << "01020304050607" << 0 << "01020304"
                                           << "16909060";
}

void TestCardService::cardUidBytes()
{
    QFETCH(QString, uid);
    QFETCH(int, cardUidBytes);
    QFETCH(QString, uidText);
    QFETCH(QString, memberNumber);

    // Both paths must cut the UID the same way; the block holds Tag so that reads and claims both
    // succeed.
    for (const bool claim : {false, true}) {
        ScriptedReader reader;
        reader.uid = QByteArray::fromHex(uid.toLatin1());
        reader.block = QByteArray::fromHex(Tag.toLatin1());
        CardService service(&reader, cardUidBytes, Tag);
        const QString text = claim ? service.WriteCardTag() : service.ReadUID();
        QCOMPARE(text, uidText);
        QCOMPARE(HexToDec(text), memberNumber);
    }
}

void TestCardService::unusableTagTouchesNoCard_data()
{
    QTest::addColumn<QString>("sdid");
    // Each sdid in these rows fails isValidTag.
    QTest::newRow("empty") << QString();
    QTest::newRow("too short") << Tag.left(30);
    QTest::newRow("lower case") << Tag.toLower();
    QTest::newRow("not hex") << QString(Tag).replace(0, 1, QLatin1Char('G'));
    QTest::newRow("all zero: every blank card would pass") << Blank;
}

void TestCardService::unusableTagTouchesNoCard()
{
    QFETCH(QString, sdid);
    QVERIFY(!CardService::isValidTag(sdid));
    ScriptedReader reader;
    CardService service(&reader, 4, sdid);
    // With an invalid tag neither call reaches the reader: the log stays empty and the block keeps
    // its 16 zero bytes.
    QVERIFY(service.WriteCardTag().isEmpty());
    QVERIFY(service.ReadUID().isEmpty());
    QVERIFY(reader.log.isEmpty());
    QCOMPARE(reader.block, QByteArray(16, '\0'));

    // Without any reader nothing is read either.
    CardService noReader(nullptr, 4, Tag);
    QVERIFY(noReader.ReadUID().isEmpty());
    QVERIFY(noReader.WriteCardTag().isEmpty());
}

QTEST_MAIN(TestCardService)
#include "tst_card_service.moc"
