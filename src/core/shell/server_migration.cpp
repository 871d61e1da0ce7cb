/*
 * Copies an installation's SQLite file into an empty PostgreSQL database and then switches the
 * installation over. migrate() checks the settings and the target, opens a read transaction on the
 * file so every read sees one moment, and inside one server transaction builds the schema, copies
 * each table, advances identities and compares the row count and integer sums from both sides.
 * Every failure before the commit returns without committing, and the configuration is rewritten
 * only after the commit succeeds.
 */
#include "core/shell/server_migration.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"
#include "core/store/batch_insert.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "core/store/migration_step.h"

namespace {

struct SourceTable {
    QString name;
    QStringList columns;
    QStringList integerColumns;  // money, counts, points, IDs: summed to compare
};

// The tables of the SQLite file with their columns, by name.
bool sourceTables(QSqlDatabase db, QList<SourceTable>* tables, QString* error)
{
    QSqlQuery query(db);
    // Name order sets both the copy order and the order of the returned counts; SQLite's own
    // tables are left out.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        tables->append({query.value(0).toString(), {}, {}});
    }
    for (SourceTable& table : *tables) {
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table.name))) {
            *error = query.lastError().text();
            return false;
        }
        while (query.next()) {
            const QString column = query.value(1).toString();
            table.columns.append(column);
            // Only a declared type of exactly INTEGER, in any case, is summed; an INT or BIGINT
            // column is copied but not compared.
            if (query.value(2).toString().compare(u"INTEGER", Qt::CaseInsensitive) == 0) {
                table.integerColumns.append(column);
            }
        }
    }
    return true;
}

// The row count and the sum of every integer column (rowid included), as
// texts, so that both engines' answers compare exactly.
bool tableFigures(QSqlDatabase db, const SourceTable& table, QStringList* figures, QString* error)
{
    // rowid is summed too, so rows that kept their count but changed rowids still show a
    // difference.
    QStringList parts{QStringLiteral("COUNT(*)"), QStringLiteral("SUM(rowid)")};
    for (const QString& column : table.integerColumns) {
        parts.append(QStringLiteral("SUM(%1)").arg(column));
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2").arg(parts.join(u", "), table.name)) ||
        !query.next()) {
        *error = table.name + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    for (int i = 0; i < parts.size(); ++i) {
        const QVariant value = query.value(i);
        // SUM over no rows is NULL and stays a null text, so an empty table with one integer
        // column gives 0, null, null on both sides and compares equal.
        figures->append(value.isNull() ? QString() : QString::number(value.toLongLong()));
    }
    return true;
}

bool copyTable(QSqlDatabase source, QSqlDatabase target, const SourceTable& table, QString* error)
{
    QSqlQuery clear(target);
    // The schema's own first rows (users, rights, categories) give way to
    // the shop's.
    if (!clear.exec(QStringLiteral("DELETE FROM ") + table.name)) {
        *error = table.name + QStringLiteral(": ") + clear.lastError().text();
        return false;
    }
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    // rowid is read last and inserted as a column, so the server rows keep the file's IDs in their
    // order.
    if (!rows.exec(QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid")
                       .arg(table.columns.join(u", "), table.name))) {
        *error = table.name + QStringLiteral(": ") + rows.lastError().text();
        return false;
    }
    BatchInsert insert(target, table.name, QStringList(table.columns) << QStringLiteral("rowid"));
    const int width = int(table.columns.size()) + 1;
    QVariantList row;
    row.reserve(width);
    while (rows.next()) {
        row.clear();
        for (int i = 0; i < width; ++i) {
            row.append(rows.value(i));
        }
        if (!insert.add(row)) {
            *error = insert.errorString();
            return false;
        }
    }
    if (!insert.finish()) {
        *error = insert.errorString();
        return false;
    }
    return true;
}

}  // namespace

namespace ServerMigration {

Result<CopiedTables> migrate(const Installation& installation, const QString& connInfo)
{
    const auto fail = [](const QString& message) { return Refusal::error(message); };
    Sysconfig config(installation.sysconfigPath());
    const DatabaseSettings settings = DatabaseSettings::read(config);
    if (settings.isServer()) {
        return fail(QStringLiteral("this installation already uses the server %1; "
                                   "there is nothing to migrate")
                        .arg(settings.connInfo));
    }
    if (!QFileInfo::exists(installation.databasePath())) {
        return fail(QStringLiteral("no database at ") + installation.databasePath());
    }
    // Opened as the program opens it: an older file is brought up to the
    // schema the server gets.
    Database source(QStringLiteral("migrate-source"));
    if (!source.open(installation.databasePath())) {
        return fail(QStringLiteral("cannot open %1: %2")
                        .arg(installation.databasePath(), source.errorString()));
    }
    Database target(QStringLiteral("migrate-target"));
    if (!target.connectServer(connInfo)) {
        return fail(QStringLiteral("cannot connect to %1: %2")
                        .arg(connInfo, target.errorString().trimmed()));
    }
    // No value means the check itself failed; that and a non-empty database are refused with
    // different messages.
    const std::optional<bool> empty = target.isEmptyServer();
    if (!empty) {
        return fail(target.errorString());
    }
    if (!*empty) {
        return fail(QStringLiteral("the database %1 is not empty; migrate only into a new, "
                                   "empty database")
                        .arg(connInfo));
    }

    QList<SourceTable> tables;
    QString error;
    QSqlDatabase file = source.connection();
    QSqlDatabase server = target.connection();
    QSqlQuery snapshot(file);
    // One read transaction: the copy is of one moment of the file.
    if (!snapshot.exec(QStringLiteral("BEGIN")) || !sourceTables(file, &tables, &error)) {
        return fail(error.isEmpty() ? snapshot.lastError().text() : error);
    }
    CopiedTables copied;
    {
        // Schema, rows and identity advance share this transaction, so the checks below read the
        // uncommitted copy and a failed check keeps it from ever being committed.
        Transaction transaction(server);
        if (!transaction.isActive()) {
            return fail(transaction.errorString());
        }
        // The schema's seed rows are removed again by copyTable's DELETE for each table the file
        // also has.
        if (!target.migrate(MigrationStep::builtIn())) {
            return fail(QStringLiteral("cannot make the schema: ") + target.errorString());
        }
        for (const SourceTable& table : std::as_const(tables)) {
            if (!copyTable(file, server, table, &error)) {
                return fail(QStringLiteral("copy failed, nothing changed: ") + error);
            }
        }
        // Every rowid and ID numbers on after the rows copied in.
        if (!Database::advanceIdentities(server, &error)) {
            return fail(QStringLiteral("copy failed, nothing changed: ") + error);
        }
        for (const SourceTable& table : std::as_const(tables)) {
            QStringList before;
            QStringList after;
            if (!tableFigures(file, table, &before, &error) ||
                !tableFigures(server, table, &after, &error)) {
                return fail(QStringLiteral("check failed, nothing changed: ") + error);
            }
            // With 3 rows and rowid sum 6 in the file but 3 and 7 on the server, the refusal shows
            // 3/6 against 3/7.
            if (before != after) {
                return fail(QStringLiteral("check failed, nothing changed: %1 has rows "
                                           "and sums %2 in the file but %3 on the server")
                                .arg(table.name, before.join(u'/'), after.join(u'/')));
            }
            // The count is the file's first figure, equal to the server's after the check.
            copied.append({table.name, before.value(0).toLongLong()});
        }
        if (!transaction.commit()) {
            return fail(transaction.errorString());
        }
    }
    // The read transaction only held the snapshot, so it ends without changes once the server copy
    // is committed.
    snapshot.exec(QStringLiteral("ROLLBACK"));
    // The switch comes last: if the file cannot be written, the server keeps the committed copy
    // while the installation still uses its file, and the message says so.
    if (!DatabaseSettings::writeServer(config, connInfo)) {
        return fail(QStringLiteral("the server holds the copy, but Sysconfig.ini cannot be "
                                   "written (%1): the installation still uses %2")
                        .arg(config.lastError(), installation.databasePath()));
    }
    return copied;
}

}  // namespace ServerMigration
