/*
 * Drives the main window with the simulated reader in a temporary installation. The session must
 * report the reader connected, a blank card is written to the simulated card file, and the
 * card-test button on the system configuration screen must report a write and then a read of the
 * same member number. A second case presses that button with no reader configured and expects only
 * the instruction message.
 */
#include <QPushButton>
#include <QTest>

#include "core/card/simulated_card_file.h"
#include "gui/shell/main_window.h"
#include "gui/shell/system_configuration.h"
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

using namespace SysconfigKeys;

// From the desktop program with the simulated reader: a blank card is
// claimed for this installation and read back.
class TestCardTest : public QObject {
    Q_OBJECT

private slots:
    void claimsABlankCardAndReadsItBack()
    {
        TempInstallation home;
        home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("2"));
        home.setConfig(CardReader::Backend, QStringLiteral("simulated"));
        AppContext& context = home.context();
        context.session = {QStringLiteral("admin"), QStringLiteral("超级用户"),
                           QStringLiteral("岚拓")};
        context.SDID = context.database().installationTag();
        MainWindow window(context);
        window.show();
        window.startSession();
        QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接成功"));

        SimulatedCardFile card(SimulatedCardFile::pathIn(context.installation()));
        QVERIFY(card.load());
        // The second argument is empty, so the card carries a UID but no installation tag; that is
        // the blank card the test claims.
        card.put(QByteArray::fromHex("01020304"), std::nullopt);
        QVERIFY(card.save());

        SystemConfiguration screen(context, &window);
        screen.findChild<QPushButton*>(QStringLiteral("cardTestPushButton"))->click();
        // 16909060 equals the UID bytes 01 02 03 04 read as one big-endian number.
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList({QStringLiteral("写卡成功, 会员编号: 16909060"),
                              QStringLiteral("读卡成功, 会员编号: 16909060")}));
    }

    void withoutCardReaderItSaysHow()
    {
        TempInstallation home;
        SystemConfiguration screen(home.context(), nullptr);
        screen.findChild<QPushButton*>(QStringLiteral("cardTestPushButton"))->click();
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList{QStringLiteral(
                     "请先选择\"感应式IC卡读写器(ZT-QX-U)\"并保存, 按F5刷新后再测试!")});
    }
};

QTEST_MAIN(TestCardTest)
#include "tst_card_test.moc"
