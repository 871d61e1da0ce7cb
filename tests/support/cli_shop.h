#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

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
    // With an empty connection name no connection stays open: exec() and
    // scalar() open their own each time, for tests whose command replaces
    // the file under a kept one (a restore).
    CliShop(QString program, const QString& connectionName);
    ~CliShop();
    CliShop(const CliShop&) = delete;
    CliShop& operator=(const CliShop&) = delete;

    // False when init failed or the database did not open.
    bool isValid() const { return m_valid; }
    QString home() const { return m_home; }
    // The kept connection; not valid when none is kept.
    QSqlDatabase db() const { return m_database.connection(); }
    // A path in the temporary folder beside the shop, for files handed to
    // the program.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // One statement with its bound values; false, with the error as a
    // warning, when it fails.
    bool exec(const QString& sql, const QVariantList& values = {}) const;
    // The first value of a one-row query; not valid when it fails or finds
    // no row.
    QVariant scalar(const QString& sql) const;

    // The program with these arguments and --home; its exit code and output.
    CliRun run(QStringList arguments) const;

    // The program with exactly these arguments, for runs without a shop.
    static CliRun runProgram(const QString& program, const QStringList& arguments);

private:
    template <typename Use>
    void withConnection(Use use) const;

    QString m_program;
    QTemporaryDir m_dir;
    QString m_home;
    Database m_database;
    QString m_serverDatabase;  // against the test server: its database
    bool m_keepsConnection = false;
    bool m_valid = false;
};
