/*
 * Tests the member-info change service against a temporary installation. Each test builds a Shop
 * fixture that seeds two levels and two members. It then builds a change the way the editing
 * screen would from the loaded member, alters some fields and calls save. Checks read CustomerInfo
 * columns back and count MembershipInfoSetList rows. A successful save must update the member row
 * and add one history row, while refusals, a vanished member and injected trigger failures must
 * leave both tables as seeded. The expected history dates assume the installation clock reads
 * 2014/05/12 09:30:00.
 */
#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QTest>

#include "core/members/member_info_change_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Field = MemberInfoChangeService::Field;

// Encodes an 8x8 solid-colour image as JPEG bytes in memory, so different colours give different
// byte arrays and a test can tell the seeded portrait from a new one by comparing bytes.
QByteArray jpeg(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// M1 has dates and a portrait; M2 has no dates at all. Levels 普通 (0.95)
// then 金卡 (0.8), newest last.
struct Shop {
    TempInstallation home;
    // Kept on the fixture so tests can prove MPhoto was left unchanged by comparing it with
    // exactly these bytes.
    QByteArray oldPhoto = jpeg(Qt::red);

    Shop()
    {
        QSqlQuery query(home.db());
        // QVERIFY inside a constructor only records the failure and returns, so a test would go on
        // with a partly seeded database and fail at its own checks.
        QVERIFY(
            query.exec(u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
                       "('L1', '普通', '0.95'), ('L2', '金卡', '0.8')"_s));
        // M2's level is absent from MembershipLevel and its discount of 0.7 matches neither level,
        // which lets emptyDatesStayEmpty show that an unknown level does not overwrite the
        // member's own discount.
        query.prepare(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, sex1, Levels, Discount, CardsType1, "
            "ActivationDate1, Validity1, Birthday1, Operator1, Balance, MPhoto) VALUES "
            "('M1', '张三', '男', '普通', '0.95', '计次卡', '2013/01/02', '2015/06/30', "
            "'1980/03/04', 'old', 500, ?), "
            "('M2', '李四', '女', '已删级别', '0.7', '储值/折扣卡', NULL, NULL, NULL, 'old', 0, "
            "NULL)"_s);
        // Binds the only placeholder, M1's MPhoto; M2's portrait is the literal NULL.
        query.addBindValue(oldPhoto);
        QVERIFY(query.exec());
    }

    MemberInfoChangeService service()
    {
        // Builds a fresh service per call with operator "clerk", the value a save must write to
        // Operator1 and to the history row's operator.
        return MemberInfoChangeService(home.db(), home.clock(), u"clerk"_s);
    }

    // The change the screen makes from a member as loaded.
    MemberInfoChange loaded(const QString& number)
    {
        // Mirrors the screen. Any sex other than 男 becomes 女, a missing birthday becomes
        // 2014-05-12, and a stored birthday is parsed as yyyy/MM/dd. Phone, remarks and picture
        // stay default. If the lookup fails, an empty change is returned, which save then refuses.
        const Result<MemberRecord> member = service().member(number);
        MemberInfoChange change;
        if (!member) {
            return change;
        }
        change.number = member->number;
        change.name = member->name;
        change.sex = member->sex == u"男"_s ? u"男"_s : u"女"_s;
        change.birthday = member->birthday.isEmpty()
                              ? QDate(2014, 5, 12)
                              : QDate::fromString(member->birthday, u"yyyy/MM/dd"_s);
        change.level = member->level;
        change.cardType = member->cardType;
        change.activation = member->activation;
        change.validUntil = member->validUntil;
        change.photo = member->photo;
        return change;
    }

    // The column name is spliced in with arg while the number is bound, so only column names
    // written in the tests reach the SQL text.
    QVariant column(const QString& column, const QString& number)
    {
        return home.scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(column),
                           {number});
    }
    // Counts history rows for all members, so any stray write shows up as a non-zero count.
    qint64 history()
    {
        return home.scalar(u"SELECT COUNT(*) FROM MembershipInfoSetList"_s).toLongLong();
    }
};

}  // namespace

class TestMemberInfoChangeService : public QObject {
    Q_OBJECT

private slots:
    // L1 is inserted before L2, so seeing 金卡 first shows the newest level leads. The discount
    // comes back as the stored text "0.8".
    void levelsNewestFirst()
    {
        Shop shop;
        const Result<QList<MemberLevelChoice>> levels = shop.service().levels();
        QVERIFY(levels);
        QCOMPARE(levels->size(), 2);
        QCOMPARE(levels->at(0).level, u"金卡"_s);
        QCOMPARE(levels->at(0).discount, u"0.8"_s);
    }

    // Changes most editable fields at once, then checks that fields the change does not edit
    // (activation, validity, balance, portrait) keep their stored values.
    void savesEverythingWithHistory()
    {
        Shop shop;
        MemberInfoChange change = shop.loaded(u"M1"_s);
        change.name = u"张三丰"_s;
        change.sex = u"女"_s;
        change.birthday = QDate(1990, 1, 2);
        change.phone = u"13800000000"_s;
        change.level = u"金卡"_s;
        change.cardType = u"储值/折扣卡"_s;  // from a count card, whatever its counts
        change.remarks = u"备注"_s;
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(change);
        // The message is built only when saved failed, because refusal() is read only in that
        // case.
        QVERIFY2(saved, qPrintable(saved ? QString() : saved.refusal().message));
        QCOMPARE(saved->message, u" 恭喜您! 会员信息修改成功!"_s);
        QVERIFY(saved->photoFailure.isEmpty());
        QCOMPARE(shop.column(u"CName1"_s, u"M1"_s).toString(), u"张三丰"_s);
        QCOMPARE(shop.column(u"sex1"_s, u"M1"_s).toString(), u"女"_s);
        QCOMPARE(shop.column(u"Birthday1"_s, u"M1"_s).toString(), u"1990/01/02"_s);
        QCOMPARE(shop.column(u"Discount"_s, u"M1"_s).toString(), u"0.8"_s);  // follows the level
        QCOMPARE(shop.column(u"CardsType1"_s, u"M1"_s).toString(), u"储值/折扣卡"_s);
        QCOMPARE(shop.column(u"Operator1"_s, u"M1"_s).toString(), u"clerk"_s);
        // Activation and validity travel through loaded() and are written back as they were
        // stored.
        QCOMPARE(shop.column(u"ActivationDate1"_s, u"M1"_s).toString(), u"2013/01/02"_s);
        QCOMPARE(shop.column(u"Validity1"_s, u"M1"_s).toString(), u"2015/06/30"_s);
        QCOMPARE(shop.column(u"Balance"_s, u"M1"_s).toLongLong(), 500);
        // The portrait stays because change.photo holds the loaded bytes and no new picture was
        // set.
        QCOMPARE(shop.column(u"MPhoto"_s, u"M1"_s).toByteArray(), shop.oldPhoto);
        QSqlQuery row(shop.home.db());
        QVERIFY(
            row.exec(u"SELECT MemberNO, MemberName, CardType, MemberLevel, operator, "
                     "QueryDate, SetDate FROM MembershipInfoSetList"_s));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), u"M1"_s);
        QCOMPARE(row.value(1).toString(), u"张三丰"_s);
        QCOMPARE(row.value(2).toString(), u"储值/折扣卡"_s);
        QCOMPARE(row.value(3).toString(), u"金卡"_s);
        QCOMPARE(row.value(4).toString(), u"clerk"_s);
        // QueryDate holds only the clock's date, while SetDate also holds its time.
        QCOMPARE(row.value(5).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(6).toString(), u"2014/05/12 09:30:00"_s);
        QVERIFY(!row.next());
    }

    // No dates stored: none appear (never today), and a removed level
    // keeps the member's own discount.
    void emptyDatesStayEmpty()
    {
        Shop shop;
        // Saves M2 exactly as loaded, so any stored value that changes was changed by save itself.
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(shop.loaded(u"M2"_s));
        QVERIFY(saved);
        QVERIFY(shop.column(u"ActivationDate1"_s, u"M2"_s).toString().isEmpty());
        QVERIFY(shop.column(u"Validity1"_s, u"M2"_s).toString().isEmpty());
        QCOMPARE(shop.column(u"Discount"_s, u"M2"_s).toString(), u"0.7"_s);
        // The birth date shown (today when none was stored) is saved.
        QCOMPARE(shop.column(u"Birthday1"_s, u"M2"_s).toString(), u"2014/05/12"_s);
    }

    // Kind 1 replaces the stored bytes directly, while kinds 2 and 3 supply a QImage that save
    // must encode itself.
    void portrait_data()
    {
        QTest::addColumn<int>("kind");  // 0 emptied, 1 new bytes, 2 new picture, 3 bad picture
        QTest::newRow("emptied box removes it") << 0;
        QTest::newRow("file bytes") << 1;
        QTest::newRow("screenshot picture") << 2;
        QTest::newRow("picture JPEG cannot hold") << 3;
    }
    // Every kind also renames M1, so each row checks that the member row is saved whatever happens
    // to the portrait.
    void portrait()
    {
        QFETCH(int, kind);
        Shop shop;
        MemberInfoChange change = shop.loaded(u"M1"_s);
        change.name = u"新名"_s;
        const QByteArray blue = jpeg(Qt::blue);
        switch (kind) {
            case 0:
                change.photo.clear();
                break;
            case 1:
                change.photo = blue;
                break;
            case 2:
                change.picture = QImage(4, 4, QImage::Format_ARGB32);
                change.picture.fill(Qt::green);
                break;
            default:
                // Wider than any JPEG may be.
                change.picture = QImage(70000, 1, QImage::Format_RGB32);
                change.picture.fill(Qt::green);
                break;
        }
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(change);
        QVERIFY(saved);
        const QVariant photo = shop.column(u"MPhoto"_s, u"M1"_s);
        QCOMPARE(shop.column(u"CName1"_s, u"M1"_s).toString(), u"新名"_s);
        // Exactly one history row in every kind, including the failed encoding.
        QCOMPARE(shop.history(), 1);
        switch (kind) {
            case 0:
                QVERIFY(photo.isNull());
                break;
            case 1:
                QCOMPARE(photo.toByteArray(), blue);
                break;
            case 2:
                // Only the decoded size is checked, since lossy JPEG need not return the exact
                // green pixels.
                QVERIFY(QImage::fromData(photo.toByteArray(), "JPEG").size() == QSize(4, 4));
                break;
            default:
                QCOMPARE(saved->photoFailure, u"    请注意:会员图像保存失败!"_s);
                QCOMPARE(photo.toByteArray(), shop.oldPhoto);
                break;
        }
        if (kind != 3) {
            QVERIFY(saved->photoFailure.isEmpty());
        }
    }

    // Field values are stored as int so they compare directly with refusal().focus.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        QTest::newRow("no member")
            << u"number"_s << u"对不起, 未查询到会员信息, 请核查"_s << int(Field::Number);
        QTest::newRow("long name")
            << u"name"_s << u"对不起, 顾客姓名最多只能有 12 个字符!"_s << int(Field::Name);
        QTest::newRow("no sex") << u"sex"_s << u"对不起, 请先选择顾客性别!"_s << int(Field::Sex);
        QTest::newRow("card type")
            << u"type"_s << u"对不起, 请先选择卡片类型!"_s << int(Field::CardType);
        QTest::newRow("unknown level")
            << u"level"_s << u"对不起, 请先选择会员级别!"_s << int(Field::Level);
    }
    // Each row breaks one field of an otherwise valid M1 change. Operator1 still reading "old" and
    // an empty history show that nothing was written.
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(int, field);
        Shop shop;
        MemberInfoChange change = shop.loaded(u"M1"_s);
        if (what == u"number"_s) {
            change.number.clear();
        } else if (what == u"name"_s) {
            // Thirteen characters, one over the limit of 12 named in the message.
            change.name = QString(13, u'名');
        } else if (what == u"sex"_s) {
            change.sex.clear();
        } else if (what == u"type"_s) {
            // A card type outside the accepted ones, such as 计次卡 and 储值/折扣卡 used above.
            change.cardType = u"月卡"_s;
        } else {
            change.level = u"钻石"_s;
        }
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(change);
        QVERIFY(!saved);
        QCOMPARE(saved.refusal().message, message);
        QCOMPARE(saved.refusal().focus, field);
        QCOMPARE(shop.column(u"Operator1"_s, u"M1"_s).toString(), u"old"_s);
        QCOMPARE(shop.history(), 0);
    }

    // The member was removed after the query: failure, nothing written.
    void memberGone()
    {
        // An emptied number is refused up front with Field::Number. A number whose row vanished
        // after loading gets the general failure message instead.
        Shop shop;
        const MemberInfoChange change = shop.loaded(u"M1"_s);
        QVERIFY(
            QSqlQuery(shop.home.db()).exec(u"DELETE FROM CustomerInfo WHERE CardsName1 = 'M1'"_s));
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(change);
        QVERIFY(!saved);
        QCOMPARE(saved.refusal().message, u" 请注意:会员信息修改失败!"_s);
        QCOMPARE(shop.history(), 0);
    }

    // Each event and table pair names the statement that the injected trigger makes fail. The
    // history insert has its own message, and either member-row update gets the general one.
    void failureMidwayWritesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("history row") << u"INSERT"_s << u"MembershipInfoSetList"_s
                                     << u"对不起, 会员信息变更记录写入失败, 本次修改未保存!"_s;
        QTest::newRow("member row")
            << u"UPDATE OF CName1"_s << u"CustomerInfo"_s << u" 请注意:会员信息修改失败!"_s;
        QTest::newRow("portrait") << u"UPDATE OF MPhoto"_s << u"CustomerInfo"_s
                                  << u" 请注意:会员信息修改失败!"_s;
    }
    // The change renames M1 and clears the portrait, so the name update, the portrait update and
    // the history insert all run. A failure at any one leaves the name, operator, portrait and
    // history as seeded, so all three writes stand or fall together.
    void failureMidwayWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        QFETCH(QString, message);
        Shop shop;
        QVERIFY(injectFailure(shop.home.db(), u"stop"_s, event, table));
        MemberInfoChange change = shop.loaded(u"M1"_s);
        change.name = u"新名"_s;
        change.photo.clear();
        const Result<MemberInfoChangeOutcome> saved = shop.service().save(change);
        QVERIFY(!saved);
        QCOMPARE(saved.refusal().message, message);
        QCOMPARE(shop.column(u"CName1"_s, u"M1"_s).toString(), u"张三"_s);
        QCOMPARE(shop.column(u"Operator1"_s, u"M1"_s).toString(), u"old"_s);
        QCOMPARE(shop.column(u"MPhoto"_s, u"M1"_s).toByteArray(), shop.oldPhoto);
        QCOMPARE(shop.history(), 0);
    }
};

QTEST_MAIN(TestMemberInfoChangeService)
#include "tst_member_info_change_service.moc"
