#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "core/card/card_reader.h"

// A PC/SC contactless reader (ACR122U class) through pcsc-lite, speaking the
// reader's pseudo-APDUs to a MIFARE Classic card. Only block 1 is ever
// authenticated, read or written. A card is held in one connection and one
// transaction from selectCard() to releaseCard(), because pcscd powers an
// idle card down between separate connections.
class PcscCardReader final : public CardReader {
public:
    struct Settings {
        QString readerNamePart;  // the first reader whose name contains it; empty: the first
        QByteArray keyA = factoryKey();
    };

    // The key A of blank cards: FF FF FF FF FF FF.
    static QByteArray factoryKey();
    // 12 hex digits (blanks allowed between them); nullopt otherwise.
    static std::optional<QByteArray> parseKey(const QString& text);

    explicit PcscCardReader(Settings settings);
    ~PcscCardReader() override;
    PcscCardReader(const PcscCardReader&) = delete;
    PcscCardReader& operator=(const PcscCardReader&) = delete;

    // True when pcscd answers and a matching reader is attached.
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }

    CardStatus selectCard(QByteArray& uid) override;
    CardStatus authenticate() override;
    CardStatus readBlock(QByteArray& block) override;
    CardStatus writeBlock(const QByteArray& block) override;
    void beep(Beep pattern) override;
    void releaseCard() override;
    QString errorString() const override { return m_error; }

    // The reader chosen at the last open or card selection.
    QString readerName() const;

private:
    struct Pcsc;

    CardStatus transmit(const QByteArray& command, QByteArray* data);
    bool ensureContext();
    bool chooseReader();
    void dropContext();
    CardStatus fail(long result, const char* what);

    Settings m_settings;
    std::unique_ptr<Pcsc> d;
    bool m_open = false;
    QString m_error;
};
