#include "core/store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/installation.h"
#include "core/store/seed_rows.h"

namespace {

// Statements of a schema script, split at the semicolons that end a line.
QStringList scriptStatements(const QString& script)
{
    QStringList statements;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.isEmpty()) {
            continue;
        }
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            statements.append(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) {
        statements.append(current.trimmed());
    }
    return statements;
}

QString loadScript(int version)
{
    Installation::initResources();
    QFile file(QStringLiteral(":/schema/schema_v%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

Database::Database(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Database::~Database()
{
    close();
}

bool Database::open(const QString& filePath)
{
    close();
    m_filePath = filePath;
    const bool isNew = !QFileInfo::exists(filePath);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(filePath);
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
    if (!isNew && schemaVersion() <= 0) {
        m_error = QStringLiteral("%1 不是本系统的数据库").arg(filePath);
        close();
        return false;
    }
    if (!configure()) {
        close();
        return false;
    }
    if (schemaVersion() > CurrentSchemaVersion) {
        m_error = QStringLiteral("数据库版本 %1 比本程序新").arg(schemaVersion());
        close();
        return false;
    }
    if (!migrate()) {
        close();
        if (isNew) {
            QFile::remove(filePath);
        }
        return false;
    }
    return true;
}

void Database::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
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
    if (!query.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'SchemaVersion'")) ||
        !query.next()) {
        return 0;
    }
    if (!query.exec(QStringLiteral("SELECT Version FROM SchemaVersion")) || !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

bool Database::migrate()
{
    QSqlDatabase db = connection();
    for (int version = schemaVersion() + 1; version <= CurrentSchemaVersion; ++version) {
        Transaction transaction(db);
        QSqlQuery query(db);
        const QString script = loadScript(version);
        if (script.isEmpty()) {
            m_error = QStringLiteral("缺少数据库结构脚本 %1").arg(version);
            return false;
        }
        for (const QString& statement : scriptStatements(script)) {
            if (!query.exec(statement)) {
                m_error = query.lastError().text();
                return false;
            }
        }
        if (version == 1) {
            if (!query.exec(
                    QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)")) ||
                !query.exec(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (0)")) ||
                !insertSeedRows(db, &m_error)) {
                if (m_error.isEmpty()) {
                    m_error = query.lastError().text();
                }
                return false;
            }
        }
        query.prepare(QStringLiteral("UPDATE SchemaVersion SET Version = ?"));
        query.addBindValue(version);
        if (!query.exec() || !transaction.commit()) {
            m_error = query.lastError().text();
            return false;
        }
    }
    return true;
}

QString Database::installationTag()
{
    QSqlQuery query(connection());
    if (query.exec(QStringLiteral("SELECT SDID FROM InstallationTag")) && query.next()) {
        return query.value(0).toString();
    }
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString tag = QString::fromLatin1(bytes.toHex().toUpper());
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
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        m_error = query.lastError().text();
        return false;
    }
    QStringList problems;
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
    if (version != CurrentSchemaVersion) {
        m_error = QStringLiteral("数据库版本为 %1，应为 %2").arg(version).arg(CurrentSchemaVersion);
        return false;
    }
    return true;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    m_active = m_db.transaction();
}

Transaction::~Transaction()
{
    if (m_active) {
        m_db.rollback();
    }
}

bool Transaction::commit()
{
    if (!m_active) {
        return false;
    }
    m_active = false;
    if (!m_db.commit()) {
        m_db.rollback();
        return false;
    }
    return true;
}
