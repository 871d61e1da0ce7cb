/*
 * Reads and writes the shop's single UnitInfo row through the context's database connection, and
 * copies the unit name into the configuration file. load takes the first row the query returns.
 * save checks the five fields, then updates the row inside one transaction, inserting it instead
 * when the update touched nothing. The configuration is written only after that commit, so a
 * database failure never reaches the file.
 */
#include "core/shell/unit_info_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/shell/app_context.h"

UnitInfoService::UnitInfoService(AppContext& context) : m_context(context) {}

Result<UnitInfo> UnitInfoService::load() const
{
    QSqlQuery query(m_context.database().connection());
    if (!query.exec(
            QStringLiteral("SELECT UnitName, Address, Manager, Tel, EManil FROM UnitInfo"))) {
        return Refusal::error(QStringLiteral("单位信息读取失败：%1").arg(query.lastError().text()));
    }
    // With several rows, only the first one returned is read.
    if (!query.next()) {
        return Refusal::notFound();
    }
    return UnitInfo{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                    query.value(3).toString(), query.value(4).toString()};
}

Result<> UnitInfoService::save(const UnitInfo& info) const
{
    const struct {
        const QString* value;
        Field field;
        const char16_t* prompt;
    } required[] = {
        {&info.unitName, Field::UnitName, u"请输入单位名称!"},
        {&info.address, Field::Address, u"请输入单位地址!"},
        {&info.manager, Field::Manager, u"请输入负责人!"},
        {&info.tel, Field::Tel, u"请输入电话!"},
        {&info.email, Field::Email, u"请输入电子邮箱!"},
    };
    // The array order is the screen order: with both the address and the phone blank, only the
    // address prompt is shown.
    for (const auto& r : required) {
        if (r.value->trimmed().isEmpty()) {
            return Refusal::refused(QString::fromUtf16(r.prompt), r.field);
        }
    }

    // One list feeds both statements, so its order must match the column order of the UPDATE and
    // of the INSERT.
    const QVariantList values = {info.unitName, info.address, info.manager, info.tel, info.email};
    QSqlDatabase db = m_context.database().connection();
    Transaction transaction(db);
    QSqlQuery update(db);
    // There is no WHERE clause, so every row present gets the same values.
    update.prepare(QStringLiteral(
        "UPDATE UnitInfo SET UnitName = ?, Address = ?, Manager = ?, Tel = ?, EManil = ?"));
    for (const QVariant& value : values) {
        update.addBindValue(value);
    }
    bool written = transaction.isActive() && update.exec();
    QString error = update.lastError().text();
    // A database initialisation leaves the table empty; an update alone
    // would then store nothing.
    if (written && update.numRowsAffected() == 0) {
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO UnitInfo (UnitName, Address, Manager, Tel, EManil) VALUES "
                           "(?, ?, ?, ?, ?)"));
        for (const QVariant& value : values) {
            insert.addBindValue(value);
        }
        written = insert.exec();
        error = insert.lastError().text();
    }
    // When both statements succeeded but the commit fails, error still holds the last statement's
    // empty text, hence the fallbacks below.
    if (!written || !transaction.commit()) {
        // A begin or a commit refused (a full disk) leaves no statement error.
        if (error.trimmed().isEmpty()) {
            error = transaction.errorString();
        }
        if (error.trimmed().isEmpty()) {
            error = db.lastError().text();
        }
        return Refusal::error(QStringLiteral("单位信息保存失败：%1").arg(error));
    }

    // Reached only after the commit. A failure here leaves the database changed, and the message
    // says so.
    Sysconfig config = m_context.sysconfig();
    if (!config.writeString(SysconfigKeys::BasicConfiguration::UnitName, info.unitName)) {
        return Refusal::error(
            QStringLiteral("单位信息已存入数据库，但配置文件写入失败：%1").arg(config.lastError()));
    }
    return {};
}
