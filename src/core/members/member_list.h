#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_row_source.h"
#include "core/store/kept_query.h"

// A launch button of the member list and the main menu entry whose right it
// needs (and whose screen it opens).
struct MemberListLaunch {
    QString button;
    QString menuEntry;
};

// "会员管理": every member in stored order with the totals, the launch
// buttons under their menu entries' rights, and the two actions kept for
// the user named exactly "admin": the export and the password of all
// members at once.
class MemberList {
public:
    enum class Field { Number, Password, Confirmation };

    MemberList(QSqlDatabase db, QString loginUser);
    MemberList(const MemberList&) = delete;
    MemberList& operator=(const MemberList&) = delete;

    static GridColumns columns();
    static GridFooterCells footer();
    static int frozenColumns() { return 2; }  // number and name

    // The nine buttons left to right.
    static QList<MemberListLaunch> launches();
    static QString noRightMessage() { return QStringLiteral("当前用户无此权限!"); }

    // Blanks dropped, a-z as capitals (the search field).
    static QString normalizedNumber(const QString& typed);
    static QString notFoundMessage() { return QStringLiteral("查询完毕! 没有符合的记录..."); }

    // The admin test is exact: "Admin" is not admin.
    static bool isAdmin(const QString& user) { return user == QStringLiteral("admin"); }
    static QString exportRefusedMessage()
    {
        return QStringLiteral("对不起, 只有\"Admin\"用户有此导出权限!");
    }
    static QString passwordsRefusedMessage()
    {
        return QStringLiteral("对不起, 只有\"Admin\"用户有此权限!");
    }
    static QString passwordsWarningTitle() { return QStringLiteral("操作需谨慎"); }
    static QString passwordsWarning()
    {
        return QStringLiteral("本操作无法撤消, 操作需谨慎, 是否继续?");
    }
    static QString passwordTitle() { return QStringLiteral("即将修改所有会员的消费密码"); }
    static QString passwordPrompt()
    {
        return QStringLiteral("请输入会员的新消费密码:(为空表示清除消费密码)");
    }
    static QString confirmationTitle() { return QStringLiteral("所有会员的消费密码"); }
    static QString confirmationPrompt() { return QStringLiteral("请再次输入会员的新消费密码:"); }
    static QString passwordsChanged() { return QStringLiteral("消费密码修改成功!"); }
    static QString passwordsFailed() { return QStringLiteral("对不起, 消费密码修改失败!"); }

    // Every member, read on as the grid scrolls; footer from SQL aggregates.
    std::unique_ptr<GridRowSource> source() const;
    // Whether a member with exactly this number exists (one index probe).
    Result<bool> contains(const QString& number) const;

    // The export is refused to anyone but admin.
    Result<> mayExport() const;
    Result<> mayChangeAllPasswords() const;
    // Sets pass1 of every member: the cipher of a non-empty password, null
    // for an empty one. Refused to anyone but admin, for two different
    // entries, and for a password of blanks only (its cipher would be empty
    // text, so "success" would leave no password).
    Result<QString> changeAllPasswords(const QString& password, const QString& confirmation);

private:
    QSqlDatabase m_db;
    QString m_loginUser;
    // Kept prepared: the search asks again and again.
    mutable KeptQuery m_contains;
};
