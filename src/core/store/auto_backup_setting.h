#pragma once

#include <QString>

#include "core/common/result.h"

class Installation;
class Sysconfig;

// The automatic backup at exit as the exit itself will run it: on unless
// [BasicConfiguration] AutoBackup says no, into AutoBackupPath or, when that
// is unset or the old default "D:", the installation's Backup folder.
struct AutoBackupSetting {
    bool enabled = true;
    QString folder;

    static inline const QString NoFolderMessage =
        QStringLiteral("当前数据库自动备份路径不存在, 请先选择路径！");
    static inline const QString ChooseFolderCaption =
        QStringLiteral("请选择自动保存数据库备份文件的目录");
    static inline const QString SaveFailedMessage =
        QStringLiteral("对不起, 自动备份设置保存失败, 请检查 Sysconfig.ini 是否可写!");

    static AutoBackupSetting read(const Sysconfig& config, const Installation& installation);
    // Writes both keys at once; the installation's Backup folder is stored
    // as the empty text so that it follows the installation when moved.
    static Result<> save(Sysconfig& config, const Installation& installation,
                         const AutoBackupSetting& setting);
};
