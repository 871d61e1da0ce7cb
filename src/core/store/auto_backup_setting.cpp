/*
 * Reads and writes the exit backup's two settings in Sysconfig. Reading fills in the defaults the
 * exit uses; saving stores the installation's own Backup folder as empty text, so reading and
 * saving agree on what the default is.
 */
#include "core/store/auto_backup_setting.h"

#include <QDir>
#include <QFileInfo>

#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/store/installation.h"

namespace {

bool isDefaultFolder(const QString& folder, const Installation& installation)
{
    // An empty folder counts as the default. Otherwise both paths are made absolute and cleaned
    // before they are compared, so "C:/Shop/Backup/" and "C:/Shop/./Backup" match.
    if (folder.isEmpty()) {
        return true;
    }
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(installation.defaultBackupFolder()).absoluteFilePath());
}

}  // namespace

AutoBackupSetting AutoBackupSetting::read(const Sysconfig& config, const Installation& installation)
{
    using namespace SysconfigKeys::BasicConfiguration;
    AutoBackupSetting setting;
    // The same defaults as the exit backup: on, into the Backup folder.
    setting.enabled = config.readBool(AutoBackup, true);
    setting.folder = config.readString(AutoBackupPath);
    // Both the unset value and "D:" resolve to the installation's folder, shown with native
    // separators.
    if (setting.folder.isEmpty() || setting.folder == QStringLiteral("D:")) {
        setting.folder = QDir::toNativeSeparators(installation.defaultBackupFolder());
    }
    return setting;
}

Result<> AutoBackupSetting::save(Sysconfig& config, const Installation& installation,
                                 const AutoBackupSetting& setting)
{
    using namespace SysconfigKeys::BasicConfiguration;
    // The folder is trimmed before the default check, so surrounding spaces do not stop it being
    // stored as empty.
    const QString folder = setting.folder.trimmed();
    config.setBool(AutoBackup, setting.enabled);
    config.setString(AutoBackupPath, isDefaultFolder(folder, installation) ? QString() : folder);
    if (!config.commit()) {
        Refusal refusal =
            Refusal::error(SaveFailedMessage + QLatin1Char('\n') + config.lastError());
        // The failure refusal is marked Refusal::Untimed instead of being given a timeout.
        refusal.timeoutMs = Refusal::Untimed;
        return refusal;
    }
    return {};
}
