/*
 * Builds the card reader that the [CardReader] section of the system configuration asks for, or
 * answers null with a reason. Backend is compared trimmed and lower-cased, so " PCSC " selects the
 * PC/SC reader. For PC/SC, Reader gives part of the reader name and KeyA the key. A KeyA that
 * fails to parse stops creation instead of being replaced. Every failure is logged with qWarning
 * and also copied to whyNot when that is given.
 */
#include "core/card/card_reader_factory.h"

#include <QDebug>

#include "core/card/card_reader.h"
#include "core/card/pcsc_card_reader.h"
#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "core/shell/sysconfig.h"

std::shared_ptr<CardReader> createCardReader(const Sysconfig& config,
                                             const Installation& installation, QString* whyNot)
{
    namespace Keys = SysconfigKeys::CardReader;
    QString reason;
    const QString backend = config.readString(Keys::Backend).trimmed().toLower();
    if (backend == QLatin1String("simulated")) {
        return std::make_shared<SimulatedCardReader>(SimulatedCardFile::pathIn(installation));
    }
    // An empty Backend, as well as "pcsc", selects the PC/SC reader.
    if (backend.isEmpty() || backend == QLatin1String("pcsc")) {
        PcscCardReader::Settings settings;
        settings.readerNamePart = config.readString(Keys::Reader).trimmed();
        const QString keyText = config.readString(Keys::KeyA).trimmed();
        // A wrong key must not quietly become the factory key.
        const auto key =
            keyText.isEmpty() ? PcscCardReader::factoryKey() : PcscCardReader::parseKey(keyText);
        if (key) {
            settings.keyA = *key;
            return std::make_shared<PcscCardReader>(std::move(settings));
        }
        reason = QStringLiteral("[CardReader] KeyA must be 12 hex digits, not \"%1\"").arg(keyText);
    } else {
        reason = QStringLiteral("[CardReader] Backend must be pcsc or simulated, not \"%1\"")
                     .arg(backend);
    }
    // The same reason text goes both to the log and to the caller.
    qWarning().noquote() << reason;
    if (whyNot != nullptr) {
        *whyNot = reason;
    }
    return nullptr;
}
