#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include "core/frontdesk/basket.h"
#include "core/store/database.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

// Another till of the shop in `home`: a connection of its own to the same
// database, with the till name `name`.
inline bool openOtherTill(TempInstallation& home, Database& till, const QString& name)
{
    const Database& first = home.context().database();
    const bool opened =
        first.isServer() ? till.openServer(first.connInfo()) : till.open(first.filePath());
    if (!opened) {
        qWarning() << till.errorString();
        return false;
    }
    till.setTillName(name);
    return true;
}

// A shop for the front desk's tests, on 2014/05/12 09:30:00:
//   M1 张三 储值/折扣卡, 100 yuan, 5 points, discount 0.85, phone 13800000000
//   M2 李四 储值/折扣/计次卡, 200 yuan, 3 counts, discount 1, phone 13900000000
//   O'1 王五 储值/折扣卡, 50 yuan, no discount stored
//   C1 赵六 计次卡, 5 counts, phone 13800000001
//   M3 钱七 储值/折扣卡, 10 yuan, discount 1
//   X1 孙八 储值/折扣卡, valid until 2014/05/12 (today)
//   13800000000 周九: a member number that is M1's phone; own phone 13700000000
//   1234567890 吴十; S1 郑一 has the phone 1234567890 (10 characters)
//   M4 冯二, added after M2 with M2's phone
// and the products (code, barcode, price / member price, stock, unit):
//   P1 可乐 111 11.1 / 11.1, 10 瓶;  P2 面包 222 5 / 5, 100 个;  P3 口香糖 333 2 / 1.5, 0 盒
class FrontDeskShop {
public:
    TempInstallation home;

    FrontDeskShop()
    {
        m_valid = home.isValid() &&
                  exec(QStringLiteral(
                      "INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
                      "Points1, Budget1, Discount, TEL1, Validity1) VALUES "
                      "('M1', '张三', '储值/折扣卡', 10000, 5, 0, '0.85', '13800000000', "
                      "'2015/01/01'), "
                      "('M2', '李四', '储值/折扣/计次卡', 20000, 0, 3, '1', '13900000000', NULL), "
                      "('O''1', '王五', '储值/折扣卡', 5000, 0, 0, NULL, NULL, NULL), "
                      "('C1', '赵六', '计次卡', 0, 0, 5, '1', '13800000001', ''), "
                      "('M3', '钱七', '储值/折扣卡', 1000, 0, 0, '1', NULL, NULL), "
                      "('X1', '孙八', '储值/折扣卡', 1000, 0, 0, '1', NULL, '2014/05/12'), "
                      "('13800000000', '周九', '储值/折扣卡', 0, 0, 0, '1', '13700000000', NULL), "
                      "('1234567890', '吴十', '储值/折扣卡', 0, 0, 0, '1', NULL, NULL), "
                      "('S1', '郑一', '储值/折扣卡', 0, 0, 0, '1', '1234567890', NULL), "
                      "('M4', '冯二', '储值/折扣卡', 0, 0, 0, '1', '13900000000', NULL)")) &&
                  exec(QStringLiteral(
                      "INSERT INTO ProductInfo (ProCode, ProName, Barcode, ProType, Inventory, "
                      "MeasurementUnit, Price, MemberPrice) VALUES "
                      "('P1', '可乐', '111', '饮料', 10, '瓶', 1110, 1110), "
                      "('P2', '面包', '222', '食品', 100, '个', 500, 500), "
                      "('P3', '口香糖', '333', '食品', 0, '盒', 200, 150)"));
    }

    bool isValid() const { return m_valid; }
    QSqlDatabase db() { return home.db(); }

    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(home.db());
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            qWarning() << query.lastError().text();
            return false;
        }
        return true;
    }

    // The store refusing `event` ("INSERT", "UPDATE OF Balance", ...) on
    // `table`, for the rows where `condition` holds: the cheapest failure
    // between two statements.
    bool failOn(const QString& event, const QString& table, const QString& condition = {})
    {
        m_failing = table;
        return injectFailure(home.db(), QStringLiteral("fail"), event, table, condition);
    }
    bool stopFailing() { return removeFailure(home.db(), QStringLiteral("fail"), m_failing); }

    bool openTill(Database& till, const QString& name) { return openOtherTill(home, till, name); }

    qint64 rows(const QString& table)
    {
        return home.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }

    // Balance:points:counts of every member, then the row counts of the
    // front desk's tables.
    QString fingerprint()
    {
        QSqlQuery query(home.db());
        query.exec(
            QStringLiteral("SELECT CardsName1, Balance, Points1, Budget1 FROM CustomerInfo "
                           "ORDER BY CardsName1"));
        QStringList parts;
        while (query.next()) {
            parts << QStringLiteral("%1:%2:%3:%4")
                         .arg(query.value(0).toString(), query.value(1).toString(),
                              query.value(2).toString(), query.value(3).toString());
        }
        for (const char* table :
             {"ConsumerRecord", "ConsumerRecordList", "ConsumerTimeRecord", "ConsumerTempTable"}) {
            parts << QStringLiteral("%1=%2")
                         .arg(QLatin1String(table))
                         .arg(rows(QLatin1String(table)));
        }
        return parts.join(u' ');
    }

    // The till's basket filled as the cashier does: barcode, then the
    // quantity dialog. Items are "BARCODE=QTY". Another till's connection
    // fills that till's basket.
    bool fillBasket(const QStringList& items, bool memberMode)
    {
        return fillBasket(home.db(), items, memberMode);
    }
    static bool fillBasket(const QSqlDatabase& till, const QStringList& items, bool memberMode)
    {
        Basket basket(till);
        for (const QString& item : items) {
            const QStringList parts = item.split(u'=');
            const Result<QuantityPrompt> prompt =
                basket.promptForBarcode(parts.at(0), memberMode, false);
            if (!prompt || !basket.confirm(*prompt, parts.value(1, QStringLiteral("1")))) {
                return false;
            }
        }
        return true;
    }

private:
    bool m_valid = false;
    QString m_failing;
};
