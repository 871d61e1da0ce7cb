#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct MigrationStep;

// The one connection to DataBase/SoftBase.mdb (an SQLite 3 file). A missing
// file is made, with the schema and the rows the system expects, only when
// the caller says so (a new installation, `corvantis-cli init`); a file that
// is not a database of this system is refused.
class Database {
public:
    static constexpr int CurrentSchemaVersion = 5;

    enum OpenMode { OpenExisting, CreateIfMissing };

    explicit Database(QString connectionName = QStringLiteral("corvantis"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const QString& filePath, OpenMode mode = OpenExisting);
    void close();
    bool isOpen() const;
    QString errorString() const { return m_error; }
    QString filePath() const { return m_filePath; }

    // Not empty when the file could not be put in WAL mode (a network share,
    // for one): the program works, but the operator is told once.
    QString journalNotice() const { return m_journalNotice; }

    QSqlDatabase connection() const;
    int schemaVersion() const;

    // Brings the schema up to the last of the steps; each step runs in one
    // transaction with its version row, so a failed step leaves nothing.
    bool migrate(const QList<MigrationStep>& steps);

    // The installation tag SDID: 32 upper-case hex digits, made with the
    // database. Empty, with errorString(), when it cannot be read or made.
    QString installationTag();

    // A consistent copy made through the database itself, safe while other
    // connections write; an existing target file is replaced.
    bool backupTo(const QString& targetFile);
    // PRAGMA integrity_check and the schema version; false with errorString().
    bool check();

private:
    bool configure();

    QString m_connectionName;
    QString m_filePath;
    QString m_error;
    QString m_journalNotice;
};

// One operation, one transaction: everything commits together or the
// destructor rolls it all back. It begins IMMEDIATE (the write lock at once,
// so a read then a write never fails on the lock upgrade).
// A Transaction made while one is active on the same connection joins it:
// its commit writes nothing (false once the operation has failed); its
// rollback, or its end without commit, fails the operation, and the outer
// commit then refuses and rolls everything back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool isJoined() const { return m_joined; }
    bool commit();
    void rollback();
    QString errorString() const { return m_error; }

private:
    void leave();

    QSqlDatabase m_db;
    bool m_active = false;
    bool m_joined = false;
    QString m_error;
};
