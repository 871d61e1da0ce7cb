/*
 * Backs the member management screen with static tables for its columns, footer and launch
 * buttons, a block-by-block row source over CustomerInfo, a kept prepared lookup for the search
 * field, and two actions reserved for the user "admin". The permission test is isAdmin on the
 * login user given to the constructor. changeAllPasswords runs that test itself, so it is refused
 * even when mayChangeAllPasswords has not been called first.
 */
#include "core/members/member_list.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/members/member_list_source.h"
#include "core/shell/password_cipher.h"
#include "core/store/database.h"

namespace {

// "#0.00" under the balance.
constexpr int TwoPlaces = 2;

}  // namespace

MemberList::MemberList(QSqlDatabase db, QString loginUser)
    : m_db(db), m_loginUser(std::move(loginUser))
{
}

GridColumns MemberList::columns()
{
    return {
        GridColumn::text(QStringLiteral("CardsName1"), QStringLiteral("会员编号")),
        GridColumn::text(QStringLiteral("CName1"), QStringLiteral("顾客姓名")),
        GridColumn::text(QStringLiteral("sex1"), QStringLiteral("性别")),
        GridColumn::text(QStringLiteral("Levels"), QStringLiteral("会员级别")),
        GridColumn::text(QStringLiteral("CardsType1"), QStringLiteral("卡片类型")),
        GridColumn::money(QStringLiteral("Balance"), QStringLiteral("卡片余额")),
        GridColumn::integer(QStringLiteral("Budget1"), QStringLiteral("卡片余次")),
        GridColumn::text(QStringLiteral("Discount"), QStringLiteral("会员折扣率")),
        GridColumn::integer(QStringLiteral("Points1"), QStringLiteral("会员积分")),
        GridColumn::text(QStringLiteral("TEL1"), QStringLiteral("联系方式")),
        GridColumn::date(QStringLiteral("Birthday1"), QStringLiteral("会员生日")),
        GridColumn::text(QStringLiteral("IDNumber1"), QStringLiteral("证件号码")),
        GridColumn::text(QStringLiteral("Email1"), QStringLiteral("电子邮箱")),
        GridColumn::date(QStringLiteral("ActivationDate1"), QStringLiteral("激活日期")),
        GridColumn::date(QStringLiteral("Validity1"), QStringLiteral("有效日期")),
        GridColumn::text(QStringLiteral("Add1"), QStringLiteral("顾客地址")),
        GridColumn::text(QStringLiteral("Description1"), QStringLiteral("用户备注")),
        GridColumn::text(QStringLiteral("Operator1"), QStringLiteral("操作员")),
    };
}

// Cells are keyed by field name: a row count under the name column, the balance summed to two
// places, and Budget1 and Points1 summed with the default format.
GridFooterCells MemberList::footer()
{
    using Cell = GridFooterCell;
    return {
        Cell::label(QStringLiteral("CardsName1"), QStringLiteral("记录数:")),
        Cell::count(QStringLiteral("CName1")),
        Cell::label(QStringLiteral("CardsType1"), QStringLiteral("合计:")),
        Cell::sum(QStringLiteral("Balance"), TwoPlaces),
        Cell::sum(QStringLiteral("Budget1")),
        Cell::sum(QStringLiteral("Points1")),
    };
}

QList<MemberListLaunch> MemberList::launches()
{
    return {
        {QStringLiteral("会员发卡(F8)"), QStringLiteral("会员发卡")},
        {QStringLiteral("会员修改(&S)"), QStringLiteral("会员信息变更")},
        {QStringLiteral("会员销卡(&D)"), QStringLiteral("会员销卡")},
        {QStringLiteral("会员存款(F9)"), QStringLiteral("会员存款")},
        {QStringLiteral("会员改密(&P)"), QStringLiteral("会员密码修改/清除")},
        {QStringLiteral("会员换卡(&H)"), QStringLiteral("会员换卡")},
        {QStringLiteral("计次充值(F10)"), QStringLiteral("计次充值")},
        {QStringLiteral("批量发卡(&A)"), QStringLiteral("会员批量发卡/销卡")},
        {QStringLiteral("会员提现(&T)"), QStringLiteral("会员提现")},
    };
}

// Same rule as the level code: "ab c1" becomes "ABC1"; characters outside a to z are kept as they
// are.
QString MemberList::normalizedNumber(const QString& typed)
{
    QString number;
    number.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == QLatin1Char(' ')) {
            continue;
        }
        number += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? c.toUpper() : c;
    }
    return number;
}

// No number is passed, so the source lists every member; the three summed fields are those the
// footer totals.
std::unique_ptr<GridRowSource> MemberList::source() const
{
    return std::make_unique<MemberListSource>(
        m_db, columns(),
        QStringList{QStringLiteral("Balance"), QStringLiteral("Budget1"),
                    QStringLiteral("Points1")});
}

Result<bool> MemberList::contains(const QString& number) const
{
    QString why;
    // When the kept query cannot be had, the reason comes back through why and becomes the error
    // text.
    QSqlQuery* query = m_contains.on(
        m_db, QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"), &why);
    if (query == nullptr) {
        return Refusal::error(why);
    }
    query->bindValue(0, number);
    if (!query->exec()) {
        return Refusal::error(query->lastError().text());
    }
    const bool found = query->next();
    // Releases the result so the kept query can run again on the next search.
    query->finish();
    return found;
}

Result<> MemberList::mayExport() const
{
    if (!isAdmin(m_loginUser)) {
        return Refusal::refused(exportRefusedMessage());
    }
    return Result<>::success();
}

Result<> MemberList::mayChangeAllPasswords() const
{
    if (!isAdmin(m_loginUser)) {
        return Refusal::refused(passwordsRefusedMessage());
    }
    return Result<>::success();
}

Result<QString> MemberList::changeAllPasswords(const QString& password, const QString& confirmation)
{
    // Order: permission, the two entries equal, no blanks-only password, the cipher, and only then
    // the write.
    if (Result<> allowed = mayChangeAllPasswords(); !allowed) {
        return allowed.refusal();
    }
    if (password != confirmation) {
        return Refusal::refused(QStringLiteral("对不起, 两次输入消费密码不一致! 输入错误!"),
                                Field::Password);
    }
    // A null QVariant binds SQL NULL, so an empty password clears every member's password.
    QVariant stored;  // null: no password
    if (!password.isEmpty()) {
        if (password.trimmed().isEmpty()) {
            return Refusal::refused(QStringLiteral("对不起, 消费密码不能只有空格!"),
                                    Field::Password);
        }
        // A cipher failure returns its own refusal before any transaction is opened.
        const Result<QString> cipher = EncryptString(password);
        if (!cipher) {
            return cipher.refusal();
        }
        stored = *cipher;
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(passwordsFailed());
    }
    QSqlQuery sql(m_db);
    // There is no WHERE clause: every row of CustomerInfo is changed.
    if (!sql.prepare(QStringLiteral("UPDATE CustomerInfo SET pass1 = ?"))) {
        return Refusal::error(passwordsFailed());
    }
    sql.addBindValue(stored);
    // A failed exec and a failed commit give the same message, without the driver's text.
    if (!sql.exec() || !transaction.commit()) {
        return Refusal::error(passwordsFailed());
    }
    return passwordsChanged();
}
