/*
 * Start-up and exit steps of the shell, each reading the installation's settings through the
 * application context and reporting by return value instead of showing anything. Opening the store
 * puts the installation tag into the context for the card functions and passes non-fatal notices
 * back with success. The start record and the user's regional formats share one configuration
 * write, and the exit backup returns what to show and for how long.
 */
#include "core/shell/shell_lifecycle.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "core/common/date_texts.h"
#include "core/common/result.h"
#include "core/shell/app_context.h"
#include "core/shell/database_settings.h"
#include "core/shell/regional_formats.h"
#include "core/store/auto_backup_setting.h"

namespace ShellLifecycle {

Result<QStringList> openStore(AppContext& context)
{
    // One message for every local failure; only a server failure adds the database's reason.
    const Refusal failed = Refusal::error(QStringLiteral("数据库连接失败, 程序即将退出!"));
    Installation& installation = context.installation();
    if (!installation.complete()) {
        qWarning().noquote() << installation.errorString();
        return failed;
    }
    Database& database = context.database();
    // Only a new installation may create its database; an existing one must find it.
    const Database::OpenMode mode =
        installation.isNew() ? Database::CreateIfMissing : Database::OpenExisting;
    const DatabaseSettings settings = DatabaseSettings::read(context.sysconfig());
    if (!settings.open(database, installation, mode)) {
        qWarning().noquote() << database.errorString();
        // A server that cannot be reached: the operator is told why.
        return settings.isServer()
                   ? Refusal::error(failed.message + QLatin1Char('\n') + database.errorString())
                   : failed;
    }
    QStringList notices;
    if (!database.journalNotice().isEmpty()) {
        notices.append(database.journalNotice());
    }
    context.SDID = database.installationTag();
    if (context.SDID.isEmpty()) {
        // Said here once; the card functions then find no card of ours.
        notices.append(QStringLiteral("无法读取或生成本安装的标识 (%1), 读卡和发卡功能不可用。")
                           .arg(database.errorString()));
    }
    return notices;
}

bool recordStart(AppContext& context)
{
    // Both the start time and the formats are set on config and written by the single commit in
    // RegionalFormats::save.
    Sysconfig config = context.sysconfig();
    using SysconfigKeys::UserConfiguration::StartTime;
    // Written only once, so later starts keep the first start time.
    if (config.readString(StartTime).isEmpty()) {
        config.setString(StartTime, DateTexts::dateTimeText(context.clock().now()));
    }
    // One write of the file for everything a start records.
    return RegionalFormats::save(config, RegionalFormats::userFormats());
}

QString windowCaption(const Sysconfig& config)
{
    const QString unitName = config.readString(SysconfigKeys::BasicConfiguration::UnitName);
    if (unitName.isEmpty()) {
        return ApplicationTitle;
    }
    return unitName + QStringLiteral(" - ") + ApplicationTitle;
}

RefreshFlags readRefreshFlags(const Sysconfig& config)
{
    using namespace SysconfigKeys;
    RefreshFlags flags;
    // Only ReadDevice 2 selects the IC card reader; a missing key reads as 0, so no reader;
    // CardUID defaults to 4.
    flags.IsICCard = config.readInteger(UserConfiguration::ReadDevice, 0) == 2;
    flags.CardUID = config.readInteger(UserConfiguration::CardUID, 4);
    flags.PrintName = config.readString(Printer::SetPrint);
    flags.ShowWindows = config.readBool(UserConfiguration::ShowWindows, true);
    flags.SpendingAmount = config.readBool(UserConfiguration::SpendingAmount, true);
    flags.CheckoutCounter = config.readBool(UserConfiguration::CheckoutCounter, false);
    return flags;
}

BackupOutcome runAutoBackup(AppContext& context)
{
    BackupOutcome outcome;
    const AutoBackupSetting setting =
        AutoBackupSetting::read(context.sysconfig(), context.installation());
    // Of several tills on one server, only the one set for it backs up.
    if (!setting.enabled || !DatabaseSettings::read(context.sysconfig()).exitBackup) {
        return outcome;
    }
    outcome.attempted = true;
    const QString folder = setting.folder;
    // Only the default folder is created; a configured folder that is missing fails just below.
    if (folder == QDir::toNativeSeparators(context.installation().defaultBackupFolder())) {
        QDir().mkpath(folder);
    }
    // Failure text with an untimed display is set first, so each early return below reports
    // failure; success replaces both.
    outcome.message = QStringLiteral("对不起, 数据库自动备份失败, 请手动备份！");
    outcome.timeoutMs = Refusal::Untimed;
    if (!QFileInfo(folder).isDir()) {
        outcome.error = QStringLiteral("备份文件夹 %1 不存在").arg(folder);
        return outcome;
    }
    outcome.file =
        QDir(folder).filePath(QStringLiteral("Corvantis_") + DateTexts::timeStamp(context.clock()) +
                              QStringLiteral(".bak"));
    outcome.succeeded = context.database().backupTo(outcome.file);
    if (!outcome.succeeded) {
        outcome.error = context.database().errorString();
        return outcome;
    }
    outcome.message = QStringLiteral("恭喜, 数据库备份成功, 系统即将退出！");
    // Success is shown for 2000 ms before the program exits.
    outcome.timeoutMs = 2000;
    return outcome;
}

}  // namespace ShellLifecycle
