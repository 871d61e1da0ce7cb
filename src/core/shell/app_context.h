#pragma once

#include <QString>
#include <memory>

#include "core/common/clock.h"
#include "core/shell/operator_rights.h"
#include "core/shell/operator_session.h"
#include "core/shell/regional_formats.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

class CardReader;
class SmsGateway;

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

    // One use of Sysconfig.ini: opened now, closed when the object goes.
    Sysconfig sysconfig() const { return Sysconfig(m_installation.sysconfigPath()); }

    OperatorSession session;
    // The session's group rights, set with the menu's after every login.
    OperatorRights rights = OperatorRights::all();
    RefreshFlags flags;
    RegionalFormats regionalFormats;  // the user's locale while ours is in force
    QString SDID;                     // installation tag, 32 upper-case hex digits

    // The card reader in use; null until the card layer sets one.
    CardReader* cardReader() const { return m_cardReader.get(); }
    void setCardReader(std::shared_ptr<CardReader> reader) { m_cardReader = std::move(reader); }

    // The text-message gateway a caller gave; null means the HTTP gateway
    // at [SMS] Gateway (see smsGatewayFor in core/messaging).
    std::shared_ptr<SmsGateway> smsGateway() const { return m_smsGateway; }
    void setSmsGateway(std::shared_ptr<SmsGateway> gateway) { m_smsGateway = std::move(gateway); }

private:
    Installation m_installation;
    std::shared_ptr<Clock> m_clock;
    Database m_database;
    std::shared_ptr<CardReader> m_cardReader;
    std::shared_ptr<SmsGateway> m_smsGateway;
};
