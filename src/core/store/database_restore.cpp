// DatabaseMaintenance::restore: the chosen file is checked as a staged copy
// while the live database stays open, so a wrong file changes nothing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <filesystem>
#include <system_error>

#include "core/common/date_texts.h"
#include "core/store/database.h"
#include "core/store/database_maintenance.h"
#include "core/store/installation.h"

namespace {

constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

Refusal refusedWith(const QString& reason)
{
    Refusal refusal =
        Refusal::refused(DatabaseMaintenance::RestoreFailedMessage + QLatin1Char('\n') + reason,
                         DatabaseMaintenance::Field::RestorePath, Refusal::Untimed);
    return refusal;
}

Refusal failedWith(const QString& reason)
{
    Refusal refusal =
        Refusal::error(DatabaseMaintenance::RestoreFailedMessage + QLatin1Char('\n') + reason);
    refusal.timeoutMs = Refusal::Untimed;
    return refusal;
}

void removeCompanions(const QString& file)
{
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
    QFile::remove(staging);
    removeCompanions(staging);
}

// Empty when the file is a sound database of this system that this program
// can open; otherwise why not.
QString stagedProblem(const QString& staging)
{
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
                    problem = QStringLiteral("所选文件已损坏 (%1)")
                                  .arg(faults.mid(0, 3).join(QStringLiteral("; ")));
                }
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString safetyCopyName(const QString& folder, const QString& stamp)
{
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
    std::filesystem::rename(std::filesystem::path(from.toStdWString()),
                            std::filesystem::path(to.toStdWString()), code);
    if (code) {
        *error = QStringLiteral("无法把 %1 换入 %2: %3")
                     .arg(from, to, QString::fromLocal8Bit(code.message().c_str()));
        return false;
    }
    return true;
}

}  // namespace

Result<RestoreOutcome> DatabaseMaintenance::restore(const QString& sourceFile)
{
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
    const QString live = QFileInfo(m_database.filePath()).absoluteFilePath();
    if (source.absoluteFilePath() == live ||
        (!source.canonicalFilePath().isEmpty() &&
         source.canonicalFilePath() == QFileInfo(live).canonicalFilePath())) {
        return refusedWith(QStringLiteral("所选文件就是正在使用的数据库文件"));
    }

    // Beside the live file, so that putting it in place is a rename.
    const QString staging = live + QStringLiteral(".restoring");
    removeStaged(staging);
    if (!QFile::copy(source.absoluteFilePath(), staging)) {
        removeStaged(staging);
        return refusedWith(QStringLiteral("无法复制 %1").arg(source.absoluteFilePath()));
    }
    QFile::setPermissions(staging, QFile::permissions(staging) | QFile::WriteOwner);
    if (const QString problem = stagedProblem(staging); !problem.isEmpty()) {
        removeStaged(staging);
        return refusedWith(problem);
    }

    const QString folder = m_installation.defaultBackupFolder();
    QDir().mkpath(folder);
    RestoreOutcome outcome;
    outcome.safetyCopy = safetyCopyName(folder, DateTexts::timeStamp(m_clock));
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
        if (companionsLeft(live)) {
            error = QStringLiteral("无法删除原数据库的日志文件");
        } else if (m_database.open(live)) {
            outcome.installationTag = m_database.installationTag();
            outcome.message = RestoreDoneMessage;
            return outcome;
        } else {
            error = m_database.errorString();
        }
        // The old file is gone from its place: its copy goes back.
        const QString back = live + QStringLiteral(".back");
        QFile::remove(back);
        QString putBack;
        if (!QFile::copy(outcome.safetyCopy, back) || !replaceFile(back, live, &putBack)) {
            QFile::remove(back);
            return failedWith(
                QStringLiteral("%1\n原数据库无法放回, 其备份在 %2").arg(error, outcome.safetyCopy));
        }
        removeCompanions(live);
    }
    removeStaged(staging);
    if (!m_database.open(live)) {
        return failedWith(QStringLiteral("%1\n原数据库无法重新打开 (%2), 其备份在 %3")
                              .arg(error, m_database.errorString(), outcome.safetyCopy));
    }
    return failedWith(error);
}
