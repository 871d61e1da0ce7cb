#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/card/card_reader.h"

class SimulatedCardFile;

// A reader without hardware, for shops without one and for demonstrations:
// the card on it is the one SimulatedCardFile keeps in the installation
// folder. Every operation looks at the file again, so a card taken off with
// the command line is gone at once.
class SimulatedCardReader final : public CardReader {
public:
    explicit SimulatedCardReader(QString filePath);

    // True when the file's folder exists (the file itself may be missing).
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

    // The buzzer has no sound here; what it would have sounded, in order.
    QList<Beep> beeps() const { return m_beeps; }

private:
    // Loads the file: Ok when the selected card still lies on the reader.
    CardStatus checkSelected(SimulatedCardFile& file);

    QString m_filePath;
    bool m_open = false;
    QByteArray m_selected;
    bool m_authenticated = false;
    QList<Beep> m_beeps;
    QString m_error;
};
