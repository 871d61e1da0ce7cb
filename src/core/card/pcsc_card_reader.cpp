/*
 * Drives a PC/SC reader through the pcsc-lite API. A lazily created context and a chosen reader
 * name are kept in the private Pcsc state. selectCard re-checks the context and the reader, then
 * connects, opens a transaction and fetches the UID. authenticate, readBlock and writeBlock send
 * commands for block 1 over that same connection. releaseCard ends the transaction and
 * disconnects. transmit turns every command's outcome into a CardStatus by checking the transport
 * result and the status word. fail records the error text and drops the card and context when the
 * service or handle is gone.
 */
#include "core/card/pcsc_card_reader.h"

#include <winscard.h>

#include <QList>
#include <array>

namespace {

// Block 1 carries the installation tag. Block 0 (manufacturer data) and the
// sector trailers (keys and access bits) are never touched.
constexpr quint8 TagBlock = 1;
// Keeps the tag off block 0 and off any sector trailer, which is the fourth block (index % 4 == 3)
// of each sector.
static_assert(TagBlock != 0 && TagBlock % 4 != 3);

// The reader's key slot that loadKey fills and authentication then uses.
constexpr quint8 KeySlot = 0;
constexpr quint8 KeyTypeA = 0x60;

// Builds a command byte array from a brace list of bytes.
QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    out.reserve(qsizetype(list.size()));
    for (const quint8 b : list) {
        out.append(char(b));
    }
    return out;
}

// Errors that polling waits out: the card is not there (yet), was taken
// away or is busy with another program. Everything else is the reader's or
// the service's failure.
CardStatus statusOf(LONG result)
{
    // Statuses that map to NoCard let the caller simply poll again; Failed marks a real problem.
    switch (result) {
        case SCARD_S_SUCCESS:
            return CardStatus::Ok;
        case SCARD_E_NO_SMARTCARD:
        case SCARD_W_REMOVED_CARD:
        case SCARD_W_RESET_CARD:
        case SCARD_W_UNPOWERED_CARD:
        case SCARD_W_UNRESPONSIVE_CARD:
        case SCARD_W_UNSUPPORTED_CARD:
        case SCARD_E_SHARING_VIOLATION:
        case SCARD_E_NOT_TRANSACTED:
        case SCARD_E_TIMEOUT:
            return CardStatus::NoCard;
        default:
            return CardStatus::Failed;
    }
}

// Results after which the context is no use any more.
bool contextLost(LONG result)
{
    // After one of these results the context handle is useless, and fail() releases it so the next
    // ensureContext makes a new one.
    return result == SCARD_E_NO_SERVICE || result == SCARD_E_SERVICE_STOPPED ||
           result == SCARD_E_INVALID_HANDLE;
}

}  // namespace

// The flags record which PC/SC handles are live, so release calls happen once. reader keeps the
// chosen name; its constData is passed to SCard calls as the reader name.
struct PcscCardReader::Pcsc {
    SCARDCONTEXT context = 0;
    bool hasContext = false;
    SCARDHANDLE card = 0;
    bool hasCard = false;
    bool inTransaction = false;
    DWORD protocol = 0;
    QByteArray reader;
};

QByteArray PcscCardReader::factoryKey()
{
    // Six 0xFF bytes.
    return QByteArray(6, char(0xFF));
}

std::optional<QByteArray> PcscCardReader::parseKey(const QString& text)
{
    // Only spaces are removed, so "FF FF FF FF FF FF" parses and "FF-FF-..." does not.
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 12) {
        return std::nullopt;
    }
    // Hex digits of either case are accepted here, unlike CardService::isValidTag.
    for (const QChar c : digits) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        if (!hex) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(digits.toLatin1());
}

PcscCardReader::PcscCardReader(Settings settings)
    : m_settings(std::move(settings)), d(std::make_unique<Pcsc>())
{
}

PcscCardReader::~PcscCardReader()
{
    // Ending the transaction and disconnecting before the context is released.
    close();
}

QString PcscCardReader::readerName() const
{
    return QString::fromLocal8Bit(d->reader);
}

CardStatus PcscCardReader::fail(long result, const char* what)
{
    // For example "SCardConnect: " followed by pcsc-lite's description of the code.
    m_error = QString::fromLatin1(what) + QStringLiteral(": ") +
              QString::fromLatin1(pcsc_stringify_error(LONG(result)));
    // The card handle is let go before the context it belongs to.
    if (contextLost(LONG(result))) {
        releaseCard();
        dropContext();
    }
    return statusOf(LONG(result));
}

bool PcscCardReader::ensureContext()
{
    if (d->hasContext) {
        return true;
    }
    // A failure leaves hasContext false, so the next call tries again.
    const LONG result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &d->context);
    if (result != SCARD_S_SUCCESS) {
        fail(result, "SCardEstablishContext");
        return false;
    }
    d->hasContext = true;
    return true;
}

void PcscCardReader::dropContext()
{
    if (d->hasContext) {
        SCardReleaseContext(d->context);
        d->hasContext = false;
    }
}

bool PcscCardReader::chooseReader()
{
    DWORD length = 0;
    // The first call, with a null buffer, only reports the needed length; the second fills the
    // buffer of that size.
    LONG result = SCardListReaders(d->context, nullptr, nullptr, &length);
    QByteArray names;
    if (result == SCARD_S_SUCCESS) {
        names.resize(qsizetype(length));
        result = SCardListReaders(d->context, nullptr, names.data(), &length);
    }
    if (result != SCARD_S_SUCCESS) {
        fail(result, "SCardListReaders");
        return false;
    }
    // A multi-string: names ended by a zero, the list by another zero.
    const QByteArray part = m_settings.readerNamePart.trimmed().toLocal8Bit().toLower();
    // Splitting the multi-string yields empty pieces after the final zeros, which are skipped.
    for (const QByteArray& name : names.left(qsizetype(length)).split('\0')) {
        if (!name.isEmpty() && name.toLower().contains(part)) {
            d->reader = name;
            return true;
        }
    }
    // d->reader keeps its previous value when no name matches.
    m_error = QStringLiteral("no reader named like \"%1\"").arg(m_settings.readerNamePart);
    return false;
}

bool PcscCardReader::open()
{
    // Reopening starts from nothing: any card, context and open state are discarded first.
    close();
    m_error.clear();
    if (!ensureContext()) {
        return false;
    }
    if (!chooseReader()) {
        // A context without a matching reader is not kept.
        dropContext();
        return false;
    }
    m_open = true;
    return true;
}

void PcscCardReader::close()
{
    releaseCard();
    dropContext();
    m_open = false;
}

CardStatus PcscCardReader::selectCard(QByteArray& uid)
{
    // Any card held from an earlier poll is let go first, so each selection starts a fresh
    // connection and transaction.
    releaseCard();
    uid.clear();
    if (!m_open) {
        m_error = QStringLiteral("the reader is not open");
        return CardStatus::Failed;
    }
    // pcscd may have been restarted, the reader plugged out and in again.
    if (!ensureContext() || !chooseReader()) {
        return CardStatus::Failed;
    }
    // Timeout 0: the state as it is now, without waiting.
    SCARD_READERSTATE state{};
    state.szReader = d->reader.constData();
    // The unaware current state makes the call report the reader's present state instead of
    // waiting for a change.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    LONG result = SCardGetStatusChange(d->context, 0, &state, 1);
    if (result != SCARD_S_SUCCESS) {
        return fail(result, "SCardGetStatusChange");
    }
    // The high 16 bits of dwEventState carry an event counter, not state flags, so only the low
    // bits are tested.
    const DWORD now = state.dwEventState & 0xFFFF;
    // A mute card, or one held exclusively by another program, is reported as NoCard so polling
    // continues.
    if (!(now & SCARD_STATE_PRESENT) || (now & (SCARD_STATE_MUTE | SCARD_STATE_EXCLUSIVE))) {
        m_error = QStringLiteral("no card on the reader, or another program holds it");
        return CardStatus::NoCard;
    }
    result = SCardConnect(d->context, d->reader.constData(), SCARD_SHARE_SHARED,
                          SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &d->card, &d->protocol);
    if (result != SCARD_S_SUCCESS) {
        return fail(result, "SCardConnect");
    }
    // Set before the transaction begins, so releaseCard also disconnects when beginning the
    // transaction fails.
    d->hasCard = true;
    result = SCardBeginTransaction(d->card);
    if (result == SCARD_W_RESET_CARD) {
        // Another program reset the card: take it up again as it is now.
        result = SCardReconnect(d->card, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                                SCARD_LEAVE_CARD, &d->protocol);
        if (result == SCARD_S_SUCCESS) {
            result = SCardBeginTransaction(d->card);
        }
    }
    if (result != SCARD_S_SUCCESS) {
        // fail() may already have released everything on a lost context; releaseCard is harmless a
        // second time because of the flags.
        const CardStatus status = fail(result, "SCardBeginTransaction");
        releaseCard();
        return status;
    }
    d->inTransaction = true;
    QByteArray answer;
    // Asks the reader for the card's UID; the answer without the status word is the UID itself.
    const CardStatus status = transmit(bytes({0xFF, 0xCA, 0x00, 0x00, 0x00}), &answer);
    if (status != CardStatus::Ok) {
        releaseCard();
        return status;
    }
    // More than 10 bytes is not a card UID; parseUid of the simulated file likewise knows 4, 7 and
    // 10.
    if (answer.isEmpty() || answer.size() > 10) {
        m_error = QStringLiteral("the reader gave no usable UID");
        releaseCard();
        return CardStatus::Failed;
    }
    // The connection and transaction stay open for the following authenticate, readBlock and
    // writeBlock.
    uid = answer;
    return CardStatus::Ok;
}

CardStatus PcscCardReader::authenticate()
{
    if (!d->hasCard) {
        return CardStatus::NoCard;
    }
    // Settings are public, so a key of another length can reach this point without parseKey.
    if (m_settings.keyA.size() != 6) {
        m_error = QStringLiteral("key A must be 6 bytes");
        return CardStatus::Failed;
    }
    // The 5-byte header loads the following 6 key bytes into KeySlot.
    const QByteArray loadKey = bytes({0xFF, 0x82, 0x00, KeySlot, 0x06}) + m_settings.keyA;
    CardStatus status = transmit(loadKey, nullptr);
    if (status != CardStatus::Ok) {
        return status;
    }
    // The five data bytes name block TagBlock, key type A and the slot just loaded; only this
    // block is authenticated.
    return transmit(bytes({0xFF, 0x86, 0x00, 0x00, 0x05, 0x01, 0x00, TagBlock, KeyTypeA, KeySlot}),
                    nullptr);
}

CardStatus PcscCardReader::readBlock(QByteArray& block)
{
    block.clear();
    if (!d->hasCard) {
        return CardStatus::NoCard;
    }
    QByteArray answer;
    // Reads BlockSize bytes of TagBlock.
    const CardStatus status = transmit(bytes({0xFF, 0xB0, 0x00, TagBlock, BlockSize}), &answer);
    if (status != CardStatus::Ok) {
        return status;
    }
    // A wrong length is Failed rather than NoCard, because the card answered.
    if (answer.size() != BlockSize) {
        m_error = QStringLiteral("block 1 came back with %1 bytes").arg(answer.size());
        return CardStatus::Failed;
    }
    block = answer;
    return CardStatus::Ok;
}

CardStatus PcscCardReader::writeBlock(const QByteArray& block)
{
    if (!d->hasCard) {
        return CardStatus::NoCard;
    }
    if (block.size() != BlockSize) {
        m_error = QStringLiteral("block 1 takes exactly 16 bytes");
        return CardStatus::Failed;
    }
    // The header is followed by exactly the 16 block bytes.
    return transmit(bytes({0xFF, 0xD6, 0x00, TagBlock, BlockSize}) + block, nullptr);
}

void PcscCardReader::beep(Beep pattern)
{
    // The buzzer command goes over the card connection, so without a card nothing sounds.
    if (!d->hasCard) {
        return;
    }
    // LEDs unchanged; 100 ms on, 100 ms off, once or twice, buzzer on while on.
    const quint8 repetitions = pattern == Beep::Double ? 2 : 1;
    const QByteArray command = bytes({0xFF, 0x00, 0x40, 0x00, 0x04, 0x01, 0x01, repetitions, 0x01});
    std::array<BYTE, 16> answer{};
    DWORD length = DWORD(answer.size());
    // The protocol negotiated at connect selects the matching PCI header.
    const SCARD_IO_REQUEST* pci = d->protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    // The answer's second byte is the LED state; nothing depends on a beep.
    SCardTransmit(d->card, pci, reinterpret_cast<const BYTE*>(command.constData()),
                  DWORD(command.size()), nullptr, answer.data(), &length);
}

void PcscCardReader::releaseCard()
{
    if (d->inTransaction) {
        SCardEndTransaction(d->card, SCARD_LEAVE_CARD);
        d->inTransaction = false;
    }
    if (d->hasCard) {
        SCardDisconnect(d->card, SCARD_LEAVE_CARD);
        d->hasCard = false;
    }
}

CardStatus PcscCardReader::transmit(const QByteArray& command, QByteArray* data)
{
    // Room for 256 data bytes plus the 2-byte status word.
    std::array<BYTE, 258> answer{};
    DWORD length = DWORD(answer.size());
    const SCARD_IO_REQUEST* pci = d->protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    const LONG result =
        SCardTransmit(d->card, pci, reinterpret_cast<const BYTE*>(command.constData()),
                      DWORD(command.size()), nullptr, answer.data(), &length);
    if (result != SCARD_S_SUCCESS) {
        return fail(result, "SCardTransmit");
    }
    // The transport succeeds even when the card refused: only 90 00 is done.
    if (length < 2 || answer[length - 2] != 0x90 || answer[length - 1] != 0x00) {
        m_error = length < 2
                      ? QStringLiteral("the reader sent no status word")
                      : QStringLiteral("the card answered ") +
                            QString::fromLatin1(
                                QByteArray(reinterpret_cast<const char*>(&answer[length - 2]), 2)
                                    .toHex(' ')
                                    .toUpper());
        return CardStatus::Failed;
    }
    if (data != nullptr) {
        *data = QByteArray(reinterpret_cast<const char*>(answer.data()), qsizetype(length - 2));
    }
    return CardStatus::Ok;
}
