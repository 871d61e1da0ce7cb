// DatabaseMaintenance::restore: the chosen file is checked as a staged copy
// while the live database stays open, so a wrong file changes nothing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "core/common/date_texts.h"
#include "core/store/batch_insert.h"
#include "core/store/database.h"
#include "core/store/database_maintenance.h"
#include "core/store/installation.h"
#include "core/store/migration_step.h"

namespace {

// The files SQLite may keep beside a database, removed or looked for around the rename of the
// staged copy.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// For a restore stopped before the live database changed: the reason goes under
// RestoreFailedMessage, with the focus on the restore path.
Refusal refusedWith(const QString& reason)
{
    Refusal refusal =
        Refusal::refused(DatabaseMaintenance::RestoreFailedMessage + QLatin1Char('\n') + reason,
                         DatabaseMaintenance::Field::RestorePath, Refusal::Untimed);
    return refusal;
}

Refusal failedWith(const QString& reason)
{
    // For failures after the live file was touched. Unlike refusedWith, it carries no field to
    // focus.
    Refusal refusal =
        Refusal::error(DatabaseMaintenance::RestoreFailedMessage + QLatin1Char('\n') + reason);
    refusal.timeoutMs = Refusal::Untimed;
    return refusal;
}

void removeCompanions(const QString& file)
{
    // Failures to remove are not reported here; companionsLeft is asked afterwards where that
    // matters.
    for (const char* suffix : CompanionSuffixes) {
        QFile::remove(file + QLatin1String(suffix));
    }
}

bool companionsLeft(const QString& file)
{
    for (const char* suffix : CompanionSuffixes) {
        if (QFileInfo::exists(file + QLatin1String(suffix))) {
            return true;
        }
    }
    return false;
}

void removeStaged(const QString& staging)
{
    // The staged copy and any companions that opening it for the check may have left.
    QFile::remove(staging);
    removeCompanions(staging);
}

// Empty when the file is a sound database of this system that this program
// can open; otherwise why not.
QString stagedProblem(const QString& staging)
{
    // A fresh name per check keeps this connection apart from the live one and from any earlier
    // check's connection.
    const QString name =
        QStringLiteral("corvantis-restore-") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(staging);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // Opening succeeds even on a file that is no database; the first read of sqlite_master
            // is where such a file fails.
            if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                problem =
                    QStringLiteral("所选文件不是数据库文件 (%1)").arg(query.lastError().text());
            } else if (!query.exec(QStringLiteral(
                           "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                           "('SchemaVersion', 'CustomerInfo', 'AdminInfo')")) ||
                       !query.next() || query.value(0).toInt() != 3) {
                problem = QStringLiteral("所选文件不是本系统的数据库");
            } else if (!query.exec(QStringLiteral("SELECT Version FROM SchemaVersion")) ||
                       !query.next()) {
                problem = QStringLiteral("所选文件的数据库版本无法读取");
            } else if (const int version = query.value(0).toInt(); version <= 0) {
                problem = QStringLiteral("所选文件的数据库版本无效");
            } else if (version > Database::CurrentSchemaVersion) {
                problem = QStringLiteral("所选文件的数据库版本 %1 比本程序 (%2) 新")
                              .arg(version)
                              .arg(Database::CurrentSchemaVersion);
            } else if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problem = QStringLiteral("所选文件已损坏 (%1)").arg(query.lastError().text());
            } else {
                QStringList faults;
                while (query.next()) {
                    if (query.value(0).toString() != QStringLiteral("ok")) {
                        faults.append(query.value(0).toString());
                    }
                }
                if (!faults.isEmpty()) {
                    // Only the first three faults are shown, joined by "; ".
                    problem = QStringLiteral("所选文件已损坏 (%1)")
                                  .arg(faults.mid(0, 3).join(QStringLiteral("; ")));
                }
            }
            query.finish();
        }
        db.close();
    }
    // Reached on every path, so each check leaves no named connection behind.
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString safetyCopyName(const QString& folder, const QString& stamp)
{
    // With stamp S the names tried are BeforeRestore_S.bak, then BeforeRestore_S_2.bak,
    // BeforeRestore_S_3.bak, and so on until one is free.
    QString file = QDir(folder).filePath(QStringLiteral("BeforeRestore_%1.bak").arg(stamp));
    // Two restores within one second must not overwrite the first copy.
    for (int n = 2; QFileInfo::exists(file); ++n) {
        file = QDir(folder).filePath(QStringLiteral("BeforeRestore_%1_%2.bak").arg(stamp).arg(n));
    }
    return file;
}

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    // The wide-string path keeps non-ASCII folder names intact. The error_code overload reports
    // failure instead of throwing, and rename replaces an existing target.
    std::filesystem::rename(std::filesystem::path(from.toStdWString()),
                            std::filesystem::path(to.toStdWString()), code);
    if (code) {
        *error = QStringLiteral("无法把 %1 换入 %2: %3")
                     .arg(from, to, QString::fromLocal8Bit(code.message().c_str()));
        return false;
    }
    return true;
}

// ---- On a server: a pg_dump archive -------------------------------------

// A program of the PostgreSQL client; false with its complaint.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output,
             QString* error)
{
    QProcess process;
    process.start(program, arguments);
    // Waits without a time limit; failing to start means the program could not be found or run.
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("找不到 PostgreSQL 客户端程序 %1 (%2)")
                     .arg(program, process.errorString());
        return false;
    }
    // The tool gets no input, and closing the channel lets it see the end of input at once.
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // The tool's own standard error is preferred as the reason; QProcess's error text is the
        // fallback when that is empty.
        const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *error = why.isEmpty() ? program + QStringLiteral(": ") + process.errorString() : why;
        return false;
    }
    // Standard output is read only when the caller asks for it; a pg_restore writing with --file
    // passes nullptr.
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return true;
}

// The table name of a dump's "public.customerinfo" or "\"Odd\"", lower case.
QString bareName(QString qualified)
{
    // The last dot-separated part is kept, with quotes removed and lower-cased:
    // "public.customerinfo" gives "customerinfo" and "\"Odd\"" gives "odd".
    qualified = qualified.section(QLatin1Char('.'), -1);
    qualified.remove(QLatin1Char('"'));
    return qualified.toLower();
}

// One field of a COPY text row: \N is NULL, backslash escapes as PostgreSQL
// writes them; the bytes are UTF-8.
QVariant copyField(QByteArrayView raw)
{
    if (raw == "\\N") {
        // A null string variant, so \N stays apart from an empty field, which becomes an empty
        // string.
        return QVariant(QMetaType::fromType<QString>());
    }
    if (!raw.contains('\\')) {
        // Without a backslash the field needs no unescaping.
        return QString::fromUtf8(raw);
    }
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        // An ordinary byte, or a backslash that is the field's last byte, is copied as it is.
        if (c != '\\' || i + 1 >= raw.size()) {
            bytes.append(c);
            continue;
        }
        const char e = raw.at(++i);
        switch (e) {
            case 'b':
                bytes.append('\b');
                break;
            case 'f':
                bytes.append('\f');
                break;
            case 'n':
                bytes.append('\n');
                break;
            case 'r':
                bytes.append('\r');
                break;
            case 't':
                bytes.append('\t');
                break;
            case 'v':
                bytes.append('\v');
                break;
            // One or two hex digits follow: "\x41" gives byte 0x41. With no digit, as in "\xg",
            // only 'x' is kept and the 'g' is read next.
            case 'x': {
                int value = 0;
                int digits = 0;
                while (digits < 2 && i + 1 < raw.size() && std::isxdigit(uchar(raw.at(i + 1)))) {
                    value = value * 16 + QByteArray(1, raw.at(++i)).toInt(nullptr, 16);
                    ++digits;
                }
                bytes.append(digits == 0 ? 'x' : char(value));
                break;
            }
            default:
                // One to three octal digits: "\101" gives 65.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int digits = 1; digits < 3 && i + 1 < raw.size() && raw.at(i + 1) >= '0' &&
                                         raw.at(i + 1) <= '7';
                         ++digits) {
                        value = value * 8 + (raw.at(++i) - '0');
                    }
                    bytes.append(char(value));
                } else {
                    // Any other escaped character stands for itself, so "\\" gives one backslash.
                    bytes.append(e);
                }
        }
    }
    // Decoding happens only after unescaping, so a UTF-8 character written as separate escaped
    // bytes comes out whole.
    return QString::fromUtf8(bytes);
}

// What a dump script hands on: its statements, and each COPY block as its
// table, its columns and its rows.
struct DumpReader {
    // Each callback returns false to stop the reading. readDump then returns false with whatever
    // the callback put into its own error text.
    std::function<bool(const QString& statement)> statement;
    std::function<bool(const QString& table, const QStringList& columns)> copy;
    std::function<bool(const QVariantList& row)> row;
    std::function<bool()> copyEnd;
};

// Reads the plain script pg_restore wrote, statement by statement (the
// semicolons that end a line outside quotes, dollar quotes and comments).
bool readDump(const QString& file, const DumpReader& reader, QString* error)
{
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly)) {
        *error = script.errorString();
        return false;
    }
    // Captures the table name and the text inside the column parentheses of a "COPY name (a, b)
    // FROM stdin;" statement.
    static const QRegularExpression copyHead(
        QStringLiteral("^COPY\\s+(\\S+)\\s*\\((.*)\\)\\s+FROM\\s+stdin;\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    // A dollar-quote tag such as "$$" or "$body$".
    static const QRegularExpression dollarTag(QStringLiteral("\\$[A-Za-z_0-9]*\\$"));
    QString statement;
    QChar quote;     // ' or " while inside one
    QString dollar;  // the tag while inside a dollar-quoted text
    while (!script.atEnd()) {
        QByteArray bytes = script.readLine();
        if (bytes.endsWith('\n')) {
            bytes.chop(1);
        }
        const QString line = QString::fromUtf8(bytes);
        // Blank, comment and backslash lines are skipped only between statements; inside a
        // statement they are kept as part of it.
        if (statement.isEmpty() &&
            (line.trimmed().isEmpty() || line.startsWith(QLatin1String("--")) ||
             line.startsWith(QLatin1Char('\\')))) {
            continue;  // comments and psql's own commands (\connect, \restrict)
        }
        bool commentToEnd = false;
        // The quote and dollar state lives outside the loop, so quoted text and dollar-quoted
        // bodies may run over many lines.
        for (qsizetype i = 0; i < line.size() && !commentToEnd; ++i) {
            const QChar c = line.at(i);
            if (!dollar.isEmpty()) {
                // Only the very tag that opened the text closes it.
                if (line.mid(i, dollar.size()) == dollar) {
                    i += dollar.size() - 1;
                    dollar.clear();
                }
            } else if (!quote.isNull()) {
                // A doubled quote inside a string closes and reopens it at once, so the state
                // stays right.
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('-') && line.mid(i, 2) == QLatin1String("--")) {
                // Outside quotes, "--" ends the scan of the line; the rest is still appended but
                // cannot open a quote.
                commentToEnd = true;
            } else if (c == QLatin1Char('$')) {
                const QRegularExpressionMatch tag = dollarTag.match(line, i);
                // A "$" counts only when a whole tag starts exactly here; otherwise it is an
                // ordinary character.
                if (tag.hasMatch() && tag.capturedStart() == i) {
                    dollar = tag.captured();
                    i += dollar.size() - 1;
                }
            }
        }
        statement += line + QLatin1Char('\n');
        // A statement ends only at a line ending in ';' while no quote and no dollar text is open.
        if (!quote.isNull() || !dollar.isEmpty() || !line.trimmed().endsWith(QLatin1Char(';'))) {
            continue;
        }
        const QString complete = statement.trimmed();
        statement.clear();
        // A COPY statement is followed by raw data lines, read below until "\.".
        const QRegularExpressionMatch copy = copyHead.match(complete);
        if (!copy.hasMatch()) {
            if (!reader.statement(complete)) {
                return false;
            }
            continue;
        }
        // Column names are kept as the dump writes them, only trimmed.
        QStringList columns = copy.captured(2).split(QLatin1Char(','));
        for (QString& column : columns) {
            column = column.trimmed();
        }
        if (!reader.copy(copy.captured(1), columns)) {
            return false;
        }
        bool ended = false;
        while (!script.atEnd()) {
            // Data lines are split on tabs before any unescaping; a tab inside a value is written
            // as \t, so every literal tab separates fields.
            QByteArray data = script.readLine();
            if (data.endsWith('\n')) {
                data.chop(1);
            }
            // The line "\." ends the block.
            if (data == "\\.") {
                ended = true;
                break;
            }
            QVariantList fields;
            fields.reserve(columns.size());
            for (const QByteArray& field : data.split('\t')) {
                fields.append(copyField(field));
            }
            // A row with more or fewer fields than the header's columns stops the whole read.
            if (fields.size() != columns.size()) {
                *error = QStringLiteral("%1: 一行数据的列数不对").arg(copy.captured(1));
                return false;
            }
            if (!reader.row(fields)) {
                return false;
            }
        }
        // The file ended before the block's terminator.
        if (!ended) {
            *error = QStringLiteral("%1: 数据不完整").arg(copy.captured(1));
            return false;
        }
        if (!reader.copyEnd()) {
            return false;
        }
    }
    // Text left without its closing ';' means the script is cut short.
    if (!statement.trimmed().isEmpty()) {
        *error = QStringLiteral("备份文件的最后一条语句不完整");
        return false;
    }
    return true;
}

// Statements of a dump that speak of the session or of the schema itself,
// not of the shop's tables: the live database keeps its own.
bool isSessionStatement(const QString& statement)
{
    // Anchored at the start and case-insensitive. The statements it matches are skipped by
    // replayDump instead of being run.
    static const QRegularExpression session(
        QStringLiteral("^(SET\\s|SELECT\\s+pg_catalog\\.set_config\\(|CREATE\\s+SCHEMA\\s|"
                       "ALTER\\s+SCHEMA\\s|COMMENT\\s+ON\\s+(SCHEMA|EXTENSION)\\s|"
                       "CREATE\\s+EXTENSION\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return session.match(statement).hasMatch();
}

// The tables a pg_dump archive holds, by its table of contents; false when
// the file is no archive pg_restore can read.
bool archiveTables(const QString& file, QStringList* tables, QString* error)
{
    QByteArray list;
    // pg_restore --list prints the archive's table of contents; a tool that fails to start or
    // exits with an error makes this false.
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, &list, error)) {
        return false;
    }
    static const QRegularExpression entry(
        QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+(\\S+)\\s+(\\S+)"),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(list);
    for (QRegularExpressionMatchIterator it = entry.globalMatch(text); it.hasNext();) {
        // Names are lower-cased, so the caller compares them in lower case.
        tables->append(bareName(it.next().captured(2)));
    }
    return true;
}

// Empty when the script is a whole database of this system this program
// can take; otherwise why not.
QString scriptProblem(const QString& script)
{
    // Stays -1 unless a row of a schemaversion block with a version column is read.
    int version = -1;
    int versionColumn = -1;
    bool inVersion = false;
    QString error;
    const bool read = readDump(script,
                               {[](const QString&) { return true; },
                                [&](const QString& table, const QStringList& columns) {
                                    // Every COPY header sets the flag anew, so only rows of the
                                    // schemaversion block are looked at.
                                    inVersion = bareName(table) == QLatin1String("schemaversion");
                                    if (inVersion) {
                                        versionColumn =
                                            int(columns.indexOf(QStringLiteral("version")));
                                    }
                                    return true;
                                },
                                [&](const QVariantList& row) {
                                    if (inVersion && versionColumn >= 0) {
                                        // The last row read wins. A null or unreadable value gives
                                        // 0, which is reported as invalid.
                                        version = row.at(versionColumn).toInt();
                                    }
                                    return true;
                                },
                                [&] {
                                    inVersion = false;
                                    return true;
                                }},
                               &error);
    if (!read) {
        return QStringLiteral("所选文件已损坏 (%1)").arg(error);
    }
    // No version row was read at all.
    if (version < 0) {
        return QStringLiteral("所选文件的数据库版本无法读取");
    }
    if (version == 0) {
        return QStringLiteral("所选文件的数据库版本无效");
    }
    if (version > Database::CurrentSchemaVersion) {
        return QStringLiteral("所选文件的数据库版本 %1 比本程序 (%2) 新")
            .arg(version)
            .arg(Database::CurrentSchemaVersion);
    }
    return {};
}

// Every table, sequence and function of the live schema goes: the archive
// brings its own.
bool dropLiveObjects(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    QStringList drops;
    // The DROP statements are collected first and run afterwards, because running them on the same
    // query would discard the result still being read. quote_ident keeps mixed-case names intact.
    if (!query.exec(QStringLiteral(
            "SELECT 'DROP TABLE IF EXISTS ' || quote_ident(table_name) || ' CASCADE' "
            "FROM information_schema.tables WHERE table_schema = current_schema() "
            "AND table_type = 'BASE TABLE'"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        drops.append(query.value(0).toString());
    }
    // The regprocedure text carries the argument types, so each overload gets its own DROP.
    // prokind 'f' limits this to plain functions.
    if (!query.exec(QStringLiteral(
            "SELECT 'DROP FUNCTION IF EXISTS ' || p.oid::regprocedure::text || ' CASCADE' "
            "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = current_schema() AND p.prokind = 'f'"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        drops.append(query.value(0).toString());
    }
    // Tables go first, with CASCADE for the objects that depend on them.
    for (const QString& drop : std::as_const(drops)) {
        if (!query.exec(drop)) {
            *error = query.lastError().text();
            return false;
        }
    }
    // Sequences are listed only after the tables are dropped; those that went with their tables
    // are no longer listed.
    if (!query.exec(QStringLiteral(
            "SELECT 'DROP SEQUENCE IF EXISTS ' || quote_ident(sequence_name) "
            "FROM information_schema.sequences WHERE sequence_schema = current_schema()"))) {
        *error = query.lastError().text();
        return false;
    }
    drops.clear();
    while (query.next()) {
        drops.append(query.value(0).toString());
    }
    for (const QString& drop : std::as_const(drops)) {
        if (!query.exec(drop)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Runs the script into the open transaction.
bool replayDump(QSqlDatabase db, const QString& script, QString* error)
{
    // One BatchInsert per COPY block, built with that block's table and columns and dropped at the
    // block's end.
    std::optional<BatchInsert> insert;
    QSqlQuery query(db);
    return readDump(script,
                    {[&](const QString& statement) {
                         // Session and schema statements count as done without being run.
                         if (isSessionStatement(statement) || query.exec(statement)) {
                             return true;
                         }
                         *error = query.lastError().text();
                         return false;
                     },
                     [&](const QString& table, const QStringList& columns) {
                         insert.emplace(db, table, columns);
                         return true;
                     },
                     [&](const QVariantList& row) {
                         // readDump always calls copy before any row, so the insert exists here.
                         if (insert->add(row)) {
                             return true;
                         }
                         *error = insert->errorString();
                         return false;
                     },
                     [&] {
                         // The block's rows are not complete until finish succeeds, and its
                         // failure stops the replay.
                         const bool done = insert->finish();
                         if (!done) {
                             *error = insert->errorString();
                         }
                         insert.reset();
                         return done;
                     }},
                    error);
}
}  // namespace

Result<RestoreOutcome> DatabaseMaintenance::restore(const QString& sourceFile)
{
    // The right comes first, then the chosen file. The server case branches off before anything
    // about the local file is looked at.
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed.refusal();
    }
    if (sourceFile.isEmpty()) {
        return refusedWith(QStringLiteral("没有选择还原源文件"));
    }
    const QFileInfo source(sourceFile);
    if (!source.isFile()) {
        return refusedWith(QStringLiteral("文件 %1 不存在").arg(sourceFile));
    }
    if (m_database.isServer()) {
        return restoreServer(source.absoluteFilePath());
    }
    const QString live = QFileInfo(m_database.filePath()).absoluteFilePath();
    // Absolute paths are compared, then canonical ones, which resolve links. A canonical path is
    // empty for a missing file, so two empty paths never count as equal.
    if (source.absoluteFilePath() == live ||
        (!source.canonicalFilePath().isEmpty() &&
         source.canonicalFilePath() == QFileInfo(live).canonicalFilePath())) {
        return refusedWith(QStringLiteral("所选文件就是正在使用的数据库文件"));
    }

    // Beside the live file, so that putting it in place is a rename.
    const QString staging = live + QStringLiteral(".restoring");
    // A staged file left by an earlier attempt goes first; QFile::copy does not overwrite an
    // existing file.
    removeStaged(staging);
    if (!QFile::copy(source.absoluteFilePath(), staging)) {
        removeStaged(staging);
        return refusedWith(QStringLiteral("无法复制 %1").arg(source.absoluteFilePath()));
    }
    // The copy keeps the source's permissions, and a read-only backup would otherwise become a
    // read-only live database after the rename.
    QFile::setPermissions(staging, QFile::permissions(staging) | QFile::WriteOwner);
    // The chosen file is judged only through the staged copy, while the live database is still
    // open and untouched.
    if (const QString problem = stagedProblem(staging); !problem.isEmpty()) {
        removeStaged(staging);
        return refusedWith(problem);
    }

    // The result of mkpath is not checked here; a missing folder shows up as a failure of
    // backupTo.
    const QString folder = m_installation.defaultBackupFolder();
    QDir().mkpath(folder);
    RestoreOutcome outcome;
    outcome.safetyCopy = safetyCopyName(folder, DateTexts::timeStamp(m_clock));
    // The safety copy is made while the live database is still open, so it is consistent.
    if (!m_database.backupTo(outcome.safetyCopy)) {
        const QString reason = m_database.errorString();
        removeStaged(staging);
        return refusedWith(QStringLiteral("无法备份当前数据库: %1").arg(reason));
    }

    // Closing folds the log into the old file unless another connection
    // still holds it; a log left behind is removed once the new file is in
    // place, before SQLite could replay it into that file.
    m_database.close();
    QString error;
    if (replaceFile(staging, live, &error)) {
        // Only now: had the rename failed, the old file would need its log.
        removeCompanions(live);
        // A companion left beside the new file could be replayed into it, so it counts as a
        // failure.
        if (companionsLeft(live)) {
            error = QStringLiteral("无法删除原数据库的日志文件");
        } else if (m_database.open(live)) {
            // The tag is read from the restored file, which is now the live one.
            outcome.installationTag = m_database.installationTag();
            outcome.message = RestoreDoneMessage;
            return outcome;
        } else {
            error = m_database.errorString();
        }
        // The old file is gone from its place: its copy goes back.
        const QString back = live + QStringLiteral(".back");
        // The safety copy is copied to a name beside the live file and renamed into place, so the
        // safety copy itself stays where it is.
        QFile::remove(back);
        QString putBack;
        if (!QFile::copy(outcome.safetyCopy, back) || !replaceFile(back, live, &putBack)) {
            QFile::remove(back);
            // Neither the new file nor the old one is in place; only the safety copy is left, and
            // its path is named.
            return failedWith(
                QStringLiteral("%1\n原数据库无法放回, 其备份在 %2").arg(error, outcome.safetyCopy));
        }
        // The old file's stale companions must not be replayed into the copy put back.
        removeCompanions(live);
    }
    // Reached whenever the restore failed, with the old file or its copy in the live place; the
    // staged copy goes.
    removeStaged(staging);
    if (!m_database.open(live)) {
        return failedWith(QStringLiteral("%1\n原数据库无法重新打开 (%2), 其备份在 %3")
                              .arg(error, m_database.errorString(), outcome.safetyCopy));
    }
    // The old database is open again, but the restore still reports its failure.
    return failedWith(error);
}

Result<RestoreOutcome> DatabaseMaintenance::restoreServer(const QString& sourceFile)
{
    // Everything is read and checked before the live database is touched.
    QStringList tables;
    QString error;
    if (!archiveTables(sourceFile, &tables, &error)) {
        QFile file(sourceFile);
        // A file of the SQLite format starts with the 16 bytes of "SQLite format 3" and its
        // terminating zero, which QByteArray(…, 16) includes.
        if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16)) {
            return refusedWith(
                QStringLiteral("所选文件是单机 (SQLite) 数据库的备份, 不能还原到数据库服务器 "
                               "(可在单机上还原后用 corvantis-cli migrate-to-pg 迁移)"));
        }
        // A failure to start pg_restore is passed on as it is, without the "not a database backup"
        // wording around it.
        if (error.startsWith(QStringLiteral("找不到"))) {
            return refusedWith(error);
        }
        return refusedWith(QStringLiteral("所选文件不是本系统的数据库备份 (%1)").arg(error));
    }
    // Names are compared in lower case, as archiveTables gives them; all four must be present.
    for (const char* table : {"schemaversion", "installationtag", "customerinfo", "admininfo"}) {
        if (!tables.contains(QLatin1String(table))) {
            return refusedWith(QStringLiteral("所选文件不是本系统的数据库"));
        }
    }
    // The folder and the script in it are removed when work goes out of scope at the end of this
    // function.
    QTemporaryDir work;
    if (!work.isValid()) {
        return refusedWith(QStringLiteral("无法创建临时文件夹"));
    }
    const QString script = work.filePath(QStringLiteral("restore.sql"));
    // --no-owner and --no-privileges leave out ownership and grant statements, so the script does
    // not depend on the archive's roles.
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                  QStringLiteral("--file=") + script, sourceFile},
                 nullptr, &error)) {
        return refusedWith(QStringLiteral("所选文件已损坏 (%1)").arg(error));
    }
    // The script is read once for this check before anything changes, and read again by replayDump
    // inside the transaction.
    if (const QString problem = scriptProblem(script); !problem.isEmpty()) {
        return refusedWith(problem);
    }

    const QString folder = m_installation.defaultBackupFolder();
    QDir().mkpath(folder);
    RestoreOutcome outcome;
    outcome.safetyCopy = safetyCopyName(folder, DateTexts::timeStamp(m_clock));
    // The safety copy is made before the transaction, and a failure here still leaves the live
    // database unchanged.
    if (!m_database.backupTo(outcome.safetyCopy)) {
        return refusedWith(QStringLiteral("无法备份当前数据库: %1").arg(m_database.errorString()));
    }

    // One transaction: the other tills see the old tables until the commit,
    // then the restored ones; a failure anywhere leaves the old ones.
    QSqlDatabase db = m_database.connection();
    // Every failure from here on reports that nothing changed and where the safety copy is.
    const auto unchanged = [&outcome](const QString& reason) {
        return failedWith(QStringLiteral("%1\n当前数据库未作任何更改 (还原前备份在 %2)")
                              .arg(reason, outcome.safetyCopy));
    };
    {
        Transaction transaction(db);
        if (!transaction.isActive()) {
            return unchanged(transaction.errorString());
        }
        QSqlQuery query(db);
        // A till holding a table open must not keep the restore waiting for ever.
        if (!query.exec(QStringLiteral("SET LOCAL lock_timeout = '60s'")) ||
            !dropLiveObjects(db, &error) || !replayDump(db, script, &error)) {
            // An empty error text means the SET itself failed, so the query's own error is used.
            return unchanged(error.isEmpty() ? query.lastError().text() : error);
        }
        query.finish();
        // An older backup is brought up to date inside the same transaction.
        if (!m_database.migrate(MigrationStep::builtIn())) {
            return unchanged(m_database.errorString());
        }
        if (!transaction.commit()) {
            return unchanged(transaction.errorString());
        }
    }
    // The tag is read after the commit, from the restored tables.
    outcome.installationTag = m_database.installationTag();
    outcome.message = RestoreDoneMessage;
    return outcome;
}
