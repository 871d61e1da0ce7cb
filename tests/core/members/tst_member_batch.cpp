/*
 * Exercises MemberBatchFile, which turns a text file into member numbers, and MemberBatchService,
 * which issues and cancels cards for such numbers. Each test gets a fresh installation with two
 * levels and five members holding different stored values. issue() writes only after startIssue
 * has accepted a settings set, while cancel() needs no start. Both return one message line per
 * number, and the tests compare these in order. Injected write failures show that a number whose
 * write fails does not stop the numbers after it.
 */
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/members/member_batch_file.h"
#include "core/members/member_batch_service.h"
#include "core/shell/password_cipher.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// Batch issue and cancel: the number file read once and refused whole when
// a line is no member number, and each number issued or cancelled in its
// own transaction, without history rows (batch cards are anonymous).

class TestMemberBatch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void parsesNumberFiles_data();
    void parsesNumberFiles();
    void missingFileIsRefused();
    void levelsNewestFirst();
    void settingsRefused_data();
    void settingsRefused();
    void issuesTheListedNumbers();
    void passwordIsEnciphered();
    void cardSeriesWordsExistingNumbers();
    void cancelChecksStoredValues();
    void failedWriteStopsOnlyItsNumber_data();
    void failedWriteStopsOnlyItsNumber();

private:
    // Fails the current test with the driver's error text if the statement does not run.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    // Reads the first value of a query as a number; it is used for counts and for a balance alike.
    qint64 count(const QString& sql) { return m_home->scalar(sql).toLongLong(); }
    // Settings that startIssue accepts: 金卡 is a seeded level. Card type and password keep the
    // struct's defaults, which issuesTheListedNumbers expects to come out as 储值/折扣卡 and an empty
    // pass1.
    MemberBatchSettings settings() const
    {
        MemberBatchSettings s;
        s.level = u"金卡"_s;
        s.validUntil = MemberBatchService::defaultValidUntil();
        s.remark = u"批量"_s;
        return s;
    }

    std::unique_ptr<TempInstallation> m_home;
};

void TestMemberBatch::init()
{
    // The old installation goes before the new one is made.
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // 金卡 carries discount 0.85, which issued cards copy.
    exec(
        u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
        "('01', '普通卡', '1'), ('02', '金卡', '0.85')"_s);
    // E1 exists; M100 holds money, C1 counts, P50 only points.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1, Points1) VALUES "
        "('E1', '老会员', 0, 0, 0), ('M100', '有余额', 10000, 0, 0), "
        "('C1', '有余次', 0, 1, 0), ('NEG', '欠款', -500, 0, 0), ('P50', '有积分', 0, 0, 50)"_s);
}

void TestMemberBatch::parsesNumberFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("refusal");

    // badLine(n) is the refusal naming line n; blank lines count toward n.
    const QString line1 = MemberBatchFile::badLine(1);
    const QString line2 = MemberBatchFile::badLine(2);
    const QString line3 = MemberBatchFile::badLine(3);
    // Each number is trimmed and upper-cased, and blank lines are dropped: " a001 " becomes A001.
    QTest::newRow("trimmed, blank skipped, capitalised")
        << " a001 \n\nA002\n"_ba << QStringList{u"A001"_s, u"A002"_s} << QString();
    // The BOM is a separate literal because a hex escape swallows every hex digit after it, and b1
    // would join it; the \x01 and \xFE literals below are split for the same reason.
    QTest::newRow("BOM and CR LF") << "\xEF\xBB\xBF"
                                      "b1\r\n \r\nc2"_ba
                                   << QStringList{u"B1"_s, u"C2"_s} << QString();
    QTest::newRow("tabs around") << "\tz9 \t\r\n"_ba << QStringList{u"Z9"_s} << QString();
    // Only ASCII a to z are upper-cased: ä stays while b becomes B.
    QTest::newRow("only a-z capitalised") << "äb-1\n"_ba << QStringList{u"äB-1"_s} << QString();
    // The limit is 18 characters, not bytes: 18 Chinese characters take 54 UTF-8 bytes and still
    // pass.
    QTest::newRow("18 characters")
        << "123456789012345678\n"_ba << QStringList{u"123456789012345678"_s} << QString();
    QTest::newRow("18 Chinese characters")
        << u"一二三四五六七八九十一二三四五六七八"_s.toUtf8()
        << QStringList{u"一二三四五六七八九十一二三四五六七八"_s} << QString();
    QTest::newRow("19 characters on line 3")
        << "A1\n\n1234567890123456789\nA2\n"_ba << QStringList() << line3;
    // Blanks, tabs, a lone CR, control characters and an ideographic space inside a number each
    // refuse its line.
    QTest::newRow("inner blank") << "A1\nA 2\n"_ba << QStringList() << line2;
    QTest::newRow("inner tab") << "A\t1\n"_ba << QStringList() << line1;
    QTest::newRow("lone CR inside") << "A1\nA\r2\r\n"_ba << QStringList() << line2;
    QTest::newRow("control character") << "A1\nA2\nA\x01"
                                          "3\n"_ba
                                       << QStringList() << line3;
    QTest::newRow("ideographic blank inside")
        << u"A1\nA\u30002"_s.toUtf8() << QStringList() << line2;
    // The length is given because the literal holds a NUL, where a char pointer would end; "\0"
    // and "2" are split so the 2 does not join the octal escape.
    QTest::newRow("NUL byte") << QByteArray(
                                     "A1\nA\0"
                                     "2\n",
                                     6)
                              << QStringList() << line2;
    // Bytes that are not valid UTF-8, such as those of the GBK row, refuse their line.
    QTest::newRow("invalid UTF-8") << "A1\n\xFF\xFE"
                                      "A\n"_ba
                                   << QStringList() << line2;
    QTest::newRow("GBK text") << "A1\n\xBB\xE1\xD4\xB1\n"_ba << QStringList() << line2;
    // A file with no number left after trimming, whether empty, blank or a BOM alone, gets the
    // no-numbers refusal instead of an empty list.
    QTest::newRow("empty file") << QByteArray() << QStringList() << MemberBatchFile::noNumbers();
    QTest::newRow("blank lines only")
        << "\r\n  \n\t\n"_ba << QStringList() << MemberBatchFile::noNumbers();
    QTest::newRow("BOM only") << "\xEF\xBB\xBF"_ba << QStringList() << MemberBatchFile::noNumbers();
}

void TestMemberBatch::parsesNumberFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, numbers);
    QFETCH(QString, refusal);

    // Through a file, as the screen and the command read it.
    QTemporaryDir dir;
    // The bytes go through a real file because load takes a path.
    QFile file(dir.filePath(u"numbers.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const Result<QStringList> parsed = MemberBatchFile::load(file.fileName());
    if (refusal.isEmpty()) {
        // On success the list must match in order; on refusal only the message is compared.
        QVERIFY2(parsed.ok(), qPrintable(parsed.ok() ? QString() : parsed.refusal().message));
        QCOMPARE(*parsed, numbers);
    } else {
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.refusal().message, refusal);
    }
}

void TestMemberBatch::missingFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone.txt"_s);
    const Result<QStringList> parsed = MemberBatchFile::load(path);
    QVERIFY(!parsed.ok());
    // The unreadable refusal names the path that could not be read.
    QCOMPARE(parsed.refusal().message, MemberBatchFile::unreadable(path));
}

void TestMemberBatch::levelsNewestFirst()
{
    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    // Both seeded levels come back, with 金卡, the one inserted last, first and its discount given
    // as text.
    const Result<QList<CardIssueLevel>> levels = service.levels();
    QVERIFY(levels.ok());
    QCOMPARE(levels->size(), 2);
    QCOMPARE(levels->at(0).level, u"金卡"_s);
    QCOMPARE(levels->at(0).discount, u"0.85"_s);
}

void TestMemberBatch::settingsRefused_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QDate>("validUntil");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    using F = MemberBatchService::Field;
    const QDate later(2099, 1, 1);
    const QString type = u"储值/折扣卡"_s;
    QTest::newRow("no level") << QString() << later << type << QString()
                              << u"对不起, 请先选择会员级别."_s << int(F::Level);
    // A level not in MembershipLevel is refused like no level.
    QTest::newRow("unknown level") << u"银卡"_s << later << type << QString()
                                   << u"对不起, 请先选择会员级别."_s << int(F::Level);
    // A valid-until date equal to the clock's today is refused, as is any earlier one.
    QTest::newRow("valid until today")
        << u"金卡"_s << QDate(2014, 5, 12) << type << QString()
        << u"对不起, 会员有效日期小于当前日期."_s << int(F::ValidUntil);
    QTest::newRow("valid until yesterday")
        << u"金卡"_s << QDate(2014, 5, 11) << type << QString()
        << u"对不起, 会员有效日期小于当前日期."_s << int(F::ValidUntil);
    // A level name given as card type is refused.
    QTest::newRow("no card type") << u"金卡"_s << later << u"金卡"_s << QString()
                                  << u"对不起, 请先选择卡片类型."_s << int(F::CardType);
    // A password of blanks only is refused, while the empty one in the other rows is accepted.
    QTest::newRow("password of blanks") << u"金卡"_s << later << type << u"   "_s
                                        << u"对不起, 会员密码不能全为空格!"_s << int(F::Password);
}

void TestMemberBatch::settingsRefused()
{
    QFETCH(QString, level);
    QFETCH(QDate, validUntil);
    QFETCH(QString, cardType);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, focus);

    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    MemberBatchSettings s = settings();
    s.level = level;
    s.validUntil = validUntil;
    s.cardType = cardType;
    s.password = password;
    const Result<> started = service.startIssue(s);
    QVERIFY(!started.ok());
    QCOMPARE(started.refusal().message, message);
    QCOMPARE(started.refusal().focus, focus);
    // Nothing issues without a started batch.
    QCOMPARE(service.issue(u"X1"_s), u"发卡失败! 会员编号: X1"_s);
    // After a refused start, issue() fails and no row exists for X1.
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'X1'"_s), 0);
}

void TestMemberBatch::issuesTheListedNumbers()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"numbers.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A001 arrives lower-case with blanks, A002 with CR LF, and E1 is already a member.
    file.write(" a001 \n\nA002\r\nE1\n");
    file.close();
    const Result<QStringList> numbers = MemberBatchFile::load(file.fileName());
    QVERIFY(numbers.ok());

    // clerk, the operator given here, is what each issued row records in Operator1.
    MemberBatchService service(m_home->db(), m_home->clock(), u"clerk"_s);
    QVERIFY(service.startIssue(settings()).ok());
    QStringList results;
    for (const QString& number : *numbers) {
        results.append(service.issue(number));
    }
    // The existing number fails with its own message and the loop goes on.
    QCOMPARE(results, (QStringList{u"发卡成功! 会员编号: A001"_s, u"发卡成功! 会员编号: A002"_s,
                                   u"发卡失败! 会员编号: E1 已存在!"_s}));

    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT CardsName1, sex1, Balance, Budget1, Points1, Discount, Levels, "
                 "CardsType1, pass1, CName1, ActivationDate1, Validity1, Operator1, "
                 "Description1 FROM CustomerInfo WHERE CardsName1 IN ('A001', 'A002') "
                 "ORDER BY CardsName1"_s));
    for (const QString& number : {u"A001"_s, u"A002"_s}) {
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), number);
        // New cards get sex 男 and zero balance, count and points, and take their discount and
        // level from the chosen level.
        QCOMPARE(row.value(1).toString(), u"男"_s);
        QCOMPARE(row.value(2).toLongLong(), 0);
        QCOMPARE(row.value(3).toLongLong(), 0);
        QCOMPARE(row.value(4).toLongLong(), 0);
        QCOMPARE(row.value(5).toString(), u"0.85"_s);
        QCOMPARE(row.value(6).toString(), u"金卡"_s);
        QCOMPARE(row.value(7).toString(), u"储值/折扣卡"_s);
        // With no password set, pass1 holds an empty string rather than NULL, while CName1 stays
        // NULL.
        QVERIFY(!row.value(8).isNull());
        QCOMPARE(row.value(8).toString(), QString());
        QVERIFY(row.value(9).isNull());
        // The activation date comes from the installation's clock and the validity from
        // defaultValidUntil.
        QCOMPARE(row.value(10).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(11).toString(), u"2099/01/01"_s);
        QCOMPARE(row.value(12).toString(), u"clerk"_s);
        QCOMPARE(row.value(13).toString(), u"批量"_s);
    }
    QVERIFY(!row.next());
    // A batch writes no history rows.
    QCOMPARE(count(u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s), 0);
    // E1 keeps its name, so a failed issue leaves the existing member untouched.
    QCOMPARE(
        m_home->scalar(u"SELECT CName1 FROM CustomerInfo WHERE CardsName1 = 'E1'"_s).toString(),
        u"老会员"_s);
}

void TestMemberBatch::passwordIsEnciphered()
{
    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    MemberBatchSettings s = settings();
    // The password is trimmed before it is enciphered: " abc " comes back as "abc".
    s.password = u" abc "_s;
    QVERIFY(service.startIssue(s).ok());
    QCOMPARE(service.issue(u"W1"_s), u"发卡成功! 会员编号: W1"_s);
    const QString cipher =
        m_home->scalar(u"SELECT pass1 FROM CustomerInfo WHERE CardsName1 = 'W1'"_s).toString();
    QVERIFY(!cipher.isEmpty());
    // DecryptString turns the stored pass1 value back into the password.
    const Result<QString> clear = DecryptString(cipher);
    QVERIFY(clear.ok());
    QCOMPARE(*clear, u"abc"_s);
}

void TestMemberBatch::cardSeriesWordsExistingNumbers()
{
    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    QVERIFY(service.startIssue(settings()).ok());
    // With Source::Card the failure line drops the issue prefix, while a success reads the same as
    // from a file.
    QCOMPARE(service.issue(u"E1"_s, MemberBatchService::Source::Card),
             u"失败! 会员编号: E1 已存在!"_s);
    QCOMPARE(service.issue(u"K1"_s, MemberBatchService::Source::Card), u"发卡成功! 会员编号: K1"_s);
}

void TestMemberBatch::cancelChecksStoredValues()
{
    // No startIssue is needed before cancelling.
    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    QStringList results;
    // P50 holds only points, which do not block a cancel; M100's money, C1's remaining count and
    // NEG's negative balance each do, and NONE is no member.
    for (const QString& number : {u"P50"_s, u"M100"_s, u"C1"_s, u"NEG"_s, u"NONE"_s, u"E1"_s}) {
        results.append(service.cancel(number));
    }
    QCOMPARE(
        results,
        (QStringList{u"销卡成功! 会员编号: P50"_s, u"销卡失败! 会员编号: M100 卡片余额不为 0!"_s,
                     u"销卡失败! 会员编号: C1 卡片余次不为 0!"_s,
                     u"销卡失败! 会员编号: NEG 卡片余额不为 0!"_s,
                     u"销卡失败! 会员编号: NONE 不存在!"_s, u"销卡成功! 会员编号: E1"_s}));
    // The two cancelled rows are gone, and the three refused ones remain.
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 IN ('P50', 'E1')"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 IN ('M100', 'C1', "
                   "'NEG')"_s),
             3);
    // M100's 10000 fen are untouched and no history row is written.
    QCOMPARE(count(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M100'"_s), 10000);
    QCOMPARE(count(u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s), 0);
}

void TestMemberBatch::failedWriteStopsOnlyItsNumber_data()
{
    QTest::addColumn<bool>("cancelling");
    QTest::newRow("issue") << false;
    QTest::newRow("cancel") << true;
}

void TestMemberBatch::failedWriteStopsOnlyItsNumber()
{
    QFETCH(bool, cancelling);

    // The insert and delete leave issuing with A001 and A003 absent, while cancelling keeps them
    // and adds A002 below.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, Balance, Budget1) VALUES ('A001', 0, 0), "
        "('A003', 0, 0)"_s);
    if (!cancelling) {
        exec(u"DELETE FROM CustomerInfo WHERE CardsName1 IN ('A001', 'A003')"_s);
    }
    if (cancelling) {
        exec(u"INSERT INTO CustomerInfo (CardsName1, Balance, Budget1) VALUES ('A002', 0, 0)"_s);
        // The failure's condition limits it to A002, so the other two numbers write as usual.
        QVERIFY(injectFailure(m_home->db(), u"failWrite"_s, u"DELETE"_s, u"CustomerInfo"_s,
                              u"OLD.CardsName1 = 'A002'"_s));
    } else {
        QVERIFY(injectFailure(m_home->db(), u"failWrite"_s, u"INSERT"_s, u"CustomerInfo"_s,
                              u"NEW.CardsName1 = 'A002'"_s));
    }

    MemberBatchService service(m_home->db(), m_home->clock(), u"admin"_s);
    QStringList results;
    if (cancelling) {
        for (const QString& number : {u"A001"_s, u"A002"_s, u"A003"_s}) {
            results.append(service.cancel(number));
        }
        QCOMPARE(results, (QStringList{u"销卡成功! 会员编号: A001"_s, u"销卡失败! 会员编号: A002"_s,
                                       u"销卡成功! 会员编号: A003"_s}));
        // The member whose deletion failed is still there.
        QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 LIKE 'A00%'"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'A002'"_s), 1);
    } else {
        QVERIFY(service.startIssue(settings()).ok());
        for (const QString& number : {u"A001"_s, u"A002"_s, u"A003"_s}) {
            results.append(service.issue(number));
        }
        QCOMPARE(results, (QStringList{u"发卡成功! 会员编号: A001"_s, u"发卡失败! 会员编号: A002"_s,
                                       u"发卡成功! 会员编号: A003"_s}));
        // A002's failed insert left no row, while A001 and A003 were issued: 2 rows in all.
        QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'A002'"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 LIKE 'A00%'"_s), 2);
    }
    // Neither path writes history rows, even for the numbers that succeeded.
    QCOMPARE(count(u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s), 0);
}

QTEST_GUILESS_MAIN(TestMemberBatch)
#include "tst_member_batch.moc"
