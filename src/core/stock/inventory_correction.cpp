/*
 * A stock-level override for one product, open only to the user named "admin". prompt() shows the
 * current Inventory and unit. correct() checks the typed answer and writes it to
 * ProductInfo.Inventory.
 */
#include "core/stock/inventory_correction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

InventoryCorrection::InventoryCorrection(QSqlDatabase db, QString loginUser)
    : m_db(std::move(db)), m_loginUser(std::move(loginUser))
{
}

bool InventoryCorrection::allowed() const
{
    // The comparison is case-sensitive: "Admin" is refused.
    return m_loginUser == QStringLiteral("admin");
}

Result<> InventoryCorrection::checkAllowed() const
{
    if (!allowed()) {
        return Refusal::refused(QStringLiteral("对不起, 只有Admin用户有此权限！"));
    }
    return {};
}

Result<QString> InventoryCorrection::prompt(const QString& proCode) const
{
    if (const Result<> may = checkAllowed(); !may) {
        return may.refusal();
    }
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT Inventory, MeasurementUnit FROM ProductInfo WHERE ProCode = ?"));
    query.addBindValue(proCode);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(QStringLiteral("该商品信息不存在!"));
    }
    // Inventory is shown as a whole number, followed by the product's unit.
    return QStringLiteral("原库存量为：%1 %2, 请输入新的库存数量:(请必须输入一个有效整数)")
        .arg(query.value(0).toLongLong())
        .arg(query.value(1).toString());
}

Result<QString> InventoryCorrection::correct(const QString& proCode, const QString& answer)
{
    if (const Result<> may = checkAllowed(); !may) {
        return may.refusal();
    }
    const QString text = answer.trimmed();
    // Whitespace alone counts as empty: silent refusal.
    if (text.isEmpty()) {
        return Refusal::refused(QString());
    }
    // More than 15 digits would not come back as typed from the old
    // program's number type; refuse rather than store something else.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,15}$"));
    // Accepts "-3" and "42"; refuses "+3", "1.5" and a 16-digit number.
    if (!whole.match(text).hasMatch()) {
        return Refusal::refused(QStringLiteral("输入错误!"));
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE ProductInfo SET Inventory = ? WHERE ProCode = ?"));
    query.addBindValue(text.toLongLong());
    query.addBindValue(proCode);
    // Fails unless exactly one product row was changed, including when the code matches none.
    if (!query.exec() || query.numRowsAffected() != 1) {
        return Refusal::error(QStringLiteral("修改失败!"));
    }
    return QStringLiteral("修改成功!");
}
