#pragma once

#include <QByteArray>
#include <QString>

// Outcome of one reader operation. NoCard covers everything that polling
// simply waits out (no card, card taken away, card busy); Failed means the
// reader, its service or the card refused the operation.
enum class CardStatus { Ok, NoCard, Failed };

// The reader's buzzer: Short is the pattern (1, 1, 1) of refusals and claims,
// Double the pattern (2, 1, 1) of an accepted card.
enum class Beep { Short, Double };

// A contactless card reader as the card functions use it: the operations of
// a MIFARE Classic desktop reader, on data block 1 only. Implementations:
// PC/SC readers and the simulated reader of the installation folder.
//
// A card is used from selectCard() to releaseCard(): authenticate, read,
// write and beep act on the card selected last.
class CardReader {
public:
    static constexpr int BlockSize = 16;

    virtual ~CardReader() = default;
    // Opens the reader (closing one already open); false when it cannot.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Selects the card in the field and gives its UID, most significant
    // byte first.
    virtual CardStatus selectCard(QByteArray& uid) = 0;
    // Authenticates block 1 of the selected card with the configured key A.
    virtual CardStatus authenticate() = 0;
    // The 16 bytes of block 1.
    virtual CardStatus readBlock(QByteArray& block) = 0;
    // Writes 16 bytes to block 1.
    virtual CardStatus writeBlock(const QByteArray& block) = 0;
    // Sounds the buzzer; a failure is of no consequence.
    virtual void beep(Beep pattern) = 0;
    // Ends the use of the selected card (a no-op without one).
    virtual void releaseCard() = 0;

    // What went wrong last, for logs and the command line.
    virtual QString errorString() const = 0;
};
