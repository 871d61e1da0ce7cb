#include "member_data.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"
#include "core/store/installation.h"

namespace {

struct Level {
    const char* code;
    const char* name;
    const char* discount;
};

const Level Levels[] = {{"L01", "普通会员", "1"},
                        {"L02", "银卡会员", "0.95"},
                        {"L03", "金卡会员", "0.9"},
                        {"L04", "钻石会员", "0.85"}};

// Threshold and bonus in yuan, the count packages as amount, uses, name.
const qint64 Bonuses[][2] = {{100, 10}, {500, 80}, {1000, 200}};
const qint64 Packages[][2] = {{50, 5}, {100, 12}, {300, 40}};

const QString Surnames = QStringLiteral("张王李赵刘陈杨黄周吴徐孙马朱胡郭何林罗高");
const QString Given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");

bool run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return query.exec();
}

}  // namespace

MemberData::MemberData(const QString& name, int members) : m_members(members)
{
    Installation installation(m_dir.path());
    if (!m_dir.isValid() || !installation.complete()) {
        m_error = QStringLiteral("installation folder");
        return;
    }
    m_database = std::make_unique<Database>(QStringLiteral("bench-members-") + name);
    if (!m_database->open(installation.databasePath(), Database::CreateIfMissing)) {
        m_error = m_database->errorString();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    m_valid = fill();
    m_buildMs = timer.elapsed();
}

MemberData::~MemberData()
{
    if (m_database) {
        m_database->close();
    }
}

QString MemberData::memberNumber(int index)
{
    return QStringLiteral("M%1").arg(index, 7, 10, QLatin1Char('0'));
}

QString MemberData::cardTypeOf(int index)
{
    return index % 2 == 0 ? storedValueCard() : countCard();
}

bool MemberData::fail(const QString& what, const QString& error)
{
    m_error = what + QStringLiteral(": ") + error;
    return false;
}

bool MemberData::fill()
{
    QSqlDatabase connection = db();
    if (!connection.transaction()) {
        return fail(QStringLiteral("begin"), connection.lastError().text());
    }
    if (!fillSettings() || !fillMembers()) {
        connection.rollback();
        return false;
    }
    if (!connection.commit()) {
        return fail(QStringLiteral("commit"), connection.lastError().text());
    }
    QSqlQuery analyze(connection);
    analyze.exec(QStringLiteral("ANALYZE"));
    return true;
}

bool MemberData::fillSettings()
{
    QSqlQuery level(db());
    level.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO MembershipLevel (CardCode, MLevel, Discount) VALUES (?, ?, ?)"));
    for (const Level& l : Levels) {
        if (!run(level, {QString::fromLatin1(l.code), QString::fromUtf8(l.name),
                         QString::fromLatin1(l.discount)})) {
            return fail(QStringLiteral("MembershipLevel"), level.lastError().text());
        }
    }
    QSqlQuery method(db());
    method.prepare(QStringLiteral("INSERT INTO DepositMethod (Moneys, Account) VALUES (?, ?)"));
    for (const auto& bonus : Bonuses) {
        if (!run(method, {bonus[0] * 100, bonus[1] * 100})) {
            return fail(QStringLiteral("DepositMethod"), method.lastError().text());
        }
    }
    QSqlQuery way(db());
    way.prepare(
        QStringLiteral("INSERT INTO RechargeWay (Amounts1, Times1, Notes1) VALUES (?, ?, ?)"));
    for (const auto& package : Packages) {
        const QString notes =
            QStringLiteral("充值%1元赠送%2次消费").arg(package[0]).arg(package[1]);
        if (!run(way, {package[0] * 100, package[1], notes})) {
            return fail(QStringLiteral("RechargeWay"), way.lastError().text());
        }
        if (m_packageId == 0) {
            m_packageId = way.lastInsertId().toLongLong();
        }
    }
    return true;
}

bool MemberData::fillMembers()
{
    QSqlQuery insert(db());
    insert.prepare(QStringLiteral(
        "INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
        "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, Discount, Points1, "
        "ActivationDate1, Validity1, Operator1, Description1) VALUES (?, NULL, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate opened(2010, 1, 1);
    const QString male = QStringLiteral("男");
    const QString female = QStringLiteral("女");
    const QString address = QStringLiteral("广州市天河区体育西路");
    const QString admin = QStringLiteral("Admin");
    QStringList levelNames;
    QStringList discounts;
    for (const Level& l : Levels) {
        levelNames << QString::fromUtf8(l.name);
        discounts << QString::fromLatin1(l.discount);
    }
    for (int i = 0; i < m_members; ++i) {
        const int level = (i / 7) % 4;
        const QString name = QString(Surnames.at(i % Surnames.size())) +
                             Given.at((i / 20) % Given.size()) + Given.at((i / 400) % Given.size());
        const QDate birthday = QDate(1960, 1, 1).addDays(i % 15000);
        const QDate activation = opened.addDays(i % 1500);
        const bool stored = i % 2 == 0;
        if (!run(insert, {memberNumber(i), cardTypeOf(i), levelNames.at(level), name,
                          i % 3 ? male : female, DateTexts::dateText(birthday),
                          QStringLiteral("44010619%1").arg(i, 10, 10, QLatin1Char('0')),
                          QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                          QStringLiteral("m%1@example.cn").arg(i), address,
                          stored ? OpeningBalanceFen : qint64(0), stored ? qint64(0) : qint64(20),
                          discounts.at(level), qint64(i % 500), DateTexts::dateText(activation),
                          DateTexts::dateText(activation.addYears(10)), admin, QString()})) {
            return fail(QStringLiteral("CustomerInfo"), insert.lastError().text());
        }
    }
    return true;
}
