/*
 * Exercises member lookup by card number and by phone against a throwaway installation seeded in
 * init with three members. One member has every column filled, one has a NULL balance, discount
 * and photo, and one has a discount that is text rather than a number. Each test gets its own
 * installation, built in init and dropped in cleanup, so rows added by one test never reach
 * another. The tests cover how stored values become record fields, which inputs are refused and
 * with what kind, message and focus, and whether one kept lookup object answers repeated calls
 * correctly.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/members/member_lookup.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

class TestMemberLookup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryColumn();
    void emptyColumnsReadAsNothing();
    void refusals_data();
    void refusals();
    void storeFailureIsAnError();
    void keptStatementsServeEveryLookup();

private:
    void exec(const QString& sql, const QVariantList& values = {});

    // Owned installation, replaced before every test function and released after it.
    std::unique_ptr<TempInstallation> m_home;
};

void TestMemberLookup::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // A001 fills every column the record reads, including a six-byte photo blob that must come
    // back byte for byte.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
        "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, Discount, Points1, "
        "ActivationDate1, Validity1, Operator1, Description1, MPhoto) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {u"A001"_s,
         u"9F3C"_s,
         u"储值/折扣/计次卡"_s,
         u"金卡"_s,
         u"张三"_s,
         u"男"_s,
         u"1980/02/29"_s,
         u"110101198002290011"_s,
         u"13800138000"_s,
         u"z@example.com"_s,
         u"北京"_s,
         6340,
         7,
         u"0.85"_s,
         120,
         u"2014/01/31"_s,
         u"2015/01/31"_s,
         u"admin"_s,
         u"老顾客"_s,
         QByteArray("\xff\xd8jpeg", 6)});
    // Explicit NULLs for balance, discount and photo feed emptyColumnsReadAsNothing.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, Balance, Discount, MPhoto) "
        "VALUES ('B002', NULL, NULL, NULL)"_s);
    // A discount written in words rather than digits drives the Error row in refusals.
    exec(u"INSERT INTO CustomerInfo (CardsName1, Discount) VALUES ('C003', '八五折')"_s);
}

void TestMemberLookup::cleanup()
{
    m_home.reset();
}

// Runs one statement, binding the values to its ? placeholders in list order. On failure QVERIFY2
// records the driver's error text, but it only returns from this helper, so the calling test
// carries on past a failed seed.
void TestMemberLookup::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_home->db());
    // A server prepares no schema change: those run as they are.
    if (values.isEmpty()) {
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        return;
    }
    QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestMemberLookup::readsEveryColumn()
{
    const Result<MemberRecord> found = MemberLookup(m_home->db()).byNumber(u"A001"_s);
    QVERIFY(found.ok());
    const MemberRecord& m = *found;
    QCOMPARE(m.number, u"A001"_s);
    QCOMPARE(m.password, u"9F3C"_s);
    QVERIFY(m.hasPassword());
    QCOMPARE(m.cardType, u"储值/折扣/计次卡"_s);
    QCOMPARE(m.level, u"金卡"_s);
    QCOMPARE(m.name, u"张三"_s);
    QCOMPARE(m.sex, u"男"_s);
    QCOMPARE(m.birthday, u"1980/02/29"_s);
    QCOMPARE(m.idNumber, u"110101198002290011"_s);
    QCOMPARE(m.phone, u"13800138000"_s);
    QCOMPARE(m.email, u"z@example.com"_s);
    QCOMPARE(m.address, u"北京"_s);
    // Balance is kept in fen: the stored 6340 becomes 63.40, and Decimal's text drops the trailing
    // zero, giving 63.4.
    QCOMPARE(m.balance.toString(), u"63.4"_s);
    QCOMPARE(m.counts, 7);
    QCOMPARE(m.discount.toString(), u"0.85"_s);
    QCOMPARE(m.points, 120);
    // Date columns hold yyyy/MM/dd text that the accessors parse into QDate, while the birthday
    // stays the raw string.
    QCOMPARE(m.activationDate(), std::optional<QDate>(QDate(2014, 1, 31)));
    QCOMPARE(m.validUntilDate(), std::optional<QDate>(QDate(2015, 1, 31)));
    QCOMPARE(m.operatorName, u"admin"_s);
    QCOMPARE(m.remarks, u"老顾客"_s);
    QCOMPARE(m.photo, QByteArray("\xff\xd8jpeg", 6));
    QVERIFY(m.hasPhoto());
}

void TestMemberLookup::emptyColumnsReadAsNothing()
{
    const Result<MemberRecord> found = MemberLookup(m_home->db()).byNumber(u"B002"_s);
    QVERIFY(found.ok());
    // NULL columns read as neutral values: no balance, a discount factor of 1, zero counts, and no
    // activation date instead of an invalid one.
    QVERIFY(found->balance.isZero());
    QCOMPARE(found->discount, Decimal::fromInt(1));
    QCOMPARE(found->counts, 0);
    QVERIFY(!found->hasPassword());
    QVERIFY(!found->hasPhoto());
    QCOMPARE(found->activationDate(), std::nullopt);
}

void TestMemberLookup::refusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<Refusal::Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // An empty number is a plain refusal with no message, and its focus points at the number field
    // instead of NoField.
    QTest::newRow("empty number") << QString() << Refusal::Kind::Refused << QString()
                                  << int(MemberLookup::Field::Number);
    QTest::newRow("unknown") << u"Z999"_s << Refusal::Kind::NotFound
                             << u"''Z999'' 会员不存在,请核查后再输入!"_s << Refusal::NoField;
    // Numbers are matched as given; the screens make them upper case.
    QTest::newRow("other case") << u"a001"_s << Refusal::Kind::NotFound
                                << u"''a001'' 会员不存在,请核查后再输入!"_s << Refusal::NoField;
    // A stored discount that cannot be parsed is an Error, not NotFound, and its message names
    // both the member and the offending text.
    QTest::newRow("discount not a number")
        << u"C003"_s << Refusal::Kind::Error << u"会员 ''C003'' 的折扣 \"八五折\" 不是数字!"_s
        << Refusal::NoField;
}

void TestMemberLookup::refusals()
{
    QFETCH(QString, number);
    QFETCH(Refusal::Kind, kind);
    QFETCH(QString, message);
    QFETCH(int, focus);
    const Result<MemberRecord> found = MemberLookup(m_home->db()).byNumber(number);
    QVERIFY(!found.ok());
    QCOMPARE(found.refusal().kind, kind);
    QCOMPARE(found.refusal().message, message);
    QCOMPARE(found.refusal().focus, focus);
}

void TestMemberLookup::storeFailureIsAnError()
{
    // Renaming the table makes the lookup's query fail, and the failure must surface as an error
    // with some message, distinct from NotFound.
    exec(u"ALTER TABLE CustomerInfo RENAME TO CustomerInfoGone"_s);
    const Result<MemberRecord> found = MemberLookup(m_home->db()).byNumber(u"A001"_s);
    QVERIFY(found.isError());
    QVERIFY(!found.refusal().message.isEmpty());
}

// One lookup kept by a screen: its prepared statements answer each call with
// that call's value, a miss in between included, and a shared phone gives
// the member stored first.
void TestMemberLookup::keptStatementsServeEveryLookup()
{
    // Two members share one phone. D004 is stored first although A005 sorts before it, so getting
    // D004 shows that byPhone answers by storage order, not by card number.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, TEL1) VALUES ('D004', '13900000000'), "
        "('A005', '13900000000')"_s);
    // One const lookup serves every call, so both lookups must work on a const object.
    const MemberLookup lookup(m_home->db());
    // The second round runs every statement again after other calls, so a value or result left
    // over from an earlier call would show up as a wrong answer.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(lookup.byNumber(u"A001"_s)->name, u"张三"_s);
        // A miss between two hits must not disturb the next hit on the same statement.
        QVERIFY(lookup.byNumber(u"Z999"_s).isNotFound());
        QVERIFY(lookup.byNumber(u"B002"_s)->balance.isZero());
        QCOMPARE(lookup.byPhone(u"13900000000"_s)->number, u"D004"_s);
        QVERIFY(lookup.byPhone(u"13000000000"_s).isNotFound());
        QCOMPARE(lookup.byPhone(u"13800138000"_s)->number, u"A001"_s);
    }
}

QTEST_GUILESS_MAIN(TestMemberLookup)
#include "tst_member_lookup.moc"
