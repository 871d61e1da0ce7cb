#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

class Installation;

// The simulated reader's world, kept in SimulatedCard.txt of the
// installation folder: the card lying on the reader and block 1 of every
// card it has seen, so that a card taken off and put back keeps its tag.
// The program reads it; `corvantis-cli card` puts cards on and takes them off.
//
//   OnReader=04A1B2C3
//   Card=04A1B2C3 6F1E...(32 hex digits)
class SimulatedCardFile {
public:
    struct Card {
        QByteArray uid;
        QByteArray block1;
    };

    explicit SimulatedCardFile(QString filePath);
    static QString pathIn(const Installation& installation);

    // A UID as cards have them: 4, 7 or 10 bytes written as hex digits.
    static std::optional<QByteArray> parseUid(const QString& text);
    // 32 hex digits.
    static std::optional<QByteArray> parseBlock(const QString& text);

    // A missing file is an empty reader; false when the file cannot be read
    // or is not in this form, with errorString().
    bool load();
    // Replaces the file as a whole, so a reader never sees half of it.
    bool save();

    std::optional<Card> cardOnReader() const;
    // Puts the card on the reader with its block 1 as last seen (blank for
    // a card never seen), or with the block given.
    void put(const QByteArray& uid, std::optional<QByteArray> block1 = std::nullopt);
    void remove() { m_onReader.clear(); }

    QString filePath() const { return m_filePath; }
    QString errorString() const { return m_error; }

private:
    QString m_filePath;
    QByteArray m_onReader;
    QMap<QByteArray, QByteArray> m_blocks;
    QString m_error;
};
