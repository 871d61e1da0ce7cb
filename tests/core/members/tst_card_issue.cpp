/*
 * Tests the card-issue service against a fresh installation made before each test, holding two
 * membership levels and one existing member with a phone. The Check enum lists the checks in
 * service order. A data row names the first check to break; the test breaks that check and every
 * later one, so only the earliest broken check may answer. A valid issue is traced column by
 * column through the member row, the history row and the fee record in Deposit. Failures injected
 * into the history and fee inserts must leave none of the rows behind. Photo files are loaded
 * separately, then fed through an issue.
 */
#include <QBuffer>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/members/card_issue_service.h"
#include "core/members/member_photo.h"
#include "core/shell/password_cipher.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// Issuing a member card: the checks in order, and the member row, history
// row, fee record and photo written together or not at all.

namespace {

using Field = CardIssueService::Field;

// Builds a small solid-colour image and converts it through the same routine the service stores
// photos with. A failed conversion yields an empty array, which later reads as no photo.
QByteArray jpegOf(QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    const Result<QByteArray> bytes = MemberPhoto::fromImage(image);
    return bytes ? *bytes : QByteArray();
}

// The checks in their order; breaking check n and every later one must
// give check n's message.
enum Check {
    MemberNo,
    Name,
    Sex,
    Level,
    ValidUntil,
    MemberTaken,
    PhoneTaken,
    CardType,
    Fee,
    Photo,
    // One past the last check; it bounds the loop in refusalsInOrder and is also one past Photo.
    Checks
};

}  // namespace

class TestCardIssue : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts on its own installation.
    void init();
    void levelsNewestFirst();
    void refusalsInOrder_data();
    void refusalsInOrder();
    void issueWritesMemberHistoryFeeAndPhoto();
    void optionalParts_data();
    void optionalParts();
    void failureMidwayWritesNothing_data();
    void failureMidwayWritesNothing();
    void photoFiles_data();
    void photoFiles();

private:
    // A fresh service per call, all on the same database, clock and operator name.
    CardIssueService service()
    {
        return CardIssueService(m_home->db(), m_home->clock(), u"admin"_s);
    }
    // Returns input that passes every check; tests break it one field at a time.
    CardIssueInput valid() const;
    qint64 count(const QString& table)
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

    std::unique_ptr<TempInstallation> m_home;
};

void TestCardIssue::init()
{
    // Resetting first destroys the previous test's installation before the next is built, so two
    // never exist at once.
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    exec(
        u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES ('01', '普通卡', '1')"_s);
    exec(
        u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES ('02', '金卡', '0.85')"_s);
    // A001 and its phone are what the duplicate-number and duplicate-phone checks collide with.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1) VALUES ('A001', '老会员', '13800000000')"_s);
}

CardIssueInput TestCardIssue::valid() const
{
    CardIssueInput input;
    // Stored as C008X: blanks are dropped and letters upper-cased, as
    // issueWritesMemberHistoryFeeAndPhoto shows.
    input.memberNo = u" c00 8x"_s;
    input.name = u"张三"_s;
    input.sex = u"女"_s;
    input.birthday = QDate(1980, 3, 4);
    input.phone = u"13912345678"_s;
    input.email = u"z@s.cn"_s;
    input.idNumber = u"11010519800304002X"_s;
    input.address = u"北京市"_s;
    input.remark = u"老顾客介绍"_s;
    input.level = u"金卡"_s;
    input.password = u"1234"_s;
    input.cardType = u"储值/折扣/计次卡"_s;
    // 12.345 becomes 1234 in Deposit.Cash and 12.34 as the outcome fee, while the receipt and SMS
    // keep the typed text.
    input.cardFeeText = u"12.345"_s;
    input.validUntil = QDate(2100, 1, 1);
    input.photo = jpegOf(Qt::red);
    return input;
}

// The level inserted second in init is listed first, and its discount comes back as the stored
// text.
void TestCardIssue::levelsNewestFirst()
{
    const Result<QList<CardIssueLevel>> levels = service().levels();
    QVERIFY(levels);
    QCOMPARE(levels->size(), 2);
    QCOMPARE(levels->at(0).level, u"金卡"_s);
    QCOMPARE(levels->at(0).discount, u"0.85"_s);
    QCOMPARE(levels->at(1).level, u"普通卡"_s);
}

void TestCardIssue::refusalsInOrder_data()
{
    // from is a Check value; focus is the Field value the refusal must point the screen at.
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    QTest::newRow("member number empty")
        << int(MemberNo) << u"对不起, 请先输入会员卡编号."_s << int(Field::MemberNo);
    QTest::newRow("name empty") << int(Name) << u"对不起, 请先输入会员姓名."_s << int(Field::Name);
    QTest::newRow("no sex") << int(Sex) << u"对不起, 请先选择会员性别."_s << int(Field::Sex);
    QTest::newRow("no level") << int(Level) << u"对不起, 请先选择会员级别."_s << int(Field::Level);
    QTest::newRow("valid until today")
        << int(ValidUntil) << u"对不起, 会员有效日期小于当前日期."_s << int(Field::ValidUntil);
    QTest::newRow("member number taken, typed with blank and lower case")
        << int(MemberTaken) << u"请注意: 会员 A001 已存在!"_s << int(Field::MemberNo);
    QTest::newRow("phone taken") << int(PhoneTaken)
                                 << u"请注意! 电话号码: 13800000000 已被使用, 请重新输入!"_s
                                 << int(Field::Phone);
    QTest::newRow("no card type") << int(CardType) << u"对不起, 请先选择卡片类型."_s
                                  << int(Field::CardType);
    QTest::newRow("fee not a number")
        << int(Fee) << u"对不起, 开卡费用必须是有效的金额."_s << int(Field::CardFee);
    // Photo + 1 equals Checks, so the loop breaks nothing. Only the 30-digit fee set in
    // refusalsInOrder is wrong, and it gets the same message as an unreadable fee.
    QTest::newRow("fee beyond any till")
        << int(Photo) + 1 << u"对不起, 开卡费用必须是有效的金额."_s << int(Field::CardFee);
    QTest::newRow("photo not an image")
        << int(Photo) << MemberPhoto::notAnImage() << int(Field::Photo);
}

void TestCardIssue::refusalsInOrder()
{
    QFETCH(int, from);
    QFETCH(QString, message);
    QFETCH(int, focus);

    CardIssueInput input = valid();
    if (from > Photo) {
        input.cardFeeText = u"123456789012345678901234567890"_s;
    }
    // Breaks check from and all later ones. The expected message is from's, which proves the
    // earlier checks run first and the later ones are never reached.
    for (int check = from; check < Checks; ++check) {
        switch (Check(check)) {
            case MemberNo:
                input.memberNo = u"  "_s;
                break;
            case Name:
                input.name = u" "_s;
                break;
            case Sex:
                input.sex.clear();
                break;
            case Level:
                input.level.clear();
                break;
            case ValidUntil:
                // A validity date equal to today is already refused, not only one before it.
                input.validUntil = m_home->clock().now().date();
                break;
            case MemberTaken:
                // An empty number stays empty: its own check comes first.
                if (from > MemberNo) {
                    // With its blank dropped and upper-cased, this becomes init's A001.
                    input.memberNo = u"a 001"_s;
                }
                break;
            case PhoneTaken:
                input.phone = u"13800000000"_s;
                break;
            case CardType:
                // A card type outside the accepted ones.
                input.cardType = u"会员卡"_s;
                break;
            case Fee:
                input.cardFeeText = u"1..2"_s;
                break;
            case Photo:
                input.photo = "not a picture";
                break;
            case Checks:
                break;
        }
    }

    // check and issue must refuse identically. issue must also write nothing: CustomerInfo keeps
    // only A001, and the other two tables stay empty.
    const Result<> checked = service().check(input);
    QVERIFY(!checked);
    QCOMPARE(checked.refusal().message, message);
    QCOMPARE(checked.refusal().focus, focus);

    const Result<CardIssueOutcome> issued = service().issue(input);
    QVERIFY(!issued);
    QCOMPARE(issued.refusal().message, message);
    QCOMPARE(issued.refusal().focus, focus);
    QCOMPARE(count(u"CustomerInfo"_s), 1);
    QCOMPARE(count(u"MemberAddAndDelRecords"_s), 0);
    QCOMPARE(count(u"Deposit"_s), 0);
}

void TestCardIssue::issueWritesMemberHistoryFeeAndPhoto()
{
    // A till of several: the fee it took names it.
    m_home->context().database().setTillName(u"二号收银台"_s);
    const CardIssueInput input = valid();
    // check alone must pass before issue is called, so the two agree on valid input.
    QVERIFY(service().check(input));
    const Result<CardIssueOutcome> issued = service().issue(input);
    QVERIFY2(issued, qPrintable(issued ? QString() : issued.refusal().message));
    QCOMPARE(issued->message, u"恭喜您! 会员添加成功!"_s);
    QCOMPARE(issued->memberNo, u"C008X"_s);
    QCOMPARE(issued->cardFee.toString(), u"12.34"_s);  // half to even

    QSqlQuery member(m_home->db());
    QVERIFY(
        member.exec(u"SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, Birthday1, "
                    "IDNumber1, TEL1, Email1, Add1, Balance, Budget1, Discount, Points1, "
                    "ActivationDate1, Validity1, Operator1, Description1, MPhoto, "
                    "CAST(Balance AS TEXT) "
                    "FROM CustomerInfo WHERE CardsName1 = 'C008X'"_s));
    QVERIFY(member.next());
    // The password is stored encrypted; decrypting it gives back the typed text.
    QCOMPARE(*DecryptString(member.value(1).toString()), u"1234"_s);
    // Columns 2 to 10 of the query, in select order.
    const QStringList texts{
        u"储值/折扣/计次卡"_s,   u"金卡"_s,        u"张三"_s,   u"女"_s,    u"1980/03/04"_s,
        u"11010519800304002X"_s, u"13912345678"_s, u"z@s.cn"_s, u"北京市"_s};
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(member.value(2 + i).toString(), texts.at(i));
    }
    // Balance, Budget1 and Points1 stay 0: the card fee is received but never credited to the
    // member.
    QCOMPARE(member.value(11).toLongLong(), 0);
    QCOMPARE(member.value(12).toLongLong(), 0);
    QCOMPARE(member.value(13).toString(), u"0.85"_s);  // the level's, as text
    QCOMPARE(member.value(14).toLongLong(), 0);
    // Activation is the clock's date in yyyy/MM/dd form, and the validity date uses the same form.
    QCOMPARE(member.value(15).toString(), u"2014/05/12"_s);
    QCOMPARE(member.value(16).toString(), u"2100/01/01"_s);
    QCOMPARE(member.value(17).toString(), u"admin"_s);
    QCOMPARE(member.value(18).toString(), u"老顾客介绍"_s);
    QCOMPARE(member.value(19).toByteArray(), input.photo);
    // The stored bytes still decode to a red image. The threshold leaves room for JPEG loss.
    QCOMPARE(QImage::fromData(member.value(19).toByteArray()).pixelColor(1, 1).red() > 200, true);
    QCOMPARE(member.value(20).toString(), u"0"_s);  // whole fen, not 0.0

    QSqlQuery history(m_home->db());
    QVERIFY(history.exec(
        u"SELECT CardNO, Behavior, Operator, ADDDate, Datetimes FROM MemberAddAndDelRecords"_s));
    QVERIFY(history.next());
    QCOMPARE(history.value(0).toString(), u"C008X"_s);
    QCOMPARE(history.value(1).toString(), u"发卡"_s);
    QCOMPARE(history.value(2).toString(), u"admin"_s);
    QCOMPARE(history.value(3).toString(), u"2014/05/12"_s);
    // The full time is kept here, while ADDDate keeps the date only.
    QCOMPARE(history.value(4).toString(), u"2014/05/12 09:30:00"_s);
    QVERIFY(!history.next());

    // Received (Cash) but never credited (AmountCash 0, balance 0).
    QSqlQuery fee(m_home->db());
    QVERIFY(
        fee.exec(u"SELECT SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
                 "adddatetime, TillName FROM Deposit"_s));
    QVERIFY(fee.next());
    // The serial number is the bare 14-digit stamp of the clock's moment, the key the shift totals
    // pick records by.
    QCOMPARE(fee.value(0).toString(), u"20140512093000"_s);
    QCOMPARE(fee.value(1).toString(), u"C008X"_s);
    // 12.345 rounded half to even to 12.34, stored as 1234 whole units.
    QCOMPARE(fee.value(2).toLongLong(), 1234);
    QCOMPARE(fee.value(3).toLongLong(), 0);
    QCOMPARE(fee.value(4).toLongLong(), 0);
    QCOMPARE(fee.value(5).toString(), u"开卡费用(admin)"_s);
    QCOMPARE(fee.value(6).toString(), u"2014/05/12"_s);
    QCOMPARE(fee.value(7).toString(), u"2014/05/12 09:30:00"_s);
    QCOMPARE(fee.value(8).toString(), u"二号收银台"_s);
    QVERIFY(!fee.next());

    QCOMPARE(issued->receipt.memberNo, u"C008X"_s);
    QCOMPARE(issued->receipt.name, u"张三"_s);
    QCOMPARE(issued->receipt.cardType, u"储值/折扣/计次卡"_s);
    QCOMPARE(issued->receipt.level, u"金卡"_s);
    QVERIFY(issued->receipt.passwordEntered);
    QCOMPARE(issued->receipt.activation, QDate(2014, 5, 12));
    QCOMPARE(issued->receipt.validUntil, QDate(2100, 1, 1));
    // The receipt and SMS carry the fee as typed, not the rounded amount.
    QCOMPARE(issued->receipt.cardFee, u"12.345"_s);
    QCOMPARE(issued->sms.phone, u"13912345678"_s);
    QCOMPARE(issued->sms.memberNo, u"C008X"_s);
    QCOMPARE(issued->sms.memberName, u"张三"_s);
    QCOMPARE(issued->sms.amount, u"12.345"_s);

    // The same number again is refused by the stored row.
    const Result<CardIssueOutcome> again = service().issue(input);
    QVERIFY(!again);
    QCOMPARE(again.refusal().message, u"请注意: 会员 C008X 已存在!"_s);
}

void TestCardIssue::optionalParts_data()
{
    // receiptFee is the fee text the receipt must show. In every row the fee is zero after
    // rounding, so no Deposit row is expected.
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("receiptFee");

    QTest::newRow("fee 0") << u"0"_s << u"1234"_s << true << u"13912345678"_s << u"0"_s;
    QTest::newRow("empty fee reads 0")
        << QString() << u"1234"_s << true << u"13912345678"_s << u"0"_s;
    QTest::newRow("fee 0.00") << u"0.00"_s << u"1234"_s << true << u"13912345678"_s << u"0.00"_s;
    // 0.004 rounds to 0, so no fee record is written, yet the receipt shows the typed 0.004.
    QTest::newRow("fee rounding to 0")
        << u"0.004"_s << u"1234"_s << true << u"13912345678"_s << u"0.004"_s;
    QTest::newRow("blank password is none")
        << u"0"_s << u"   "_s << true << u"13912345678"_s << u"0"_s;
    QTest::newRow("no photo") << u"0"_s << QString() << false << u"13912345678"_s << u"0"_s;
    // The old member has no phone either: an empty phone is never a duplicate.
    QTest::newRow("empty phone skips its check")
        << u"0"_s << u"1"_s << false << QString() << u"0"_s;
}

void TestCardIssue::optionalParts()
{
    QFETCH(QString, fee);
    QFETCH(QString, password);
    QFETCH(bool, photo);
    QFETCH(QString, phone);
    QFETCH(QString, receiptFee);

    // A second member with an empty phone: issuing with an empty phone must not collide with it.
    exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1) VALUES ('A002', '无电话', '')"_s);
    CardIssueInput input = valid();
    input.cardFeeText = fee;
    input.password = password;
    input.phone = phone;
    if (!photo) {
        input.photo.clear();
    }
    const Result<CardIssueOutcome> issued = service().issue(input);
    QVERIFY2(issued, qPrintable(issued ? QString() : issued.refusal().message));
    QCOMPARE(issued->receipt.cardFee, receiptFee);
    QCOMPARE(issued->receipt.passwordEntered, !password.trimmed().isEmpty());
    QCOMPARE(count(u"Deposit"_s), 0);
    QCOMPARE(count(u"MemberAddAndDelRecords"_s), 1);
    // pass1 is empty exactly when the typed password is blank after trimming.
    QCOMPARE(m_home->scalar(u"SELECT pass1 FROM CustomerInfo WHERE CardsName1 = 'C008X'"_s)
                 .toString()
                 .isEmpty(),
             password.trimmed().isEmpty());
    // No photo leaves MPhoto NULL, not an empty value.
    QCOMPARE(m_home->scalar(u"SELECT MPhoto IS NULL FROM CustomerInfo WHERE CardsName1 = 'C008X'"_s)
                 .toInt(),
             photo ? 0 : 1);
}

void TestCardIssue::failureMidwayWritesNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("history row fails") << u"MemberAddAndDelRecords"_s;
    QTest::newRow("fee record fails") << u"Deposit"_s;
}

void TestCardIssue::failureMidwayWritesNothing()
{
    QFETCH(QString, table);
    // Whichever later insert fails, the member row must not survive: CustomerInfo keeps only A001.
    QVERIFY(injectFailure(m_home->db(), u"fail"_s, u"INSERT"_s, table));
    const Result<CardIssueOutcome> issued = service().issue(valid());
    QVERIFY(issued.isError());
    QCOMPARE(issued.refusal().message, u"会员发卡失败!"_s);
    QCOMPARE(count(u"CustomerInfo"_s), 1);
    QCOMPARE(count(u"MemberAddAndDelRecords"_s), 0);
    QCOMPARE(count(u"Deposit"_s), 0);

    // Nothing half-written blocks the next try once the store is sound.
    QVERIFY(removeFailure(m_home->db(), u"fail"_s, table));
    QVERIFY(service().issue(valid()));
    // A001 plus the member issued on this retry.
    QCOMPARE(count(u"CustomerInfo"_s), 2);
}

void TestCardIssue::photoFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("image");

    // The BMP is built in memory so that the same bytes can be written under both a .bmp and a
    // .jpg name.
    QByteArray bmp;
    {
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "BMP"));
    }
    QTest::newRow("BMP file") << u"face.bmp"_s << bmp << true;
    QTest::newRow("JPEG file") << u"face.jpg"_s << jpegOf(Qt::green) << true;
    // The content, not the file name, decides whether a file loads.
    QTest::newRow("BMP named .jpg") << u"face2.jpg"_s << bmp << true;
    QTest::newRow("text named .jpg")
        << u"notes.jpg"_s << QByteArray("hello, not a picture") << false;
    QTest::newRow("empty file") << u"empty.bmp"_s << QByteArray() << false;
}

void TestCardIssue::photoFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, image);

    QTemporaryDir dir;
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // Images of any readable format load; text and empty files are refused with the same message
    // the issue check uses.
    const Result<QByteArray> photo = MemberPhoto::loadFile(file.fileName());
    QCOMPARE(photo.ok(), image);
    if (!image) {
        QCOMPARE(photo.refusal().message, MemberPhoto::notAnImage());
        // A file that does not exist is refused as well.
        QVERIFY(!MemberPhoto::loadFile(dir.filePath(u"missing.jpg"_s)));
        return;
    }
    // Stored as JPEG whatever the file was.
    QVERIFY(photo->startsWith("\xFF\xD8"));
    CardIssueInput input = valid();
    input.photo = *photo;
    // The converted photo passes the issue's photo check, and what is stored decodes back to an
    // image.
    QVERIFY(service().issue(input));
    const QImage stored = QImage::fromData(
        m_home->scalar(u"SELECT MPhoto FROM CustomerInfo WHERE CardsName1 = 'C008X'"_s)
            .toByteArray());
    QVERIFY(!stored.isNull());
}

QTEST_GUILESS_MAIN(TestCardIssue)
#include "tst_card_issue.moc"
