#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/store/database.h"

// What one run of the command-line program gave.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// A shop made by `corvantis-cli init` in a temporary folder, with the
// program run against it and its database open beside it for setting up
// rows and checking what a command wrote. Give the program's path from the
// test's CORVANTIS_CLI.
class CliShop {
public:
    CliShop(QString program, const QString& connectionName);

    // False when init failed or the database did not open.
    bool isValid() const { return m_valid; }
    QString home() const { return m_home; }
    QSqlDatabase db() const { return m_database.connection(); }

    // The program with these arguments and --home; its exit code and output.
    CliRun run(QStringList arguments) const;

private:
    QString m_program;
    QTemporaryDir m_dir;
    QString m_home;
    Database m_database;
    bool m_valid = false;
};
