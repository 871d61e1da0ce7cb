/*
 * Acts as a card reader backed by the simulated card file. selectCard loads the file and remembers
 * the UID on the reader as the selected card. authenticate, readBlock and writeBlock each reload
 * the file through checkSelected and fail as NoCard once that card is no longer on the reader. No
 * key is checked: authentication succeeds whenever the selected card is still present. A
 * successful write stores the block under the selected UID and saves the whole file.
 */
#include "core/card/simulated_card_reader.h"

#include <QDir>
#include <QFileInfo>

#include "core/card/simulated_card_file.h"

SimulatedCardReader::SimulatedCardReader(QString filePath) : m_filePath(std::move(filePath)) {}

bool SimulatedCardReader::open()
{
    close();
    // Only the folder is checked; a missing file just means no card.
    m_open = QFileInfo(m_filePath).absoluteDir().exists();
    m_error = m_open ? QString() : QStringLiteral("no folder for %1").arg(m_filePath);
    return m_open;
}

void SimulatedCardReader::close()
{
    releaseCard();
    m_open = false;
}

CardStatus SimulatedCardReader::selectCard(QByteArray& uid)
{
    // A new selection always drops the earlier one and its authentication.
    releaseCard();
    uid.clear();
    if (!m_open) {
        m_error = QStringLiteral("the reader is not open");
        return CardStatus::Failed;
    }
    // A fresh file object is loaded on every call, so changes from the command line take effect at
    // once.
    SimulatedCardFile file(m_filePath);
    if (!file.load()) {
        m_error = file.errorString();
        return CardStatus::Failed;
    }
    const auto card = file.cardOnReader();
    if (!card) {
        m_error = QStringLiteral("no card on the reader");
        return CardStatus::NoCard;
    }
    // Remembered so later steps can tell whether the same card still lies on the reader.
    m_selected = card->uid;
    uid = card->uid;
    return CardStatus::Ok;
}

CardStatus SimulatedCardReader::checkSelected(SimulatedCardFile& file)
{
    if (m_selected.isEmpty()) {
        return CardStatus::NoCard;
    }
    if (!file.load()) {
        m_error = file.errorString();
        return CardStatus::Failed;
    }
    const auto card = file.cardOnReader();
    // A different UID counts as taken off too; the selection is dropped, so the next step answers
    // NoCard.
    if (!card || card->uid != m_selected) {
        m_error = QStringLiteral("the card was taken off the reader");
        releaseCard();
        return CardStatus::NoCard;
    }
    return CardStatus::Ok;
}

CardStatus SimulatedCardReader::authenticate()
{
    SimulatedCardFile file(m_filePath);
    const CardStatus status = checkSelected(file);
    // Reading and writing need this flag, as on real cards.
    m_authenticated = status == CardStatus::Ok;
    return status;
}

CardStatus SimulatedCardReader::readBlock(QByteArray& block)
{
    block.clear();
    if (!m_authenticated) {
        m_error = QStringLiteral("block 1 is not authenticated");
        // Without a selection this is NoCard; with a card but no authentication it is Failed.
        return m_selected.isEmpty() ? CardStatus::NoCard : CardStatus::Failed;
    }
    SimulatedCardFile file(m_filePath);
    const CardStatus status = checkSelected(file);
    if (status == CardStatus::Ok) {
        // checkSelected returned Ok, so cardOnReader holds a value here.
        block = file.cardOnReader()->block1;
    }
    return status;
}

CardStatus SimulatedCardReader::writeBlock(const QByteArray& block)
{
    if (!m_authenticated) {
        m_error = QStringLiteral("block 1 is not authenticated");
        return m_selected.isEmpty() ? CardStatus::NoCard : CardStatus::Failed;
    }
    if (block.size() != BlockSize) {
        m_error = QStringLiteral("block 1 takes exactly 16 bytes");
        return CardStatus::Failed;
    }
    SimulatedCardFile file(m_filePath);
    const CardStatus status = checkSelected(file);
    if (status != CardStatus::Ok) {
        return status;
    }
    // put with a block sets the selected card's block and keeps it on the reader; the other cards'
    // blocks are saved as loaded.
    file.put(m_selected, block);
    if (!file.save()) {
        m_error = file.errorString();
        return CardStatus::Failed;
    }
    return CardStatus::Ok;
}

void SimulatedCardReader::beep(Beep pattern)
{
    // Beeps accumulate in order; nothing in this class clears them.
    m_beeps.append(pattern);
}

void SimulatedCardReader::releaseCard()
{
    // Called on every way a card is let go, including close and a card found gone.
    m_selected.clear();
    m_authenticated = false;
}
