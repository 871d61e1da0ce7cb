#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/clock.h"
#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"
#include "core/shell/sysconfig_keys.h"

// The four lists of "会员服务": members whose lunar birthday is near, whose
// balance or counts run low, whose card is about to expire. Each fill reads
// its switch and threshold from [RemindContent] afresh (switch on and
// threshold "1" when missing). The birthday list goes through the scratch
// table MemberBirthdayReminder, emptied and filled in one transaction and
// emptied again when its screen closes.
class MemberReminders {
public:
    enum class Kind { Birthday, Balance, Times, Valid };

    // The two keys of one reminder.
    struct Keys {
        SysconfigKeys::Key enabled;
        SysconfigKeys::Key threshold;
    };

    MemberReminders(QSqlDatabase db, QString sysconfigPath, const Clock& clock);

    static QList<Kind> kinds();
    static QString caption(Kind kind);
    // The CLI's name: birthday, balance, times, valid.
    static QString name(Kind kind);
    static std::optional<Kind> fromName(const QString& name);
    static Keys keys(Kind kind);
    static GridColumns columns(Kind kind);
    static GridFooterCells footer(Kind kind);
    static int frozenColumns(Kind kind) { return kind == Kind::Valid ? 7 : 6; }

    static QString badThresholdMessage()
    {
        return QStringLiteral("提醒条件设置错误, 请在系统参数配置中重新设置!");
    }
    // Digits only, at most 8; anything else is refused (never reaches SQL).
    static std::optional<qint64> parseThreshold(const QString& text);

    // "今天是：农历 2014年4月14 日", shown beside the birthday list even when
    // the reminder is off.
    QString todayLabel() const;

    // What the screen shows on opening. For the birthday list this empties
    // and refills MemberBirthdayReminder (one transaction) and lists its rows.
    // Off: no rows and nothing written. A bad threshold or a failure: a
    // refusal, nothing written.
    Result<GridRows> fill(Kind kind) const;
    // The same rows without writing anything (the birthday rows computed
    // from CustomerInfo), for a look while a screen may be open.
    Result<GridRows> rows(Kind kind) const;
    // Empties MemberBirthdayReminder (the birthday screen closing).
    Result<> clearBirthdays() const;

private:
    struct Settings {
        bool enabled = true;
        qint64 threshold = 0;
    };
    Result<Settings> settings(Kind kind) const;
    Result<GridRows> selected(Kind kind, qint64 threshold) const;
    Result<GridRows> birthdays(qint64 days) const;
    QDate today() const;

    QSqlDatabase m_db;
    QString m_sysconfigPath;
    const Clock& m_clock;
};
