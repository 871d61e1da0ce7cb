/*
 * Owns one named Qt connection, to an SQLite file or a PostgreSQL server, and brings it to the
 * current schema before use. Opening checks that the target is new or already holds this program's
 * schema, configures the session, and then migrate runs each built-in step above the stored
 * SchemaVersion inside its own Transaction. Transaction keeps its nesting depth and a failure flag
 * as properties on the connection's driver. Nested Transactions on one connection therefore join
 * the outermost one, and only that one sends COMMIT or ROLLBACK. The till name and session number
 * live on the driver too and are carried over when a lost server connection is reopened.
 */
#include "core/store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "core/store/kept_query.h"
#include "core/store/migration_step.h"
#include "core/store/seed_rows.h"
#include "core/store/sql_engine.h"
#include "core/store/sql_script.h"

namespace {

// The state of a connection's transaction lives on its driver, so that every
// Transaction on the same connection sees it without a global.
constexpr char DepthProperty[] = "corvantisTransactionDepth";
constexpr char FailedProperty[] = "corvantisTransactionFailed";
constexpr char TillProperty[] = "corvantisTillName";
constexpr char SessionProperty[] = "corvantisSessionNumber";

// The key of the shop's write lock on PostgreSQL (any fixed number: every
// till of the shop takes the same one).
constexpr qint64 WriteLockKey = 0x436f7276;

bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

// What every new server session needs: quiet notices, and numbers that do
// not fit a double (a sum of BIGINT fen is NUMERIC) read as exact texts.
bool startServerSession(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    // Limits the server messages sent back to the session to warnings and above, so routine
    // notices are not reported.
    if (!query.exec(QStringLiteral("SET client_min_messages = warning"))) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

bool execute(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

void removeDatabaseFiles(const QString& filePath)
{
    // Removes the file and the companion files SQLite may leave beside it. A missing file just
    // makes QFile::remove return false, which is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(filePath + QLatin1String(suffix));
    }
}

}  // namespace

Database::Database(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Database::~Database()
{
    close();
}

bool Database::open(const QString& filePath, OpenMode mode)
{
    // Calls close() first, so a second open on the same object replaces the named connection
    // instead of registering it twice.
    close();
    m_filePath = filePath;
    m_connInfo.clear();
    m_journalNotice.clear();
    const bool isNew = !QFileInfo::exists(filePath);
    if (isNew && mode != CreateIfMissing) {
        m_error = QStringLiteral("数据库文件 %1 不存在").arg(filePath);
        return false;
    }
    {
        // The QSqlDatabase handle lives only inside this block, so no copy of it remains when
        // close() calls removeDatabase after a failure.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(filePath);
        // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            m_error = db.lastError().text();
            close();
            return false;
        }
    }
    // Look before changing anything: a file of another kind stays untouched.
    {
        QSqlQuery probe(connection());
        if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            m_error = probe.lastError().text();
            close();
            return false;
        }
    }
    // An existing file without a positive SchemaVersion is refused before configure() changes its
    // journal mode.
    if (!isNew && schemaVersion() <= 0) {
        m_error = QStringLiteral("%1 不是本系统的数据库").arg(filePath);
        close();
        return false;
    }
    if (!configure()) {
        close();
        return false;
    }
    if (!finishOpening()) {
        close();
        // Only a file this call created is deleted, together with its WAL and journal companions;
        // an existing file is left as it was found.
        if (isNew) {
            removeDatabaseFiles(filePath);
        }
        return false;
    }
    return true;
}

bool Database::connectServer(const QString& connInfo)
{
    close();
    m_filePath.clear();
    m_connInfo = connInfo;
    m_journalNotice.clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!db.isValid()) {
            m_error = QStringLiteral("缺少 PostgreSQL 数据库驱动 (QPSQL)");
            close();
            return false;
        }
        // Qt hands the options to libpq as they stand, after its own keys
        // (none are set here).
        db.setConnectOptions(connInfo);
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            m_error = db.lastError().text();
            close();
            return false;
        }
    }
    if (!configureServer()) {
        close();
        return false;
    }
    return true;
}

std::optional<bool> Database::isEmptyServer()
{
    QSqlQuery probe(connection());
    // Counts the tables in the connection's current schema. Zero means the database is empty and
    // may be created.
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                   "WHERE table_schema = current_schema()")) ||
        !probe.next()) {
        m_error = probe.lastError().text();
        return std::nullopt;
    }
    return probe.value(0).toLongLong() == 0;
}

bool Database::openServer(const QString& connInfo, OpenMode mode)
{
    if (!connectServer(connInfo)) {
        return false;
    }
    // An empty database may become ours; one with tables of its own may not.
    const std::optional<bool> isNew = isEmptyServer();
    if (!isNew) {
        close();
        return false;
    }
    if (*isNew && mode != CreateIfMissing) {
        m_error = QStringLiteral("数据库 %1 中没有本系统的数据").arg(connInfo);
        close();
        return false;
    }
    if (!*isNew && schemaVersion() <= 0) {
        m_error = QStringLiteral("%1 不是本系统的数据库").arg(connInfo);
        close();
        return false;
    }
    if (!finishOpening()) {
        close();
        return false;
    }
    return true;
}

bool Database::finishOpening()
{
    if (schemaVersion() > CurrentSchemaVersion) {
        m_error = QStringLiteral("数据库版本 %1 比本程序新").arg(schemaVersion());
        return false;
    }
    return migrate(MigrationStep::builtIn());
}

bool Database::configureServer()
{
    if (!startServerSession(connection(), &m_error)) {
        return false;
    }
    m_error.clear();
    return true;
}

void Database::setTillName(const QString& name)
{
    QSqlDriver* driver = connection().driver();
    if (driver != nullptr) {
        driver->setProperty(TillProperty, name);
    }
}

int Database::sessionNumber(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    return driver != nullptr ? driver->property(SessionProperty).toInt() : 0;
}

QString Database::tillName(const QSqlDatabase& db)
{
    // Never a null text: bound as NULL it would miss the NOT NULL '' rows.
    const QSqlDriver* driver = db.driver();
    const QString name = driver != nullptr ? driver->property(TillProperty).toString() : QString();
    return name.isNull() ? QStringLiteral("") : name;
}

void Database::close()
{
    // Does nothing when the connection name is not registered, so after the first call, repeated
    // calls (including the one in the destructor) have no effect.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            KeptQuery::freeStale(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::configure()
{
    QSqlQuery query(connection());
    // The first read also tells a file that is not an SQLite database at all.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        m_error = query.lastError().text();
        return false;
    }
    // SQLite answers the mode it is in: it keeps the old one where the file
    // system cannot share WAL's index (network shares, some containers).
    const QString mode = query.next() ? query.value(0).toString().toLower() : QString();
    // Any answer other than wal, including no row at all, only sets a notice and opening still
    // succeeds. A file that stays in delete mode, for example, gets a notice naming that mode.
    if (mode != QLatin1String("wal")) {
        m_journalNotice = QStringLiteral(
                              "数据库文件不能使用 WAL 日志模式 (现为 %1 模式): 程序照常使用, "
                              "但其他程序读取时须等待写入完成。请把安装文件夹放在本机磁盘上。")
                              .arg(mode.isEmpty() ? QStringLiteral("未知") : mode);
    }
    // A committed sale must survive a power cut.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
        m_error = query.lastError().text();
        return false;
    }
    m_error.clear();
    return true;
}

int Database::schemaVersion() const
{
    QSqlQuery query(connection());
    // PostgreSQL folds unquoted names to lower case, so the server lookup uses schemaversion,
    // while SQLite keeps SchemaVersion as written.
    const QString lookup =
        SqlDialect::isPostgres(connection())
            ? QStringLiteral(
                  "SELECT 1 FROM information_schema.tables "
                  "WHERE table_schema = current_schema() AND table_name = 'schemaversion'")
            : QStringLiteral(
                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'SchemaVersion'");
    // 0 stands for a missing table, a failed read or an empty table. The open paths treat 0 on an
    // existing database as not this program's database.
    if (!query.exec(lookup) || !query.next()) {
        return 0;
    }
    if (!query.exec(QStringLiteral("SELECT Version FROM SchemaVersion")) || !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

bool Database::advanceIdentities(QSqlDatabase db, QString* error)
{
    if (!SqlDialect::isPostgres(db)) {
        return true;
    }
    // For every identity column in the schema, setval moves its sequence to the larger of
    // MAX(column) + 1 and the last value + 1, with is_called false. The next generated ID
    // therefore follows both the seeded rows and any earlier use. For example, seeds up to ID 12
    // on a fresh sequence give GREATEST(13, 1) = 13 as the next ID.
    return execute(
        db,
        QStringLiteral("DO $$ DECLARE c record; BEGIN "
                       "FOR c IN SELECT table_name, column_name FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP "
                       "EXECUTE format('SELECT setval(s, GREATEST(COALESCE(MAX(%1$I), 0) + 1, "
                       "COALESCE(pg_sequence_last_value(s) + 1, 1)), false) FROM %2$I, "
                       "pg_get_serial_sequence(%3$L, %4$L) AS s GROUP BY s', "
                       "c.column_name, c.table_name, c.table_name, c.column_name); "
                       "END LOOP; END $$"),
        error);
}

bool Database::migrate(const QList<MigrationStep>& steps)
{
    QSqlDatabase db = connection();
    for (const MigrationStep& step : steps) {
        // Read afresh for each step, after the previous step's UPDATE and commit, so only steps
        // above the stored version run.
        if (step.version <= schemaVersion()) {
            continue;
        }
        // Each step gets its own transaction. A failed step returns with its transaction
        // unfinished, the destructor rolls it back, and the earlier steps stay committed.
        Transaction transaction(db);
        if (!transaction.isActive()) {
            m_error = transaction.errorString();
            return false;
        }
        if (step.script.isEmpty()) {
            m_error = QStringLiteral("缺少数据库结构脚本 %1").arg(step.version);
            return false;
        }
        QSqlQuery query(db);
        const SqlEngine engine = SqlDialect::engineOf(db);
        // On a new database, the SchemaVersion table and its single row holding 0 are created
        // inside the first step's transaction, so a failed first step leaves no version table
        // behind.
        if (schemaVersion() == 0 &&
            (!query.exec(SqlDialect::schemaStatement(
                 QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)"),
                 engine)) ||
             !query.exec(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (0)")))) {
            m_error = query.lastError().text();
            return false;
        }
        // Each statement of the script passes through schemaStatement for the connection's engine
        // before it runs. The first failure aborts the step, with the step's version in the
        // message.
        for (const QString& statement : SqlScript::statements(step.script)) {
            if (!query.exec(SqlDialect::schemaStatement(statement, engine))) {
                m_error = QStringLiteral("数据库结构 %1: %2")
                              .arg(step.version)
                              .arg(query.lastError().text());
                return false;
            }
        }
        if (step.addRows != nullptr && !step.addRows(db, &m_error)) {
            return false;
        }
        // Seed rows come with their own IDs.
        if (step.addRows != nullptr && !advanceIdentities(db, &m_error)) {
            return false;
        }
        // The table holds one row, so this UPDATE without a WHERE clause sets it to the step just
        // applied.
        query.prepare(QStringLiteral("UPDATE SchemaVersion SET Version = ?"));
        query.addBindValue(step.version);
        if (!query.exec()) {
            m_error = query.lastError().text();
            return false;
        }
        if (!transaction.commit()) {
            m_error = transaction.errorString();
            return false;
        }
    }
    return true;
}

QString Database::installationTag()
{
    QSqlQuery query(connection());
    // An error reading the table sets m_error and returns an empty tag.
    if (!query.exec(QStringLiteral("SELECT SDID FROM InstallationTag"))) {
        m_error = query.lastError().text();
        return {};
    }
    if (query.next()) {
        return query.value(0).toString();
    }
    // Made with the database; a file that lost it gets a new one.
    const QString tag = newInstallationTag();
    query.prepare(QStringLiteral("INSERT INTO InstallationTag (SDID) VALUES (?)"));
    query.addBindValue(tag);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return {};
    }
    return tag;
}

bool Database::backupTo(const QString& targetFile)
{
    // VACUUM INTO refuses an existing file; replace it only once the copy is made.
    const QString partial = targetFile + QStringLiteral(".part");
    QFile::remove(partial);
    if (isServer()) {
        // pg_dump reads one snapshot: consistent while the tills write.
        QProcess dump;
        // Runs pg_dump with the stored connection string as --dbname, writing its custom archive
        // format into the .part file.
        dump.start(QStringLiteral("pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                    QStringLiteral("--file=") + partial, QStringLiteral("--dbname=") + m_connInfo});
        // -1 waits without a time limit, so the calling thread blocks until pg_dump ends.
        const bool finished = dump.waitForFinished(-1);
        if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
            const QString why = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
            // pg_dump's own stderr text is preferred. When it printed nothing, QProcess's error
            // string (for instance, a program that could not be started) is used instead.
            m_error = why.isEmpty() ? QStringLiteral("pg_dump: ") + dump.errorString() : why;
            QFile::remove(partial);
            return false;
        }
        // The old target is removed only after the copy succeeded, because QFile::rename does not
        // overwrite an existing file.
        QFile::remove(targetFile);
        if (!QFile::rename(partial, targetFile)) {
            m_error = QStringLiteral("无法写入 %1").arg(targetFile);
            QFile::remove(partial);
            return false;
        }
        return true;
    }
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(partial);
    if (!query.exec()) {
        m_error = query.lastError().text();
        QFile::remove(partial);
        return false;
    }
    QFile::remove(targetFile);
    if (!QFile::rename(partial, targetFile)) {
        m_error = QStringLiteral("无法写入 %1").arg(targetFile);
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool Database::check()
{
    QSqlQuery query(connection());
    // The server keeps its own files whole; what is asked of it is that the
    // tables every till needs are there.
    const QString integrity =
        isServer() ? QStringLiteral(
                         "SELECT CASE WHEN COUNT(*) = 4 THEN 'ok' ELSE 'tables missing' END "
                         "FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_name IN ('schemaversion', 'installationtag', 'customerinfo', "
                         "'admininfo')")
                   : QStringLiteral("PRAGMA integrity_check");
    if (!query.exec(integrity)) {
        m_error = query.lastError().text();
        return false;
    }
    QStringList problems;
    // integrity_check can return several lines; every line other than ok is collected into
    // m_error.
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QStringLiteral("ok")) {
            problems.append(line);
        }
    }
    if (!problems.isEmpty()) {
        m_error = problems.join(QLatin1Char('\n'));
        return false;
    }
    const int version = schemaVersion();
    // The database must be exactly at CurrentSchemaVersion, so an older one fails here just as a
    // newer one does.
    if (version != CurrentSchemaVersion) {
        m_error = QStringLiteral("数据库版本为 %1，应为 %2").arg(version).arg(CurrentSchemaVersion);
        return false;
    }
    return true;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    QSqlDriver* driver = m_db.driver();
    // A server connection the driver gave up on (lost in an earlier
    // operation) is opened again in begin(); one the program closed is not.
    const bool lost = !m_db.isOpen() && m_db.driverName() == QLatin1String("QPSQL") &&
                      QSqlDatabase::contains(m_db.connectionName());
    if (driver == nullptr || (!m_db.isOpen() && !lost)) {
        m_error = QStringLiteral("数据库未打开");
        return;
    }
    // Depth 0 means no Transaction is active on this connection, so this one begins the real
    // transaction; any deeper one only joins it.
    const int depth = driver->property(DepthProperty).toInt();
    if (depth > 0) {
        m_joined = true;
    } else {
        if (!begin()) {
            return;
        }
        // Read again after begin(), which may have closed and reopened the connection.
        driver = m_db.driver();
        // A new outer transaction clears the failure flag left by any earlier one.
        driver->setProperty(FailedProperty, false);
    }
    // The depth rises only on success. A failed begin returns earlier, leaving m_active false and
    // the depth untouched.
    driver->setProperty(DepthProperty, depth + 1);
    m_active = true;
}

bool Transaction::begin()
{
    // Qt's transaction() begins DEFERRED on SQLite.
    if (isSqlite(m_db)) {
        // IMMEDIATE takes SQLite's write lock at BEGIN, so a second writer waits at the start, up
        // to the busy timeout, rather than failing partway through.
        return execute(m_db, QStringLiteral("BEGIN IMMEDIATE"), &m_error);
    }
    // Every till takes the same advisory lock right after BEGIN, so writes from different
    // connections run one at a time. The lock ends with the transaction.
    const auto beginLocked = [this] {
        return execute(m_db, QStringLiteral("BEGIN"), &m_error) &&
               execute(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey),
                       &m_error);
    };
    if (m_db.isOpen() && beginLocked()) {
        return true;
    }
    // A server restarted or a network cut since the last operation: open
    // the connection again once; the operation then runs as if nothing
    // happened, or fails with its own message. The driver closes a
    // connection it finds lost.
    if (m_db.isOpen()) {
        QString ignored;
        // Ends any half-begun transaction first. If SELECT 1 then works, the connection is alive
        // and the failure was real, so no retry is made.
        execute(m_db, QStringLiteral("ROLLBACK"), &ignored);
        QSqlQuery alive(m_db);
        if (alive.exec(QStringLiteral("SELECT 1"))) {
            return false;
        }
    }
    // The till name and session number are saved before the close and set again after the reopen.
    // The session number goes up by one, so sessionNumber shows that a reconnect happened.
    const QVariant till = m_db.driver()->property(TillProperty);
    const int session = m_db.driver()->property(SessionProperty).toInt();
    m_db.close();
    if (!m_db.open() || !startServerSession(m_db, &m_error)) {
        m_error = m_db.lastError().text().isEmpty() ? m_error : m_db.lastError().text();
        return false;
    }
    m_db.driver()->setProperty(TillProperty, till);
    m_db.driver()->setProperty(SessionProperty, session + 1);
    return beginLocked();
}

Transaction::~Transaction()
{
    // A Transaction that was never committed rolls back when it goes out of scope. After commit,
    // m_active is false and this call does nothing.
    rollback();
}

void Transaction::leave()
{
    m_active = false;
    QSqlDriver* driver = m_db.driver();
    driver->setProperty(DepthProperty, std::max(0, driver->property(DepthProperty).toInt() - 1));
}

bool Transaction::commit()
{
    if (!m_active) {
        return false;
    }
    leave();
    const bool failed = m_db.driver()->property(FailedProperty).toBool();
    // A joined Transaction only reports, because the outer one owns COMMIT; it returns false when
    // any step has already failed.
    if (m_joined) {
        if (failed) {
            m_error = QStringLiteral("同一操作中的另一步已失败");
        }
        return !failed;
    }
    if (failed) {
        m_error = QStringLiteral("操作中的一步失败, 全部撤销");
        QString ignored;
        // The outer transaction is rolled back when a joined one rolled back earlier, even if
        // every statement of its own succeeded.
        execute(m_db, QStringLiteral("ROLLBACK"), &ignored);
        KeptQuery::freeStale(m_db);
        return false;
    }
    const bool committed = execute(m_db, QStringLiteral("COMMIT"), &m_error);
    // A failed COMMIT is followed by ROLLBACK, so the connection does not stay inside an open
    // transaction.
    if (!committed) {
        QString ignored;
        execute(m_db, QStringLiteral("ROLLBACK"), &ignored);
    }
    KeptQuery::freeStale(m_db);
    return committed;
}

void Transaction::rollback()
{
    if (!m_active) {
        return;
    }
    leave();
    if (m_joined) {
        // A joined Transaction cannot undo its part alone. It sets the failure flag instead, and
        // the outer commit then rolls back everything.
        m_db.driver()->setProperty(FailedProperty, true);
        return;
    }
    execute(m_db, QStringLiteral("ROLLBACK"), &m_error);
    KeptQuery::freeStale(m_db);
}
