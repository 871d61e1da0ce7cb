#pragma once

#include <QSqlDatabase>
#include <QString>

// The one connection to DataBase/SoftBase.mdb (an SQLite 3 file). Opening a
// missing file creates it with the schema and the rows the system expects;
// a file that is not a database of this system is refused.
class Database {
public:
    static constexpr int CurrentSchemaVersion = 1;

    explicit Database(QString connectionName = QStringLiteral("corvantis"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const QString& filePath);
    void close();
    bool isOpen() const;
    QString errorString() const { return m_error; }
    QString filePath() const { return m_filePath; }

    QSqlDatabase connection() const;
    int schemaVersion() const;

    // The installation tag SDID: 32 upper-case hex digits, made once.
    QString installationTag();

    // A consistent copy made through the database itself, safe while other
    // connections write; an existing target file is replaced.
    bool backupTo(const QString& targetFile);
    // PRAGMA integrity_check and the schema version; false with errorString().
    bool check();

private:
    bool configure();
    bool migrate();
    bool seed();

    QString m_connectionName;
    QString m_filePath;
    QString m_error;
};

// One operation, one transaction: everything commits together or the
// destructor rolls it all back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
