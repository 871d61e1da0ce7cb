/*
 * Checks PointsSettingsService load and save against the sysconfig of a temporary installation. It
 * also checks that PointsMode and PointsRates, the readers used elsewhere, see what save wrote.
 * typed() supplies one full set of valid values, and tests change single fields of it. After each
 * save the tests take a new Sysconfig from the context, so the values checked are the stored ones,
 * not those still held in the object that was saved. Refused and failed saves are told apart, and
 * a refusal must name the offending field and leave the stored settings untouched.
 */
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "core/points/points_rates.h"
#include "core/points/points_settings_service.h"
#include "core/shell/points_mode.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The points settings: defaults on a fresh file, values stored as typed,
// divisors of 0 refused with nothing written, and the readers of the till
// and the redemptions seeing what was saved.

namespace {

using Field = PointsSettingsService::Field;
namespace K = SysconfigKeys::Points;

// Valid settings that differ from the defaults in the switches: start, cash and uses on, gift off,
// recordMode off, autoClose off. Each yuan/point pair is text, as typed on the settings screen.
PointsSettings typed()
{
    PointsSettings settings;
    settings.start = true;
    settings.cashOn = true;
    settings.giftOn = false;
    settings.usesOn = true;
    settings.recordMode = false;
    settings.recordYuan = u"50"_s;
    settings.recordPoint = u"2"_s;
    settings.cashedYuan = u"100"_s;
    settings.cashedPoint = u"5"_s;
    settings.timeYuan = u"200"_s;
    settings.timePoint = u"1"_s;
    settings.autoClose = false;
    return settings;
}

}  // namespace

class TestPointsSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void freshFileShowsDefaults();
    void savedValuesReadBackAndReachTheReaders();
    void emptyValueWrittenAsEmptyText();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void unwritableFileIsNoSuccess();

private:
    std::unique_ptr<TempInstallation> m_shop;
};

void TestPointsSettings::init()
{
    // Resetting first destroys the previous installation before the new one is built, so no two
    // exist at once.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
}

// With nothing saved, every switch is off except autoClose. Every yuan amount reads as 100 and
// every point amount as 1.
void TestPointsSettings::freshFileShowsDefaults()
{
    const PointsSettings settings = PointsSettingsService::load(m_shop->context().sysconfig());
    QCOMPARE(settings.start, false);
    QCOMPARE(settings.cashOn, false);
    QCOMPARE(settings.giftOn, false);
    QCOMPARE(settings.usesOn, false);
    // As the till reads it: the screen never shows a rule not in force.
    QCOMPARE(settings.recordMode, PointsMode::read(m_shop->context().sysconfig()).recordMode);
    QCOMPARE(settings.recordYuan, u"100"_s);
    QCOMPARE(settings.recordPoint, u"1"_s);
    QCOMPARE(settings.cashedYuan, u"100"_s);
    QCOMPARE(settings.cashedPoint, u"1"_s);
    QCOMPARE(settings.timeYuan, u"100"_s);
    QCOMPARE(settings.timePoint, u"1"_s);
    QCOMPARE(settings.autoClose, true);
}

// Saves typed() and reads it back through a new Sysconfig; the booleans are stored as the texts
// '1' and '0'.
void TestPointsSettings::savedValuesReadBackAndReachTheReaders()
{
    Sysconfig config = m_shop->context().sysconfig();
    QVERIFY(PointsSettingsService::save(config, typed()).ok());

    const Sysconfig reread = m_shop->context().sysconfig();
    const PointsSettings settings = PointsSettingsService::load(reread);
    QCOMPARE(settings.start, true);
    QCOMPARE(settings.cashOn, true);
    QCOMPARE(settings.giftOn, false);
    QCOMPARE(settings.usesOn, true);
    QCOMPARE(settings.recordMode, false);
    QCOMPARE(settings.recordYuan, u"50"_s);
    QCOMPARE(settings.timeYuan, u"200"_s);
    QCOMPARE(settings.autoClose, false);
    QCOMPARE(reread.readString(K::Start), u"1"_s);
    QCOMPARE(reread.readString(K::RecordMode), u"0"_s);

    // recordMode off means points are earned at purchase, not on deposit.
    const PointsMode mode = PointsMode::read(reread);
    QVERIFY(mode.atPurchase());
    QVERIFY(!mode.onDeposit());
    // PointsRates turns the text pairs into numbers. cash.points comes from cashedYuan (100) and
    // cash.value from cashedPoint (5); uses.points comes from timeYuan (200).
    const PointsRates rates = PointsRates::read(reread);
    QCOMPARE(rates.cash.points, 100);
    QCOMPARE(rates.cash.value, 5);
    QCOMPARE(rates.uses.points, 200);
    QCOMPARE(rates.cashOn, true);
    QCOMPARE(rates.giftOn, false);
    QCOMPARE(rates.usesOn, true);

    // Switching the rule moves earning to the deposits at once.
    PointsSettings onDeposit = typed();
    onDeposit.recordMode = true;
    // Saving again through the same config object is enough; the next fresh read already reports
    // deposit mode.
    QVERIFY(PointsSettingsService::save(config, onDeposit).ok());
    QVERIFY(PointsMode::read(m_shop->context().sysconfig()).onDeposit());
}

// A cleared value is not refused. The key is written with empty text rather than removed:
// contains() is true, and the 'x' default is not returned.
void TestPointsSettings::emptyValueWrittenAsEmptyText()
{
    PointsSettings settings = typed();
    settings.cashedYuan.clear();
    settings.recordPoint.clear();
    Sysconfig config = m_shop->context().sysconfig();
    QVERIFY(PointsSettingsService::save(config, settings).ok());
    const Sysconfig reread = m_shop->context().sysconfig();
    QVERIFY(reread.contains(K::CashedYuan));
    QCOMPARE(reread.readString(K::CashedYuan, u"x"_s), QString());
    QCOMPARE(PointsSettingsService::load(reread).cashedYuan, QString());
    // The redemption reader sees no usable cash step.
    QVERIFY(!PointsRates::read(reread).cash.usable());
}

// Each row puts one bad text into one field and names the Field the refusal must point at. Zero
// divisors (also written '00'), letters, a minus sign, ten digits and an inner blank are all
// refused.
void TestPointsSettings::refusedValuesWriteNothing_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focus");

    QTest::newRow("record yuan 0") << u"recordYuan"_s << u"0"_s << int(Field::RecordYuan);
    QTest::newRow("cash points 00") << u"cashedYuan"_s << u"00"_s << int(Field::CashedYuan);
    QTest::newRow("count points 0") << u"timeYuan"_s << u"0"_s << int(Field::TimeYuan);
    QTest::newRow("letters") << u"recordPoint"_s << u"1a"_s << int(Field::RecordPoint);
    QTest::newRow("negative") << u"cashedPoint"_s << u"-5"_s << int(Field::CashedPoint);
    QTest::newRow("ten digits") << u"timePoint"_s << u"1234567890"_s << int(Field::TimePoint);
    QTest::newRow("inner blank") << u"recordYuan"_s << u"1 0"_s << int(Field::RecordYuan);
}

void TestPointsSettings::refusedValuesWriteNothing()
{
    QFETCH(QString, member);
    QFETCH(QString, text);
    QFETCH(int, focus);

    // A value stored beforehand must survive the refused save. Keys that typed() would write, such
    // as Start and RecordYuan, must stay absent, so a refused save writes nothing at all.
    m_shop->setConfig(K::CashedYuan, u"300"_s);
    PointsSettings settings = typed();
    // Picks the field named by the data row; any name not listed falls through to timePoint.
    QString* field = member == u"recordYuan"_s    ? &settings.recordYuan
                     : member == u"recordPoint"_s ? &settings.recordPoint
                     : member == u"cashedYuan"_s  ? &settings.cashedYuan
                     : member == u"cashedPoint"_s ? &settings.cashedPoint
                     : member == u"timeYuan"_s    ? &settings.timeYuan
                                                  : &settings.timePoint;
    *field = text;
    Sysconfig config = m_shop->context().sysconfig();
    const Result<> saved = PointsSettingsService::save(config, settings);
    QVERIFY(!saved.ok());
    QVERIFY(saved.isRefused());
    QVERIFY(!saved.refusal().message.isEmpty());
    // focus is compared as an int with the Field value from the data row.
    QCOMPARE(saved.refusal().focus, focus);

    const Sysconfig reread = m_shop->context().sysconfig();
    QCOMPARE(reread.readString(K::CashedYuan), u"300"_s);
    QVERIFY(!reread.contains(K::Start));
    QVERIFY(!reread.contains(K::RecordYuan));
}

void TestPointsSettings::unwritableFileIsNoSuccess()
{
    // The sysconfig file is removed first so that a directory can be made at the same path.
    const QString path = m_shop->context().installation().sysconfigPath();
    QFile::remove(path);
    QVERIFY(!QFile::exists(path));
    // A folder where the file should be: the write cannot happen.
    QVERIFY(QDir().mkpath(path));
    Sysconfig config = m_shop->context().sysconfig();
    const Result<> saved = PointsSettingsService::save(config, typed());
    QVERIFY(!saved.ok());
    // An unwritable file counts as an error, not a refusal as with the bad values above, and its
    // message starts with the save-failed text.
    QVERIFY(saved.isError());
    QVERIFY(saved.refusal().message.startsWith(u"对不起, 保存失败!"_s));
}

QTEST_GUILESS_MAIN(TestPointsSettings)
#include "tst_points_settings.moc"
