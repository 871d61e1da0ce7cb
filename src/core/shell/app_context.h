#pragma once

#include <QString>
#include <memory>

#include "core/common/clock.h"
#include "core/shell/operator_session.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

class CardReader;

// What every screen works with, handed in from start-up: no globals. The
// outside world (clock, card reader, printer, gateway) comes through
// interfaces so that tests can give their own.
class AppContext {
public:
    AppContext(Installation installation, std::shared_ptr<Clock> clock);

    Installation& installation() { return m_installation; }
    const Installation& installation() const { return m_installation; }
    Database& database() { return m_database; }
    const Clock& clock() const { return *m_clock; }
    std::shared_ptr<Clock> sharedClock() const { return m_clock; }

    // One use of Sysconfig.ini: opened now, closed when the object goes.
    Sysconfig sysconfig() const { return Sysconfig(m_installation.sysconfigPath()); }

    OperatorSession session;
    RefreshFlags flags;
    QString SDID;  // installation tag, 32 upper-case hex digits

    // The card reader in use; null until the card layer sets one.
    CardReader* cardReader() const { return m_cardReader.get(); }
    void setCardReader(std::shared_ptr<CardReader> reader) { m_cardReader = std::move(reader); }

private:
    Installation m_installation;
    std::shared_ptr<Clock> m_clock;
    Database m_database;
    std::shared_ptr<CardReader> m_cardReader;
};
