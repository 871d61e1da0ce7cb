/*
 * Reads the [Database] section of Sysconfig into DatabaseSettings, writes the server choice back,
 * and opens the shop's database as the settings say. read() treats any driver but QPSQL as SQLite
 * and returns at once, so on SQLite connInfo and tillName stay empty and exitBackup keeps its
 * default true. open() picks the server connection or the installation's file from isServer() and
 * names the till on the connection only after a successful open.
 */
#include "core/shell/database_settings.h"

#include <QHostInfo>

#include "core/shell/sysconfig.h"
#include "core/store/installation.h"

DatabaseSettings DatabaseSettings::read(const Sysconfig& config)
{
    using namespace SysconfigKeys;
    DatabaseSettings settings;
    // Trimmed and upper-cased, so "qpsql " also selects the server; an empty or unknown value
    // falls back to QSQLITE.
    settings.driver = config.readString(DatabaseSection::Driver).trimmed().toUpper();
    if (settings.driver != ServerDriver) {
        settings.driver = QStringLiteral("QSQLITE");
        return settings;
    }
    settings.connInfo = config.readString(DatabaseSection::ConnInfo).trimmed();
    // Every till of a server would otherwise back it up at exit.
    settings.exitBackup = config.readBool(DatabaseSection::ExitBackup, false);
    settings.tillName = config.readString(BasicConfiguration::TillName).trimmed();
    // With no till name configured, the machine's host name names the till instead.
    if (settings.tillName.isEmpty()) {
        settings.tillName = QHostInfo::localHostName();
    }
    return settings;
}

bool DatabaseSettings::writeServer(Sysconfig& config, const QString& connInfo)
{
    using namespace SysconfigKeys;
    config.setString(DatabaseSection::Driver, ServerDriver);
    config.setString(DatabaseSection::ConnInfo, connInfo);
    config.setString(DatabaseSection::ExitBackup, QStringLiteral("1"));
    // The three values are only set on the object; the return value is commit()'s result.
    return config.commit();
}

bool DatabaseSettings::open(Database& database, const Installation& installation,
                            Database::OpenMode mode) const
{
    const bool opened = isServer() ? database.openServer(connInfo, mode)
                                   : database.open(installation.databasePath(), mode);
    if (opened) {
        database.setTillName(tillName);
    }
    return opened;
}

QString DatabaseSettings::where(const Installation& installation) const
{
    return isServer() ? connInfo : installation.databasePath();
}
