/*
 * Fills a new database with its starting rows: an admin user, a dictionary tree and its entries, a
 * root product category, a blank shop row, menu rights and an installation tag. Every insert goes
 * through exec, and the first failure stops the sequence, leaving its text in *error for the
 * caller.
 */
#include "core/store/seed_rows.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/shell/menu_tree.h"
#include "core/store/installation.h"

namespace {

// Prepares, binds the values in order and runs the statement; error must point somewhere, because
// it is written on any failure.
bool exec(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

struct Category {
    const char16_t* name;
    std::initializer_list<const char16_t*> entries;
};

}  // namespace

bool insertSeedRows(QSqlDatabase db, QString* error)
{
    // The password is bound as a null QString variant, which stores SQL NULL.
    if (!exec(db,
              QStringLiteral("INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) "
                             "VALUES (?, ?, ?, ?)"),
              {QStringLiteral("admin"), QVariant(QMetaType::fromType<QString>()),
               QStringLiteral("超级用户"), QStringLiteral("岚拓")},
              error)) {
        return false;
    }

    // The dictionary: one root and the categories the screens use by name.
    if (!exec(db,
              QStringLiteral("INSERT INTO MeasurementType (ID, ParentID, MTypes) VALUES (1, 0, ?)"),
              {QStringLiteral("数据字典")}, error)) {
        return false;
    }
    const Category categories[] = {
        {u"计量单位", {u"个", u"件", u"瓶", u"盒", u"包", u"袋", u"次", u"千克", u"套"}},
        {u"入库方式", {u"采购入库", u"客户退货"}},
        {u"出库方式", {u"销售出库", u"盘损出库", u"供应商退货"}},
        {u"部门设置", {u"前台", u"服务部", u"财务部"}},
        {u"职务设置", {u"店长", u"收银员", u"服务员"}},
        {u"班次设置", {u"早班", u"中班", u"晚班"}},
        {u"收支项目", {u"房租", u"水电费", u"员工工资", u"其他收入"}},
    };
    // ID 1 is the dictionary root, so the seven categories take IDs 2 through 8, each with
    // ParentID 1.
    int id = 2;
    for (const Category& category : categories) {
        const QString name = QString::fromUtf16(category.name);
        if (!exec(db,
                  QStringLiteral(
                      "INSERT INTO MeasurementType (ID, ParentID, MTypes) VALUES (?, 1, ?)"),
                  {id++, name}, error)) {
            return false;
        }
        // Entries point to their category by its name in MTypes, not by its ID.
        for (const char16_t* entry : category.entries) {
            if (!exec(db,
                      QStringLiteral("INSERT INTO UnitOfMeasurement (MTypes, Units) VALUES (?, ?)"),
                      {name, QString::fromUtf16(entry)}, error)) {
                return false;
            }
        }
    }

    if (!exec(db,
              QStringLiteral("INSERT INTO ProductType (ID, ParentID, ProType) VALUES (1, 0, ?)"),
              {QStringLiteral("全部类别")}, error)) {
        return false;
    }
    // The shop's own row starts with every field an empty string.
    if (!exec(db,
              QStringLiteral("INSERT INTO UnitInfo (UnitName, Address, Manager, Tel, EManil) "
                             "VALUES ('', '', '', '', '')"),
              {}, error)) {
        return false;
    }

    // The rights follow the captions in the shipped Menu file, so every caption in it gets a row
    // for each group.
    const QStringList captions =
        MenuTree::fromText(QString::fromUtf8(Installation::shippedFile(QStringLiteral("Menu"))))
            .entryCaptions();
    // Each of the three groups gets every caption with right '1', which makes 3 × the caption
    // count rows.
    for (const char16_t* group : {u"管理员", u"运营组", u"收银员"}) {
        for (const QString& caption : captions) {
            if (!exec(db,
                      QStringLiteral("INSERT INTO UserRights (UserGroups, MenuCaptions, Rights) "
                                     "VALUES (?, ?, '1')"),
                      {QString::fromUtf16(group), caption}, error)) {
                return false;
            }
        }
    }
    // The tag insert comes last, and its result is the result of the whole seeding.
    return exec(db, QStringLiteral("INSERT INTO InstallationTag (SDID) VALUES (?)"),
                {newInstallationTag()}, error);
}

QString newInstallationTag()
{
    // 16 bytes give 32 hex digits; since the buffer starts all zero, the loop always draws at
    // least once.
    QByteArray bytes(16, '\0');
    // All zeros is the blank card's block: draw again (never in practice).
    while (bytes.count('\0') == bytes.size()) {
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}
