/*
 * Runs member batch-issue and member batch-cancel through CORVANTIS_CLI. Each command reads member
 * numbers from a file that numbersFile writes beside the shop. seed adds two batch levels, plus an
 * existing member E1 and a member M100 whose balance is not zero, so the duplicate and
 * nonzero-balance refusals can be reached. The tests compare the exact per-number result lines,
 * then check the stored columns and the remaining member numbers. Refused options or files must
 * print one error line, exit with 1 and add no member.
 */
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `member batch-issue` and `member batch-cancel` run by CORVANTIS_CLI on a
// shop made by `init`: the result lines in file order, a refused file or
// setting on stderr with nothing written.

namespace {

// Two batch levels, an old member and one holding money.
bool seed(const CliShop& shop)
{
    // E1 exists so that issuing E1 again fails. M100 holds a Balance of 10000 so that cancelling
    // it is refused.
    return shop.isValid() &&
           shop.exec(
               u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
               "('T1', '批量银卡', '0.9'), ('T2', '批量金卡', '0.8')"_s) &&
           shop.exec(
               u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1) "
               "VALUES ('E1', '老会员', 0, 0), ('M100', '有余额', 10000, 0)"_s);
}

// The numbers file handed to the program, beside the shop.
QString numbersFile(const CliShop& shop, const QByteArray& bytes)
{
    // The same numbers.txt is truncated on every call, so a second call replaces the first file.
    // If the open fails, an empty path is returned and passed on to the program as the file
    // argument.
    const QString path = shop.path(u"numbers.txt"_s);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    out.write(bytes);
    return path;
}

QString membersOf(const CliShop& shop)
{
    // Unlike the maintenance tests, this reads through the shop's own connection. The numbers are
    // sorted here rather than in SQL, and a query error returns its text, which never matches an
    // expected list.
    QSqlQuery query(shop.db());
    if (!query.exec(u"SELECT CardsName1 FROM CustomerInfo"_s)) {
        return query.lastError().text();
    }
    QStringList numbers;
    while (query.next()) {
        numbers << query.value(0).toString();
    }
    numbers.sort();
    return numbers.join(u' ');
}

}  // namespace

class TestMemberBatchCommand : public QObject {
    Q_OBJECT

private slots:
    void issueAndCancel()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-batch"_s);
        QVERIFY(seed(shop));
        // The bytes begin with a UTF-8 byte order mark and use CRLF line ends. " a001 " comes out
        // as A001, so surrounding blanks are trimmed and letters are upper-cased. The blank line
        // is skipped. E1 then fails as already existing, and the result lines follow file order.
        const QString path = numbersFile(shop, "\xEF\xBB\xBF a001 \r\n\r\nA002\r\nE1\r\n");
        CliRun run = shop.run({u"member"_s, u"batch-issue"_s, path, u"--level"_s, u"批量银卡"_s,
                               u"--type"_s, u"计次卡"_s, u"--valid"_s, u"2030/12/31"_s,
                               u"--password"_s, u"123"_s, u"--operator"_s, u"收银员甲"_s});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out,
                 u"开始批量发卡!\n发卡成功! 会员编号: A001\n发卡成功! 会员编号: A002\n"
                 "发卡失败! 会员编号: E1 已存在!\n批量发卡完成!\n"_s);
        QCOMPARE(membersOf(shop), u"A001 A002 E1 M100"_s);
        // The discount 0.9 is taken from the 批量银卡 level, and sex1 is 男 although no sex was passed,
        // so both come from the command rather than the file.
        QCOMPARE(shop.scalar(u"SELECT CardsType1 || '|' || Levels || '|' || Discount || '|' || "
                             "Validity1 || '|' || Operator1 || '|' || sex1 FROM CustomerInfo "
                             "WHERE CardsName1 = 'A002'"_s)
                     .toString(),
                 u"计次卡|批量银卡|0.9|2030/12/31|收银员甲|男"_s);
        // pass1 is not compared as text. DecryptString has to turn it back into the "123" that was
        // given.
        const Result<QString> clear = DecryptString(
            shop.scalar(u"SELECT pass1 FROM CustomerInfo WHERE CardsName1 = 'A001'"_s).toString());
        QVERIFY(clear.ok());
        QCOMPARE(*clear, u"123"_s);

        // m100 is matched to M100 but refused because its balance is 10000. NONE is unknown. Only
        // A001 is removed.
        run = shop.run({u"member"_s, u"batch-cancel"_s, numbersFile(shop, "A001\nm100\nNONE\n")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out,
                 u"开始批量销卡!\n销卡成功! 会员编号: A001\n"
                 "销卡失败! 会员编号: M100 卡片余额不为 0!\n"
                 "销卡失败! 会员编号: NONE 不存在!\n批量销卡完成!\n"_s);
        QCOMPARE(membersOf(shop), u"A002 E1 M100"_s);
        // Neither the batch issue nor the batch cancel added a row to MemberAddAndDelRecords.
        QCOMPARE(shop.scalar(u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s).toInt(), 0);
    }

    void defaults()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-batch"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run({u"member"_s, u"batch-issue"_s, numbersFile(shop, "D1\n"),
                                     u"--level"_s, u"批量金卡"_s});
        QCOMPARE(run.code, 0);
        // In SQL a NULL operand makes || return NULL, so matching this string also proves that
        // every column is set and that pass1 is an empty string. The defaults are the card type
        // 储值/折扣卡, the validity 2099/01/01 and the operator admin.
        QCOMPARE(shop.scalar(u"SELECT CardsType1 || '|' || Validity1 || '|' || Operator1 || '|' "
                             "|| pass1 FROM CustomerInfo WHERE CardsName1 = 'D1'"_s)
                     .toString(),
                 u"储值/折扣卡|2099/01/01|admin|"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QStringList level{u"--level"_s, u"批量金卡"_s};
        QTest::newRow("bad line") << level << "R1\nR 2\n"_ba
                                  << u"对不起, 文件第 2 行不是有效的会员编号!"_s;
        QTest::newRow("no number") << level << "\r\n"_ba << u"对不起, 文件中没有会员编号!"_s;
        QTest::newRow("no level") << QStringList() << "R1\n"_ba << u"对不起, 请先选择会员级别."_s;
        QTest::newRow("unknown level")
            << QStringList{u"--level"_s, u"铜卡"_s} << "R1\n"_ba << u"对不起, 请先选择会员级别."_s;
        QTest::newRow("password of blanks") << (level + QStringList{u"--password"_s, u"   "_s})
                                            << "R1\n"_ba << u"对不起, 会员密码不能全为空格!"_s;
        QTest::newRow("expired") << (level + QStringList{u"--valid"_s, u"2001/01/01"_s})
                                 << "R1\n"_ba << u"对不起, 会员有效日期小于当前日期."_s;
        // --valid accepts only the slash form, yyyy/MM/dd. A date written with dashes is refused
        // here.
        QTest::newRow("not a date")
            << (level + QStringList{u"--valid"_s, u"2030-01-01"_s}) << "R1\n"_ba
            << u"对不起, 有效期至必须是 yyyy/MM/dd 格式的日期!"_s;
        QTest::newRow("unknown card type") << (level + QStringList{u"--type"_s, u"金卡"_s})
                                           << "R1\n"_ba << u"对不起, 请先选择卡片类型."_s;
    }

    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-batch"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run(
            QStringList{u"member"_s, u"batch-issue"_s, numbersFile(shop, bytes)} + options);
        // stderr must be exactly the message plus a newline with nothing on stdout, and the member
        // list must still be E1 M100.
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, message + u"\n"_s);
        QCOMPARE(membersOf(shop), u"E1 M100"_s);
    }

    void missingFileAndUsage()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-batch"_s);
        QVERIFY(seed(shop));
        // An unreadable file gives code 1. An option batch-cancel does not take, or batch-issue
        // without a file, gives code 2.
        CliRun run = shop.run({u"member"_s, u"batch-cancel"_s, u"/nonexistent/numbers.txt"_s});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.startsWith(u"对不起, 无法读取文件"_s));
        run = shop.run(
            {u"member"_s, u"batch-cancel"_s, numbersFile(shop, "E1\n"), u"--level"_s, u"x"_s});
        QCOMPARE(run.code, 2);
        run = shop.run({u"member"_s, u"batch-issue"_s});
        QCOMPARE(run.code, 2);
        QCOMPARE(membersOf(shop), u"E1 M100"_s);
    }
};

QTEST_GUILESS_MAIN(TestMemberBatchCommand)
#include "tst_member_batch_command.moc"
