/*
 * Runs the command-line member cancel, renew and change-number subcommands against a freshly
 * seeded shop and checks the exit code, standard output, standard error and the resulting card
 * numbers with their validity dates. Each data row starts from the same three cards from seed, so
 * a refused command must leave the list exactly as seeded. A separate test follows a number change
 * into the sales and card-change records and checks which operator name is logged when one is
 * given and when none is.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

namespace {

// An empty card, one holding money and one holding a sale.
bool seed(const CliShop& shop)
{
    // Z1 holds 30 points yet is the card the cancel row expects to succeed, so points alone do not
    // block cancellation; the ConsumerRecord row tied to S1 is what recordsFollowAndOperatorIsKept
    // expects to move with a number change.
    return shop.isValid() &&
           shop.exec(
               u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1, "
               "Points1, Validity1) VALUES ('Z1', '空卡', 0, 0, 30, '2014/01/31'), "
               "('B1', '有钱', 10000, 0, 0, '2014/08/31'), "
               "('S1', '消费', 0, 2, 0, '2016/01/31')"_s) &&
           shop.exec(u"INSERT INTO ConsumerRecord (SerialNO, MemberCode) VALUES ('CP1', 'S1')"_s);
}

QString value(const CliShop& shop, const QString& sql)
{
    const QVariant found = shop.scalar(sql);
    return found.isValid() ? found.toString() : u"<none>"_s;
}

QString membersOf(const CliShop& shop)
{
    QSqlQuery query(shop.db());
    if (!query.exec(u"SELECT CardsName1, Validity1 FROM CustomerInfo"_s)) {
        // Returning the error text puts a failed query into the QCOMPARE message instead of
        // letting it pass as an empty list.
        return query.lastError().text();
    }
    QStringList members;
    while (query.next()) {
        members << query.value(0).toString() + u':' + query.value(1).toString();
    }
    if (members.isEmpty()) {
        return u"<none>"_s;
    }
    // Sorting makes the comparison independent of the order the table returns its rows in.
    members.sort();
    return members.join(u' ');
}

}  // namespace

class TestMemberMaintenanceCommand : public QObject {
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("members");  // CardsName1:Validity1 after

        // The seeded cards sorted by number; every refused row must leave exactly this.
        const QString unchanged = u"B1:2014/08/31 S1:2016/01/31 Z1:2014/01/31"_s;
        // The lowercase z1 still finds Z1 and the receipt prints Z1, so card numbers are matched
        // without regard to case.
        QTest::newRow("cancel an empty card")
            << QStringList{u"member"_s, u"cancel"_s, u"z1"_s, u"--operator"_s, u"clerk"_s} << 0
            << u"恭喜您, 会员销卡成功!\n会员编号\tZ1\n"_s << QString()
            << u"B1:2014/08/31 S1:2016/01/31"_s;
        QTest::newRow("cancel with money")
            << QStringList{u"member"_s, u"cancel"_s, u"B1"_s} << 1 << QString()
            << u"对不起, 卡片余额不为 0 , 不允许进行销卡!\n"_s << unchanged;
        QTest::newRow("cancel with counts")
            << QStringList{u"member"_s, u"cancel"_s, u"S1"_s} << 1 << QString()
            << u"对不起, 卡片余次不为 0 , 不允许进行销卡!\n"_s << unchanged;
        QTest::newRow("cancel no member")
            << QStringList{u"member"_s, u"cancel"_s, u"X9"_s} << 1 << QString()
            << u"对不起, 未查询到会员信息, 请核查后再操作!\n"_s << unchanged;
        // 2014/08/31 plus 6 months lands on 2015/02/28, so a day past the end of the target month
        // is pulled back to that month's last day.
        QTest::newRow("renew")
            << QStringList{u"member"_s, u"renew"_s, u"B1"_s, u"6"_s} << 0
            << u"恭喜您, 会员 ''B1'' 续期成功!\n续期月数\t6\n原有效期\t2014/08/31\n"
               "有效期至\t2015/02/28\n"_s
            << QString() << u"B1:2015/02/28 S1:2016/01/31 Z1:2014/01/31"_s;
        QTest::newRow("renew 0 months")
            << QStringList{u"member"_s, u"renew"_s, u"B1"_s, u"0"_s} << 1 << QString()
            << u"续期月数为 0, 未续期.\n"_s << unchanged;
        // A month count far beyond int range gets the same 1-to-999 refusal as any other
        // out-of-range value, not a usage error.
        QTest::newRow("renew too long")
            << QStringList{u"member"_s, u"renew"_s, u"B1"_s, u"99999999999"_s} << 1 << QString()
            << u"对不起, 续期月数只能是 1 到 999 之间的整数!\n"_s << unchanged;
        // The new number s 7 is stored as S7, so the blank is dropped and the letter upper-cased
        // before saving.
        QTest::newRow("change number")
            << QStringList{u"member"_s, u"change-number"_s, u"S1"_s, u"s 7"_s} << 0
            << u"恭喜您, 会员编号更改成功! 新编号为: ''S7''.\n原会员编号\tS1\n新会员编号\tS7\n"_s
            << QString() << u"B1:2014/08/31 S7:2016/01/31 Z1:2014/01/31"_s;
        QTest::newRow("change number to itself")
            << QStringList{u"member"_s, u"change-number"_s, u"S1"_s, u"S1"_s} << 1 << QString()
            << u"对不起, 当前输入新会员卡号已经存在, 请核对后再输入!\n"_s << unchanged;
        // Exit code 2 marks argument errors; their output is usage text, which commands()
        // deliberately does not compare.
        QTest::newRow("missing argument") << QStringList{u"member"_s, u"renew"_s, u"B1"_s} << 2
                                          << QString() << QString() << unchanged;
        QTest::newRow("unknown option")
            << QStringList{u"member"_s, u"cancel"_s, u"Z1"_s, u"--force"_s} << 2 << QString()
            << QString() << unchanged;
    }
    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, members);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-maintenance-cli"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run(arguments);
        QCOMPARE(run.code, code);
        if (code != 2) {
            QCOMPARE(run.out, out);
            QCOMPARE(run.err, err);
        }
        QCOMPARE(membersOf(shop), members);
    }

    void recordsFollowAndOperatorIsKept()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-maintenance-cli"_s);
        QVERIFY(seed(shop));
        QCOMPARE(shop.run({u"member"_s, u"change-number"_s, u"S1"_s, u"S2"_s, u"--operator"_s,
                           u"clerk"_s})
                     .code,
                 0);
        // The sale recorded under S1 now names S2, so a number change also rewrites the member
        // code in ConsumerRecord.
        QCOMPARE(value(shop, u"SELECT MemberCode FROM ConsumerRecord"_s), u"S2"_s);
        QCOMPARE(value(shop,
                       u"SELECT OriginalCard || '>' || NewCard || ':' || Operator FROM "
                       "ChangingCardRecord"_s),
                 u"S1>S2:clerk"_s);
        // Run without --operator, so the admin expected in the log below is the default operator
        // name.
        QCOMPARE(shop.run({u"member"_s, u"cancel"_s, u"Z1"_s}).code, 0);
        QCOMPARE(value(shop, u"SELECT Behavior || ':' || Operator FROM MemberAddAndDelRecords"_s),
                 u"销卡:admin"_s);
    }
};

QTEST_GUILESS_MAIN(TestMemberMaintenanceCommand)
#include "tst_member_maintenance_command.moc"
