#pragma once

#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/shell/operator_session.h"

class AppContext;
class Sysconfig;

// The configuration side of start-up, Refresh and exit; the main window
// shows what these return.
namespace ShellLifecycle {

inline const QString ApplicationTitle = QStringLiteral("会员卡务中心");

// The database at start-up: completes the installation folder, opens the
// database (made only for a new installation) and reads the installation
// tag into context.SDID. Answers the notices to show the operator once (the
// file is not in WAL mode, the tag cannot be made); on failure the refusal
// holds "数据库连接失败, 程序即将退出!" and the cause goes to the log.
Result<QStringList> openStore(AppContext& context);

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
    // What the operator is told when a backup was attempted: the success
    // for a moment, a failure until the operator closes it.
    QString message;
    int timeoutMs = 0;  // Refusal::Untimed for a failure
};

// The automatic backup at exit into [BasicConfiguration] AutoBackupPath
// (the installation's Backup folder when unset), as
// Corvantis_yyyyMMddHHmmss.bak. A configured folder that is missing fails.
BackupOutcome runAutoBackup(AppContext& context);

}  // namespace ShellLifecycle
