#include "core/shell/unit_info_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/shell/app_context.h"

UnitInfoService::UnitInfoService(AppContext& context) : m_context(context) {}

std::optional<UnitInfo> UnitInfoService::load() const
{
    QSqlQuery query(m_context.database().connection());
    if (!query.exec(
            QStringLiteral("SELECT UnitName, Address, Manager, Tel, EManil FROM UnitInfo")) ||
        !query.next()) {
        return std::nullopt;
    }
    return UnitInfo{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                    query.value(3).toString(), query.value(4).toString()};
}

UnitInfoService::SaveResult UnitInfoService::save(const UnitInfo& info) const
{
    SaveResult result;
    const std::pair<const QString*, Field> required[] = {
        {&info.unitName, Field::UnitName}, {&info.address, Field::Address},
        {&info.manager, Field::Manager},   {&info.tel, Field::Tel},
        {&info.email, Field::Email},
    };
    for (const auto& [value, field] : required) {
        if (value->trimmed().isEmpty()) {
            result.focus = field;
            return result;
        }
    }

    const QVariantList values = {info.unitName, info.address, info.manager, info.tel, info.email};
    QSqlDatabase db = m_context.database().connection();
    Transaction transaction(db);
    QSqlQuery update(db);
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
    if (!written || !transaction.commit()) {
        if (error.trimmed().isEmpty()) {
            error = db.lastError().text();
        }
        result.error = QStringLiteral("单位信息保存失败：%1").arg(error);
        return result;
    }

    Sysconfig config = m_context.sysconfig();
    if (!config.writeString(SysconfigKeys::BasicConfiguration::UnitName, info.unitName)) {
        result.error =
            QStringLiteral("单位信息已存入数据库，但配置文件写入失败：%1").arg(config.lastError());
        return result;
    }
    result.saved = true;
    return result;
}
