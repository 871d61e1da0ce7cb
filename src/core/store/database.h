#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct MigrationStep;

// The one connection to the shop's database: DataBase/SoftBase.mdb (an
// SQLite 3 file) or, for several tills, a PostgreSQL database named by a
// libpq connection string. A missing file (an empty server database) gets
// the schema and the rows the system expects only when the caller says so
// (a new installation, `corvantis-cli init`); a database that is not one of
// this system is refused.
class Database {
public:
    static constexpr int CurrentSchemaVersion = 7;

    enum OpenMode { OpenExisting, CreateIfMissing };

    explicit Database(QString connectionName = QStringLiteral("corvantis"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const QString& filePath, OpenMode mode = OpenExisting);
    // A PostgreSQL database through Qt's QPSQL driver; passwords come from
    // libpq's own password or service file, never from the connection string
    // we store.
    bool openServer(const QString& connInfo, OpenMode mode = OpenExisting);
    // Only the connection, the schema left as it is (a copy into an empty
    // database makes it in its own transaction).
    bool connectServer(const QString& connInfo);
    // The server database holds no table yet; nothing, with errorString(),
    // when it cannot be asked.
    std::optional<bool> isEmptyServer();
    void close();
    bool isOpen() const;
    QString errorString() const { return m_error; }
    QString filePath() const { return m_filePath; }
    QString connInfo() const { return m_connInfo; }
    bool isServer() const { return !m_connInfo.isEmpty(); }

    // The till this program is: records a shift totals carry it and the
    // basket is kept per till. Empty on a single till (SQLite).
    void setTillName(const QString& name);
    static QString tillName(const QSqlDatabase& db);
    // Counts the times the connection was opened again after it was lost:
    // statements prepared before are gone from the server (KeptQuery).
    static int sessionNumber(const QSqlDatabase& db);

    // Not empty when the file could not be put in WAL mode (a network share,
    // for one): the program works, but the operator is told once.
    QString journalNotice() const { return m_journalNotice; }

    QSqlDatabase connection() const;
    int schemaVersion() const;

    // Brings the schema up to the last of the steps; each step runs in one
    // transaction with its version row, so a failed step leaves nothing.
    bool migrate(const QList<MigrationStep>& steps);

    // On PostgreSQL: every identity column (the ID keys, each table's rowid)
    // numbers on past the rows that hold explicit values (seed rows, copied
    // rows); never back below a number already given. Nothing on SQLite.
    static bool advanceIdentities(QSqlDatabase db, QString* error);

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
    bool configureServer();
    bool finishOpening();

    QString m_connectionName;
    QString m_filePath;
    QString m_connInfo;
    QString m_error;
    QString m_journalNotice;
};

// One operation, one transaction: everything commits together or the
// destructor rolls it all back. It begins IMMEDIATE (the write lock at once,
// so a read then a write never fails on the lock upgrade). On PostgreSQL it
// takes the shop's write lock, held to its end, so that the tills write one
// after another as on SQLite: every read-then-write of an operation stays
// true, serials are taken without a race and no two tills deadlock. A
// connection found lost is opened again once before the operation begins.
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
    bool begin();
    void leave();

    QSqlDatabase m_db;
    bool m_active = false;
    bool m_joined = false;
    QString m_error;
};
