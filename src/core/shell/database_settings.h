#pragma once

#include <QString>

#include "core/store/database.h"

class Installation;
class Sysconfig;

// The [Database] section of Sysconfig.ini and the till's name, and the one
// way every program opens the shop's database from them.
struct DatabaseSettings {
    static inline const QString ServerDriver = QStringLiteral("QPSQL");

    QString driver;    // "QSQLITE" or "QPSQL"
    QString connInfo;  // QPSQL only
    bool exitBackup = true;
    QString tillName;  // empty on SQLite

    bool isServer() const { return driver == ServerDriver; }

    static DatabaseSettings read(const Sysconfig& config);
    // Writes Driver=QPSQL, ConnInfo and ExitBackup=1 (the till that sets the
    // server up is the back office); false when the file cannot be written.
    static bool writeServer(Sysconfig& config, const QString& connInfo);

    // Opens the file or the server and names the till on the connection.
    // A missing SQLite file is made only with CreateIfMissing.
    bool open(Database& database, const Installation& installation,
              Database::OpenMode mode = Database::OpenExisting) const;
    // Where the data is, for messages: the file's path or the server's
    // connection string.
    QString where(const Installation& installation) const;
};
