/*
 * Turns the raw reader operations into the two card actions of the installation: recognising one
 * of its cards and claiming a card for it. Both share run(), which selects the card and takes its
 * UID, authenticates, reads the tag block, and then either compares the block or writes it. The
 * reader steps must come in that order. A CardRelease guard ends the card use on every return.
 * HexToDec converts the resulting UID text into a decimal member number without losing precision.
 */
#include "core/card/card_service.h"

#include <QList>

#include "core/card/card_reader.h"

namespace {

// Used by uidText when cardUidBytes is zero or negative.
constexpr int DefaultUidBytes = 4;

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Ends the use of the card on every way out.
class CardRelease {
public:
    explicit CardRelease(CardReader& reader) : m_reader(reader) {}
    ~CardRelease() { m_reader.releaseCard(); }
    CardRelease(const CardRelease&) = delete;
    CardRelease& operator=(const CardRelease&) = delete;

private:
    CardReader& m_reader;
};

// Any character that is not a hex digit yields 0, so HexToDec keeps its position as a zero digit.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return 0;
}

}  // namespace

CardService::CardService(CardReader* reader, int cardUidBytes, QString sdid)
    : m_reader(reader), m_cardUidBytes(cardUidBytes), m_sdid(std::move(sdid))
{
}

QString CardService::uidText(const QByteArray& uid, int cardUidBytes)
{
    // QByteArray::left returns the whole array when it is shorter. A 7-byte UID with cardUidBytes
    // 4 therefore gives 8 hex digits, and a 4-byte UID with cardUidBytes 7 gives all 4 bytes.
    return hexText(uid.left(cardUidBytes > 0 ? cardUidBytes : DefaultUidBytes));
}

bool CardService::isValidTag(const QString& sdid)
{
    // The length is twice the block size in hex digits. Only upper-case digits pass, because the
    // comparison in run() is against upper-case block text.
    if (sdid.size() != 2 * CardReader::BlockSize) {
        return false;
    }
    bool nonZero = false;
    for (const QChar c : sdid) {
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit) {
            return false;
        }
        nonZero = nonZero || c != QLatin1Char('0');
    }
    return nonZero;
}

QString CardService::ReadUID()
{
    return run(false);
}

QString CardService::WriteCardTag()
{
    return run(true);
}

QString CardService::run(bool claim)
{
    // Without a usable tag no card can be recognised, and claiming would
    // write nonsense into block 1.
    if (m_reader == nullptr || !isValidTag(m_sdid)) {
        return {};
    }
    // Constructed before selectCard, so releaseCard runs even when selection itself fails.
    CardRelease release(*m_reader);
    QByteArray uid;
    // An empty UID is treated like no card, so it never reaches uidText.
    if (m_reader->selectCard(uid) != CardStatus::Ok || uid.isEmpty()) {
        return {};
    }
    const QString uidHex = CardService::uidText(uid, m_cardUidBytes);
    // A card that refuses the key is audibly rejected; failures in the other reader steps return
    // silently.
    if (m_reader->authenticate() != CardStatus::Ok) {
        m_reader->beep(Beep::Short);
        return {};
    }
    QByteArray block;
    if (m_reader->readBlock(block) != CardStatus::Ok || block.size() != CardReader::BlockSize) {
        return {};
    }
    const QString blockText = hexText(block);
    if (!claim) {
        if (blockText == m_sdid) {
            m_reader->beep(Beep::Double);
            return uidHex;
        }
        m_reader->beep(Beep::Short);
        return {};
    }
    // A blank card is 32 '0' characters; isValidTag rejects an all-zero SDID, so blank and ours
    // never coincide.
    const bool blank = blockText == QString(2 * CardReader::BlockSize, QLatin1Char('0'));
    // An already claimed card of this installation is rewritten with the same tag and still
    // answers its UID.
    if (!blank && blockText != m_sdid) {
        m_reader->beep(Beep::Short);
        return {};
    }
    // m_sdid passed isValidTag, so fromHex yields exactly BlockSize bytes.
    if (m_reader->writeBlock(QByteArray::fromHex(m_sdid.toLatin1())) != CardStatus::Ok) {
        return {};
    }
    m_reader->beep(Beep::Short);
    return uidHex;
}

QString HexToDec(const QString& hex)
{
    // Exact for any length: decimal digits, least significant first, times
    // 16 plus the next hex digit. A double would lose digits from 2^53 on
    // and give two 7-byte cards the same member number.
    QList<quint8> digits{0};
    // Each hex digit multiplies the running number by 16 and adds the digit. For "FF": [0] becomes
    // [5] with carry 1 and then [5,1] (15); the next F gives [5,5] with carry 2 and then [5,5,2].
    // Read backwards this is "255".
    for (const QChar c : hex) {
        int carry = hexDigitValue(c);
        for (quint8& digit : digits) {
            const int value = digit * 16 + carry;
            digit = quint8(value % 10);
            carry = value / 10;
        }
        // A carry left over from the top digit grows the number by new digits, one decimal place
        // each.
        for (; carry > 0; carry /= 10) {
            digits.append(quint8(carry % 10));
        }
    }
    QString text;
    text.reserve(digits.size());
    // digits is least significant first, so it is written out in reverse. An empty hex string
    // leaves the initial 0 and gives "0".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        text.append(QLatin1Char(char('0' + digits.at(i))));
    }
    return text;
}
