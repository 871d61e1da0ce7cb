#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/frontdesk/shift_totals.h"
#include "core/shell/operator_session.h"

// What "交  班 (&S)" hands in.
struct ShiftHandoverRequest {
    QString serial;        // "GZ" + stamp, as shown (serialAt)
    QString shiftName;     // "该班班次："
    ShiftWindow window;    // of the figures shown
    QString remark;        // "用户备注：", cut to RemarkMaxLength
    QString nextOperator;  // "下一班操作员："
    QString password;      // "登录密码："
};

struct ShiftHandoverOutcome {
    // The next operator as logged in from now on: the screen sets
    // context.session to it (and the main window re-applies the menus of
    // its group), only ever after the row is written.
    OperatorSession session;
    QString serial;  // the SerialNo written (another second when taken)
    // The figures written, summed again inside the write: they include
    // anything recorded within the window after the screen opened.
    ShiftFigures figures;
    ShiftHandoverReceipt receipt(const QString& shiftName, const QString& operatorName,
                                 const QString& remark, bool printTicked) const;
};

// The shift handover: the next cashier proves who they are, the shift row
// (Including) is written, and the operator changes. The check and the
// insert are one transaction; nothing is written on a refusal or failure.
// The row is this till's (TillName): it closes this till's shift only.
class ShiftHandoverService {
public:
    enum class Field { ShiftName, Remark, NextOperator, Password };

    static constexpr int RemarkMaxLength = 255;
    static constexpr int PasswordMaxLength = 18;

    // `operatorName` is the operator handing over (LoginUser before the
    // change); `totals` sums the figures again at the handover.
    ShiftHandoverService(QSqlDatabase db, QString operatorName, ShiftTotals totals);

    // "该班班次：": the dictionary's "班次设置" units.
    Result<QStringList> shiftNames() const;
    // "下一班操作员：": the AdminInfo users of group "收银员".
    Result<QStringList> nextOperators() const;

    // "GZ" + the first second from `opened` on that no shift row carries
    // yet; shown as "班次流水号：".
    Result<QString> serialAt(const QDateTime& opened) const;

    // The password check alone, writing nothing (before the question):
    // no cashier chosen, noCashierMessage(); a wrong user or password
    // (or a user who is no cashier), failedMessage(name) timed 5 s, focus
    // Password.
    Result<> verify(const QString& nextOperator, const QString& password) const;

    // verify() again, then the shift row, in one transaction. A failed
    // write: "对不起, 操作失败!" (timed 5 s), nothing written.
    Result<ShiftHandoverOutcome> handover(const ShiftHandoverRequest& request) const;

    // "对不起! 用户 " + name + " 验证失败!"
    static QString failedMessage(const QString& name);
    // "对不起, 操作失败!"
    static QString writeFailedMessage();
    // "对不起, 没有可以接班的收银员帐户!"
    static QString noCashierMessage();
    // "此交班权限只有收银员帐户"
    static QString nextOperatorHint();
    // "您正在进行工作交班，是否继续?" / "交班确认"
    static QString confirmQuestion();
    static QString confirmTitle();

private:
    QSqlDatabase m_db;
    QString m_operator;
    ShiftTotals m_totals;
};
