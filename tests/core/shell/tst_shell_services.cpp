/*
 * Exercises the shell services against a throwaway installation from TempInstallation. They cover
 * menu and operator rights read from the UserRights table, and the unit record kept both in the
 * UnitInfo table and in the configuration. They also cover the card-reader refresh that swaps the
 * reader held by the AppContext, and the switch between the user's locale and the program's. Each
 * test builds its own installation, alters its tables with plain SQL or its configuration with
 * setConfig, then calls one service. It checks the returned Result and what was or was not
 * written. CountingReader lets the refresh test count how often the service closes the reader it
 * replaces.
 */
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>

#include "core/card/card_reader.h"
#include "core/card/simulated_card_reader.h"
#include "core/shell/menu_rights.h"
#include "core/shell/operator_rights.h"
#include "core/shell/refresh_service.h"
#include "core/shell/regional_formats.h"
#include "core/shell/unit_info_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace SysconfigKeys;
using namespace Qt::StringLiterals;

namespace {

// A reader that only counts how it is opened and closed.
class CountingReader final : public CardReader {
public:
    bool open() override
    {
        m_open = true;
        return true;
    }
    void close() override
    {
        m_open = false;
        ++closed;
    }
    bool isOpen() const override { return m_open; }
    // Card operations never succeed, so the tests rely on this reader only for open, close and
    // isOpen.
    CardStatus selectCard(QByteArray&) override { return CardStatus::NoCard; }
    CardStatus authenticate() override { return CardStatus::Failed; }
    CardStatus readBlock(QByteArray&) override { return CardStatus::Failed; }
    CardStatus writeBlock(const QByteArray&) override { return CardStatus::Failed; }
    void beep(Beep) override {}
    void releaseCard() override {}
    QString errorString() const override { return {}; }

    // Counts close calls; public so a test can read it after handing the reader to the context.
    int closed = 0;

private:
    bool m_open = false;
};

// The four captions handed to menuStates; the last one is treated apart when the rights cannot be
// read.
const QStringList Entries = {u"会员发卡"_s, u"会员存款"_s, u"修改登录密码"_s, u"退出"_s};

}  // namespace

// The shell's services behind the main window and the unit screen.
class TestShellServices : public QObject {
    Q_OBJECT

private slots:
    void menuStatesOfAGroup()
    {
        TempInstallation home;
        // Turns off two of the cashier group's entries; the other rows keep what the fresh
        // installation seeded.
        QVERIFY(QSqlQuery(home.db()).exec(
            u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
            u"MenuCaptions IN ('会员发卡', '退出')"_s));
        const MenuStates cashier = menuStates(home.db(), u"收银员"_s, Entries);
        QVERIFY(!cashier.failure);
        // The map holds one state per requested caption, disabled ones included.
        QCOMPARE(cashier.enabled.size(), Entries.size());
        QCOMPARE(cashier.enabled.value(u"会员发卡"_s), false);
        QCOMPARE(cashier.enabled.value(u"退出"_s), false);
        QCOMPARE(cashier.enabled.value(u"会员存款"_s), true);

        // A group without rows sees every entry.
        const MenuStates unknown = menuStates(home.db(), u"新组"_s, Entries);
        QVERIFY(!unknown.failure);
        for (const QString& caption : Entries) {
            QVERIFY(unknown.enabled.value(caption));
        }
    }

    void unreadableRightsCloseTheMenu_data()
    {
        QTest::addColumn<QString>("damage");
        // Two kinds of damage: the whole table gone, and one row whose Rights value is not a
        // number.
        QTest::newRow("no table") << u"DROP TABLE UserRights"_s;
        QTest::newRow("bad value")
            << u"UPDATE UserRights SET Rights = 'yes' WHERE UserGroups = '收银员' AND "
               u"MenuCaptions = '会员存款'"_s;
    }

    void unreadableRightsCloseTheMenu()
    {
        QFETCH(QString, damage);
        TempInstallation home;
        QVERIFY(QSqlQuery(home.db()).exec(damage));
        const MenuStates states = menuStates(home.db(), u"收银员"_s, Entries);
        QVERIFY(states.failure.has_value());
        QVERIFY(states.failure->isError());
        QVERIFY(!states.failure->message.isEmpty());
        // value() gets true as its default, so a false here proves the entry is present and
        // disabled, not merely missing.
        QCOMPARE(states.enabled.value(u"会员发卡"_s, true), false);
        QCOMPARE(states.enabled.value(u"会员存款"_s, true), false);
        QCOMPARE(states.enabled.value(u"修改登录密码"_s, true), false);
        // Here the default is false, so true proves the last entry is present and still enabled
        // despite the failure.
        QCOMPARE(states.enabled.value(u"退出"_s), true);
    }

    // The services' check agrees with the menu: off only where a row says
    // "0"; a group without rows and the super user may do all.
    void operatorRightsFollowTheRows()
    {
        TempInstallation home;
        QVERIFY(QSqlQuery(home.db()).exec(
            u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
            u"MenuCaptions = '数据库管理'"_s));
        const Result<OperatorRights> cashier = OperatorRights::load(home.db(), u"收银员"_s);
        QVERIFY(cashier.ok());
        QVERIFY(!cashier->allows(u"数据库管理"_s));
        QVERIFY(cashier->allows(u"会员存款"_s));
        // A caption with no row at all is allowed, the same default menuStates applies.
        QVERIFY(cashier->allows(u"没有这一项"_s));
        const Result<> refused = cashier->require(u"数据库管理"_s);
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.refusal().message, u"当前用户无此权限!"_s);
        // The refusal carries a display timeout next to its message.
        QCOMPARE(refused.refusal().timeoutMs, 5000);
        QVERIFY(cashier->require(u"会员存款"_s).ok());

        for (const QString& group : {u"新组"_s, u"超级用户"_s}) {
            const Result<OperatorRights> all = OperatorRights::load(home.db(), group);
            QVERIFY(all.ok());
            QVERIFY(all->allows(u"数据库管理"_s));
        }
        // none() and all() give fixed answers without touching the database.
        QVERIFY(!OperatorRights::none().allows(u"会员存款"_s));
        QVERIFY(OperatorRights::all().require(u"数据库管理"_s).ok());

        // With every Rights value non-numeric, load reports an error instead of returning partial
        // rights.
        QVERIFY(QSqlQuery(home.db()).exec(u"UPDATE UserRights SET Rights = 'x'"_s));
        QVERIFY(OperatorRights::load(home.db(), u"收银员"_s).isError());
    }

    void unitInfoLoad()
    {
        TempInstallation home;
        UnitInfoService service(home.context());
        QVERIFY(QSqlQuery(home.db()).exec(
            u"UPDATE UnitInfo SET UnitName = '岚拓洗衣', Address = '一号路', Manager = '王', "
            u"Tel = '123', EManil = 'a@b.cn'"_s));
        const Result<UnitInfo> info = service.load();
        QVERIFY(info.ok());
        QCOMPARE(info->unitName, u"岚拓洗衣"_s);
        // The EManil column's value lands in the email field.
        QCOMPARE(info->email, u"a@b.cn"_s);

        QVERIFY(QSqlQuery(home.db()).exec(u"DELETE FROM UnitInfo"_s));
        // An empty table is NotFound, kept apart from the Error a missing table gives below.
        QVERIFY(service.load().isNotFound());
        QVERIFY(QSqlQuery(home.db()).exec(u"DROP TABLE UnitInfo"_s));
        QVERIFY(service.load().isError());
    }

    void unitInfoRequiresEveryField_data()
    {
        QTest::addColumn<int>("empty");  // index of the field left empty (blanks)
        // focus is the Field value, as an int, that the refusal should point the form at.
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("message");
        using F = UnitInfoService::Field;
        QTest::newRow("name") << 0 << int(F::UnitName) << u"请输入单位名称!"_s;
        QTest::newRow("address") << 1 << int(F::Address) << u"请输入单位地址!"_s;
        QTest::newRow("manager") << 2 << int(F::Manager) << u"请输入负责人!"_s;
        QTest::newRow("phone") << 3 << int(F::Tel) << u"请输入电话!"_s;
        QTest::newRow("e-mail") << 4 << int(F::Email) << u"请输入电子邮箱!"_s;
    }

    void unitInfoRequiresEveryField()
    {
        QFETCH(int, empty);
        QFETCH(int, focus);
        QFETCH(QString, message);
        TempInstallation home;
        // Every field is filled first, then exactly one is blanked below.
        UnitInfo info{u"新店"_s, u"一号路"_s, u"王"_s, u"123"_s, u"a@b.cn"_s};
        // Same order as UnitInfo's aggregate initialisation, so the row's index picks the field;
        // e.g. empty = 3 blanks info.tel.
        QString* fields[] = {&info.unitName, &info.address, &info.manager, &info.tel, &info.email};
        *fields[empty] = u"  "_s;
        const Result<> saved = UnitInfoService(home.context()).save(info);
        QVERIFY(saved.isRefused());
        QCOMPARE(saved.refusal().focus, focus);
        QCOMPARE(saved.refusal().message, message);
        // Nothing written.
        QCOMPARE(home.context().sysconfig().readString(BasicConfiguration::UnitName), QString());
        // The table must not have taken the new name either.
        QVERIFY(home.scalar(u"SELECT UnitName FROM UnitInfo"_s).toString() != u"新店"_s);
    }

    void unitInfoSave()
    {
        TempInstallation home;
        // The address holds a line break that must survive the round trip through the table.
        const UnitInfo info{u"新店"_s, u"一号路\n二楼"_s, u"王"_s, u"123"_s, u"a@b.cn"_s};
        QVERIFY(UnitInfoService(home.context()).save(info).ok());
        // Saving leaves exactly one row, whatever the table held before.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM UnitInfo"_s).toInt(), 1);
        QCOMPARE(home.scalar(u"SELECT Address FROM UnitInfo"_s).toString(), u"一号路\n二楼"_s);
        QCOMPARE(home.context().sysconfig().readString(BasicConfiguration::UnitName), u"新店"_s);

        // A failing write is an error and leaves the configuration alone.
        QVERIFY(injectFailure(home.db(), u"refuse"_s, u"UPDATE"_s, u"UnitInfo"_s));
        const Result<> failed =
            UnitInfoService(home.context()).save({u"别店"_s, u"路"_s, u"李"_s, u"1"_s, u"e"_s});
        QVERIFY(failed.isError());
        // A failure's text is read through refusal() as well.
        QVERIFY(failed.refusal().message.startsWith(u"单位信息保存失败"_s));
        // Both the table and the configuration keep the first save's name.
        QCOMPARE(home.scalar(u"SELECT UnitName FROM UnitInfo"_s).toString(), u"新店"_s);
        QCOMPARE(home.context().sysconfig().readString(BasicConfiguration::UnitName), u"新店"_s);
    }

    void refreshOpensAndClosesTheReader()
    {
        TempInstallation home;
        AppContext& context = home.context();
        RefreshService service(context);

        // No card device: the reader in use is closed and forgotten, no status.
        auto counting = std::make_shared<CountingReader>();
        // Opened first, so the refresh finds a reader in use that it has to close.
        counting->open();
        context.setCardReader(counting);
        // With false no message comes back; no card device is configured, so no new reader is
        // made.
        RefreshService::Refreshed refreshed = service.refresh(false);
        QCOMPARE(counting->closed, 1);
        QVERIFY(context.cardReader() == nullptr);
        QVERIFY(refreshed.readerStatus.isEmpty());
        QVERIFY(refreshed.message.isEmpty());
        QVERIFY(!context.flags.IsICCard);

        // A reader configured: made afresh and opened, the old one closed.
        home.setConfig(UserConfiguration::ReadDevice, u"2"_s);
        home.setConfig(CardReader::Backend, u"simulated"_s);
        home.setConfig(UserConfiguration::ShowWindows, u"0"_s);
        counting = std::make_shared<CountingReader>();
        context.setCardReader(counting);
        // true asks for the success message checked below.
        refreshed = service.refresh(true);
        // The replaced reader is closed exactly once.
        QCOMPARE(counting->closed, 1);
        QCOMPARE(refreshed.readerStatus, u"IC读写器连接成功"_s);
        QCOMPARE(refreshed.message, u"系统数据刷新成功!"_s);
        // The returned flags and the context's flags both carry the new settings.
        QVERIFY(refreshed.flags.IsICCard);
        QVERIFY(!context.flags.ShowWindows);
        QVERIFY(dynamic_cast<SimulatedCardReader*>(context.cardReader()) != nullptr);
        QVERIFY(context.cardReader()->isOpen());

        // Exit.
        service.closeReader();
        QVERIFY(context.cardReader() == nullptr);

        // A configuration that makes no reader: the failure status only.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Backend"_s));
        // The usb backend makes no reader here; its warning was declared expected just above, and
        // QTest fails the test if that warning never comes.
        home.setConfig(CardReader::Backend, u"usb"_s);
        refreshed = service.refresh(false);
        QCOMPARE(refreshed.readerStatus, u"IC读写器连接失败"_s);
        QVERIFY(context.cardReader() == nullptr);
    }

    void regionalFormatsPutTheUsersLocaleBack()
    {
        // Kept so the process default can be put back for the tests that follow.
        const QLocale before = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            RegionalFormats formats;
            QVERIFY(!formats.isApplied());
            formats.restore();  // nothing replaced: nothing changes
            QCOMPARE(QLocale().language(), QLocale::German);
            formats.applyProgramFormats();
            // The second apply must not record the Chinese locale as the user's, or restore would
            // bring Chinese back.
            formats.applyProgramFormats();  // twice must not lose the user's
            QCOMPARE(QLocale().language(), QLocale::Chinese);
            formats.restore();
            QCOMPARE(QLocale().language(), QLocale::German);
            QVERIFY(!formats.isApplied());
        }
        // Undoes the default this test changed.
        QLocale::setDefault(before);

        TempInstallation home;
        Sysconfig config = home.context().sysconfig();
        // A fresh installation's short date format.
        QCOMPARE(RegionalFormats::saved(config).shortDate, u"yyyy/MM/dd"_s);
        // The third format is the time format read back below.
        QVERIFY(RegionalFormats::save(config, {u"d.M.yy"_s, u"d. MMMM yyyy"_s, u"H:mm"_s}));
        // Read back through the context rather than through the local copy.
        QCOMPARE(RegionalFormats::saved(home.context().sysconfig()).time, u"H:mm"_s);
    }
};

QTEST_MAIN(TestShellServices)
#include "tst_shell_services.moc"
