#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/common/clock.h"
#include "core/common/result.h"
#include "core/shell/operator_rights.h"

class Database;
class Installation;

// A table the clearing deletes from, and the column that picks its rows
// (empty for "all rows").
struct ClearedTable {
    QString table;
    QString column;
};

// What one clearing deleted: the success message, then the rows each table
// lost, in the order of the statements.
struct ClearOutcome {
    QString message;
    QList<QPair<QString, qint64>> deleted;

    qint64 total() const;
};

struct RestoreOutcome {
    QString message;          // "成功恢复数据！"
    QString safetyCopy;       // the live file as it was, Backup/BeforeRestore_….bak
    QString installationTag;  // the restored file's own tag, now in force
};

// The work of "数据库管理": backup, restore, compaction, initialisation and
// the two clearings. Every clearing is one transaction over its tables in
// their fixed order: all rows go, or none and a failure message. A restore
// checks a staged copy of the chosen file before the live one is touched
// and keeps a copy of the live file first.
class DatabaseMaintenance {
public:
    enum class Field { BackupPath, RestorePath, StartDate, EndDate, MemberNo };

    static inline const QString RightCaption = QStringLiteral("数据库管理");

    static inline const QString BackupDoneMessage = QStringLiteral("数据库备份成功！");
    static inline const QString BackupFailedMessage =
        QStringLiteral("对不起, 数据库备份失败, 请检查后重试！");
    static inline const QString RestoreDoneMessage = QStringLiteral("成功恢复数据！");
    static inline const QString RestoreFailedMessage =
        QStringLiteral("对不起, 恢复失败, 请检查后重试!");
    static inline const QString CompactDoneMessage = QStringLiteral("数据库压缩/修复成功!");
    static inline const QString CompactFailedMessage =
        QStringLiteral("对不起, 数据库压缩/修复失败!");
    static inline const QString InitialiseDoneMessage = QStringLiteral("数据库初始化成功!");
    static inline const QString InitialiseFailedMessage =
        QStringLiteral("对不起, 数据库初始化失败, 数据未作任何更改!");
    static inline const QString NotAdminMessage =
        QStringLiteral("对不起, 只有\"Admin\"用户有此数据库初始化权限!");
    static constexpr int NotAdminTimeoutMs = 5000;
    static inline const QString ClearDoneMessage = QStringLiteral("数据清空成功!");
    static inline const QString ClearFailedMessage =
        QStringLiteral("对不起, 数据清空失败, 数据未作任何更改!");
    static inline const QString StartAfterEndMessage =
        QStringLiteral("对不起, 开始日期不能晚于结束日期, 请重新选择!");
    static inline const QString NoMemberNoMessage = QStringLiteral("会员编号不允许为空!");

    // The question before compaction, initialisation and both clearings.
    static inline const QString WarningCaption = QStringLiteral("操作需谨慎");
    static inline const QString WarningQuestion =
        QStringLiteral("本操作无法撤消, 操作需谨慎, 是否继续?");

    // The file a backup dialog's chosen name gives: ".bak" appended, so
    // a.bak becomes a.bak.bak.
    static QString backupFileFor(const QString& chosen);
    // The screen's first start date: three months back, on the same day or
    // the month's last when that day is missing (2016/05/31 → 2016/02/29).
    static QDate defaultStartDate(QDate today);

    static const QStringList& initialisationTables();
    static const QList<ClearedTable>& periodTables();
    static const QList<ClearedTable>& memberTables();

    DatabaseMaintenance(Database& database, const Installation& installation, const Clock& clock,
                        OperatorRights rights);

    // A consistent copy of the live database, replacing the file.
    Result<QString> backup(const QString& targetFile);

    // Puts a backup in place of the live database. Refused, with the live
    // file untouched, unless a copy of the file is a database of this system
    // (schema version present and not newer, integrity check ok). On success
    // the database is open again on the restored file; a failure after the
    // live connection closed reopens the old file. On a server the backup is
    // a pg_dump archive, read whole before anything changes, and put in
    // place in one transaction: a failure leaves the live database as it was.
    Result<RestoreOutcome> restore(const QString& sourceFile);

    // VACUUM in place (with ANALYZE on a server), then the integrity check.
    Result<QString> compact();

    // The checks an operation makes before it writes, for a screen to run
    // before its question: the right, then the operation's own input.
    Result<> checkInitialise(const QString& loginUser) const;
    Result<> checkPeriod(QDate from, QDate to) const;
    Result<> checkMember(const QString& memberNo) const;

    // Every operation row and the members, staff, goods and suppliers; only
    // for the login user "admin".
    Result<ClearOutcome> initialise(const QString& loginUser);
    // The records dated from..to, both days whole.
    Result<ClearOutcome> clearPeriod(QDate from, QDate to);
    // Everything of one member number, with or without its CustomerInfo row.
    Result<ClearOutcome> clearMember(const QString& memberNo);

private:
    // The same on a server: the chosen pg_dump archive replaces every table
    // of the live database in one transaction.
    Result<RestoreOutcome> restoreServer(const QString& sourceFile);
    // What a clearing does to the notes of incomplete histories (HistoryGap):
    // a period notes the members it touches (values: its first day and the
    // day after its last); clearing a member or everything leaves no record
    // behind to be incomplete.
    enum class Gaps { NotePeriod, ForgetMember, ForgetAll };
    Result<ClearOutcome> clearTables(const QList<ClearedTable>& tables, const QVariantList& values,
                                     const QString& condition, Gaps gaps);

    Database& m_database;
    const Installation& m_installation;
    const Clock& m_clock;
    OperatorRights m_rights;
};
