#pragma once

#include <QString>

#include "core/shell/operator_session.h"

class AppContext;
class Sysconfig;

// The configuration side of start-up, Refresh and exit; the main window
// shows what these return.
namespace ShellLifecycle {

inline const QString ApplicationTitle = QStringLiteral("会员卡务中心");

// Records the user's date formats and, on the first start, StartTime.
// Returns false when Sysconfig.ini cannot be written.
bool recordStart(AppContext& context);

// "某某店 - 会员卡务中心", or the plain title without a unit name.
QString windowCaption(const Sysconfig& config);

RefreshFlags readRefreshFlags(const Sysconfig& config);

struct BackupOutcome {
    bool attempted = false;
    bool succeeded = false;
    QString file;
    QString error;
};

// The automatic backup at exit into [BasicConfiguration] AutoBackupPath
// (the installation's Backup folder when unset), as
// Corvantis_yyyyMMddHHmmss.bak. A configured folder that is missing fails.
BackupOutcome runAutoBackup(AppContext& context);

}  // namespace ShellLifecycle
