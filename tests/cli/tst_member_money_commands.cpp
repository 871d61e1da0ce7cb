#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/members/recharge_way_service.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

// A shop made by `corvantis-cli init` with two members and one package.
class Shop {
public:
    Shop()
    {
        m_home = m_dir.filePath(u"shop"_s);
        if (run({u"init"_s}).code != 0) {
            return;
        }
        m_valid = m_database.open(Installation(m_home).databasePath());
        const Result<QString> cipher = EncryptString(u"8888"_s);
        QSqlQuery query(m_database.connection());
        query.prepare(
            u"INSERT INTO CustomerInfo (CardsName1, CardsType1, Balance, Budget1, Points1, pass1) "
            "VALUES ('A1', '储值/折扣/计次卡', 10000, 2, 5, NULL), "
            "('A2', '储值/折扣卡', 6340, 0, 0, ?)"_s);
        query.addBindValue(cipher.valueOr(QString()));
        m_valid =
            m_valid && cipher && query.exec() &&
            RechargeWayService(m_database.connection()).add({u"650"_s, u"12"_s, QString()}).ok();
        Sysconfig config(Installation(m_home).sysconfigPath());
        m_valid = m_valid && config.writeBool(SysconfigKeys::Points::Start, true) &&
                  config.writeBool(SysconfigKeys::Points::RecordMode, true) &&
                  config.writeInteger(SysconfigKeys::Points::RecordYuan, 100);
    }

    bool isValid() const { return m_valid; }

    Run run(QStringList arguments)
    {
        arguments << u"--home"_s << m_home;
        QProcess process;
        process.start(QStringLiteral(CORVANTIS_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString fingerprint()
    {
        QSqlQuery query(m_database.connection());
        if (!query.exec(u"SELECT group_concat(CardsName1 || ':' || Balance || ':' || Budget1 || "
                        "':' || Points1, ' ') || ' / ' || (SELECT COUNT(*) FROM Deposit) || ' / ' "
                        "|| (SELECT COUNT(*) FROM Prepaid) FROM CustomerInfo"_s) ||
            !query.next()) {
            return {};
        }
        return query.value(0).toString();
    }

private:
    QTemporaryDir m_dir;
    QString m_home;
    Database m_database{u"test-member-money"_s};
    bool m_valid = false;
};

}  // namespace

class TestMemberMoneyCommands : public QObject {
    Q_OBJECT

private slots:
    void recharge()
    {
        Shop shop;
        QVERIFY(shop.isValid());
        const Run run = shop.run({u"member"_s, u"recharge"_s, u"a1"_s, u"充值650元赠送12次消费"_s,
                                  u"--operator"_s, u"收银员甲"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out,
                 u"恭喜! 充值成功!\n充值次数\t12\n实收金额\t650\n获得积分\t6\n"
                 "卡片余次\t14\n会员积分\t11\n"_s);
        QCOMPARE(shop.fingerprint(), u"A1:10000:14:11 A2:6340:0:0 / 0 / 1"_s);
    }

    void withdraw()
    {
        Shop shop;
        QVERIFY(shop.isValid());
        Run run =
            shop.run({u"member"_s, u"withdraw"_s, u"A2"_s, u"63.4"_s, u"--password"_s, u"8888"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, u"恭喜您, 会员提现成功!\n提现金额\t63.4\n卡片余额\t0\n"_s);
        QCOMPARE(shop.fingerprint(), u"A1:10000:2:5 A2:0:0:0 / 1 / 0"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("value card takes no recharge")
            << QStringList{u"recharge"_s, u"A2"_s, u"充值650元赠送12次消费"_s} << 1
            << u"对不起, 储值/折扣卡无计次功能!\n"_s;
        QTest::newRow("unknown way") << QStringList{u"recharge"_s, u"A1"_s, u"充值1元"_s} << 1
                                     << u"对不起, 没有名为 充值1元 的充值方式.\n"_s;
        QTest::newRow("wrong password")
            << QStringList{u"withdraw"_s, u"A2"_s, u"10"_s, u"--password"_s, u"1"_s} << 1
            << u"对不起, 密码验证错误,请核证后重新输入!\n"_s;
        QTest::newRow("shortfall") << QStringList{u"withdraw"_s, u"A1"_s, u"100.01"_s} << 1
                                   << u"对不起, 提现余额不足,请核查后再操作!\n"_s;
        QTest::newRow("zero") << QStringList{u"withdraw"_s, u"A1"_s, u"0.00"_s} << 1
                              << u"提现金额为 0, 未提现.\n"_s;
        QTest::newRow("missing amount") << QStringList{u"withdraw"_s, u"A1"_s} << 2 << QString();
        QTest::newRow("unknown option")
            << QStringList{u"recharge"_s, u"A1"_s, u"x"_s, u"--force"_s, u"1"_s} << 2 << QString();
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        Shop shop;
        QVERIFY(shop.isValid());
        const QString before = shop.fingerprint();
        const Run run = shop.run(QStringList{u"member"_s} + arguments);
        QCOMPARE(run.code, code);
        QVERIFY(run.out.isEmpty());
        if (code == 1) {
            QCOMPARE(run.err, message);
        } else {
            QVERIFY(run.err.contains(u"usage"_s));
        }
        QCOMPARE(shop.fingerprint(), before);
    }
};

QTEST_GUILESS_MAIN(TestMemberMoneyCommands)
#include "tst_member_money_commands.moc"
