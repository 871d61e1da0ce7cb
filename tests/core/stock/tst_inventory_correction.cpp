/*
 * Tests InventoryCorrection against a temporary installation whose one product, PA, holds a stock
 * of 7 in the unit 瓶. correct_data lists one case per row: the user, the product code, the typed
 * answer, the expected message, whether the answer was saved, and the stock read back afterwards.
 * correct runs one correction per row and checks both the returned Result and the stored
 * Inventory. prompt checks the question text and the refusal for any user but exactly "admin".
 */
#include <QSqlQuery>
#include <QTest>

#include "core/stock/inventory_correction.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

class TestInventoryCorrection : public QObject {
    Q_OBJECT

private slots:
    void correct_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<qint64>("stock");

        // Shared refusal for answers that are not a whole number the correction takes; those rows
        // expect the seeded 7 to stay.
        const QString no = u"输入错误!"_s;
        QTest::newRow("zero") << u"admin"_s << u"PA"_s << u"0"_s << u"修改成功!"_s << true
                              << qint64(0);
        QTest::newRow("negative") << u"admin"_s << u"PA"_s << u"-4"_s << u"修改成功!"_s << true
                                  << qint64(-4);
        QTest::newRow("blanks around")
            << u"admin"_s << u"PA"_s << u" 12 "_s << u"修改成功!"_s << true << qint64(12);
        // Fifteen digits are accepted, while the sixteen-digit row is refused, so the length limit
        // lies between the two.
        QTest::newRow("15 digits") << u"admin"_s << u"PA"_s << u"999999999999999"_s
                                   << u"修改成功!"_s << true << qint64(999999999999999);
        QTest::newRow("16 digits")
            << u"admin"_s << u"PA"_s << u"1234567890123456"_s << no << false << qint64(7);
        QTest::newRow("decimal") << u"admin"_s << u"PA"_s << u"12.5"_s << no << false << qint64(7);
        QTest::newRow("text") << u"admin"_s << u"PA"_s << u"abc"_s << no << false << qint64(7);
        // An empty answer is refused with an empty message and writes nothing.
        QTest::newRow("empty does nothing")
            << u"admin"_s << u"PA"_s << QString() << QString() << false << qint64(7);
        // The user name is matched by case: "Admin" is refused like any operator, even though the
        // message names Admin.
        QTest::newRow("Admin") << u"Admin"_s << u"PA"_s << u"5"_s
                               << u"对不起, 只有Admin用户有此权限！"_s << false << qint64(7);
        QTest::newRow("operator") << u"张三"_s << u"PA"_s << u"5"_s
                                  << u"对不起, 只有Admin用户有此权限！"_s << false << qint64(7);
        // PX has no row: the correction reports "修改失败!" and PA keeps its 7.
        QTest::newRow("product gone")
            << u"admin"_s << u"PX"_s << u"5"_s << u"修改失败!"_s << false << qint64(7);
    }
    void correct()
    {
        QFETCH(QString, user);
        QFETCH(QString, product);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        QFETCH(qint64, stock);
        // A new installation per row, so every case starts from a stock of 7.
        TempInstallation home;
        QVERIFY(QSqlQuery(home.db()).exec(
            u"INSERT INTO ProductInfo (ProCode, Barcode, Inventory, MeasurementUnit) "
            "VALUES ('PA', '1', 7, '瓶')"_s));
        InventoryCorrection correction(home.db(), user);
        const Result<QString> done = correction.correct(product, answer);
        QCOMPARE(done.ok(), saved);
        // A success carries its message as the value, and a refusal carries it in refusal().
        QCOMPARE(done.ok() ? *done : done.refusal().message, message);
        QCOMPARE(
            home.scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toLongLong(),
            stock);
    }

    void prompt()
    {
        TempInstallation home;
        QVERIFY(QSqlQuery(home.db()).exec(
            u"INSERT INTO ProductInfo (ProCode, Barcode, Inventory, MeasurementUnit) "
            "VALUES ('PA', '1', 7, '瓶')"_s));
        // The prompt quotes the stored stock and the unit from the product's row.
        QCOMPARE(*InventoryCorrection(home.db(), u"admin"_s).prompt(u"PA"_s),
                 u"原库存量为：7 瓶, 请输入新的库存数量:(请必须输入一个有效整数)"_s);
        // "ADMIN" is refused as well, because the check compares case.
        QCOMPARE(InventoryCorrection(home.db(), u"ADMIN"_s).prompt(u"PA"_s).refusal().message,
                 u"对不起, 只有Admin用户有此权限！"_s);
    }
};

QTEST_GUILESS_MAIN(TestInventoryCorrection)
#include "tst_inventory_correction.moc"
