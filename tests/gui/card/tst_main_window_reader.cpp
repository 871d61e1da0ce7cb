#include <QTest>

#include "core/card/pcsc_card_reader.h"
#include "core/card/simulated_card_reader.h"
#include "gui/shell/main_window.h"
#include "support/temp_installation.h"

// Refresh opens the reader of [CardReader] and shows the outcome in the
// last status-bar panel; every Refresh makes it afresh from the configuration.
class TestMainWindowReader : public QObject {
    Q_OBJECT

private slots:
    void refreshFollowsTheConfiguration();
};

void TestMainWindowReader::refreshFollowsTheConfiguration()
{
    using namespace SysconfigKeys;
    TempInstallation home;
    QVERIFY(home.isValid());
    AppContext& context = home.context();
    MainWindow window(context);

    home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("2"));
    home.setConfig(CardReader::Backend, QStringLiteral("simulated"));
    window.refresh(false);
    QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接成功"));
    QVERIFY(dynamic_cast<SimulatedCardReader*>(context.cardReader()) != nullptr);
    QVERIFY(context.cardReader()->isOpen());

    // A reader that is not there: the PC/SC backend cannot open it.
    home.setConfig(CardReader::Backend, QStringLiteral("pcsc"));
    home.setConfig(CardReader::Reader, QStringLiteral("no reader has this name"));
    window.refresh(false);
    QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接失败"));
    QVERIFY(dynamic_cast<PcscCardReader*>(context.cardReader()) != nullptr);

    QTest::ignoreMessage(QtWarningMsg,
                         "[CardReader] Backend must be pcsc or simulated, not \"usb\"");
    home.setConfig(CardReader::Backend, QStringLiteral("usb"));
    window.refresh(false);
    QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接失败"));
    QVERIFY(context.cardReader() == nullptr);

    home.setConfig(CardReader::Backend, QStringLiteral("simulated"));
    window.refresh(false);
    QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接成功"));

    // No card device: no status and no reader held open.
    home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("1"));
    window.refresh(false);
    QVERIFY(window.readerStatusText().isEmpty());
    QVERIFY(context.cardReader() == nullptr);
}

QTEST_MAIN(TestMainWindowReader)
#include "tst_main_window_reader.moc"
