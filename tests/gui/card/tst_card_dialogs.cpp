/*
 * Qt Test cases that drive the WriteCard and ReadCard dialogs and the claimMemberCard and
 * readMemberCard helpers against a simulated reader. The reader is backed by a card file in a
 * temporary installation. init builds a fresh installation with IC cards on, opens a reader on
 * that installation's card file, hands it to the context and shows a plain QWidget as the main
 * window. Each test places or removes a card by editing that file, then opens dialogs that poll
 * the reader on a timer. It checks the results, the beeps logged, the cancel paths and where the
 * dialog is centred.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "gui/card/member_card.h"
#include "gui/card/read_card.h"
#include "gui/card/write_card.h"
#include "support/temp_installation.h"

namespace {

// The tests expect ICUID "16909060", which is these four bytes read as one big-endian number:
// 0x01020304.
const QByteArray Uid = QByteArray::fromHex("01020304");

}  // namespace

class TestCardDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void claimThenRead();
    void blankCardIsNotReadAndEscCancels();
    void doubleClickOnPictureCancels();
    void centredOnTheMainWindow_data();
    void centredOnTheMainWindow();
    void memberCardHelpers();
    void noCardFunctionsWithoutReader();

private:
    void putCard(std::optional<QByteArray> block = std::nullopt);
    SimulatedCardReader& reader() { return *m_reader; }

    // Owns the temporary installation in which the reader's card file lives.
    std::unique_ptr<TempInstallation> m_home;
    // Shared because the context is also handed this reader through setCardReader.
    std::shared_ptr<SimulatedCardReader> m_reader;
    // Parent of the dialogs and the window that they centre on.
    std::unique_ptr<QWidget> m_mainWindow;
};

void TestCardDialogs::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    AppContext& context = m_home->context();
    context.flags.IsICCard = true;
    // CardUID is set to 4 here.
    context.flags.CardUID = 4;
    // The claim writes SDID into the card; claimThenRead expects block1 to equal SDID decoded from
    // hex.
    context.SDID = context.database().installationTag();
    m_reader =
        std::make_shared<SimulatedCardReader>(SimulatedCardFile::pathIn(context.installation()));
    // The reader must open before it is handed to the context.
    QVERIFY(m_reader->open());
    context.setCardReader(m_reader);
    m_mainWindow = std::make_unique<QWidget>();
    // A known geometry gives the centring test a fixed starting point.
    m_mainWindow->setGeometry(100, 80, 640, 480);
    m_mainWindow->show();
}

void TestCardDialogs::cleanup()
{
    // Teardown runs in the reverse order of init: the window, then the reader, then the
    // installation that holds the reader's file.
    m_mainWindow.reset();
    m_reader.reset();
    m_home.reset();
}

// Loads the current card file, places Uid with the given block1 and saves. The default, nullopt,
// puts a blank card on the reader, which the dialogs see on their next poll.
void TestCardDialogs::putCard(std::optional<QByteArray> block)
{
    SimulatedCardFile file(SimulatedCardFile::pathIn(m_home->context().installation()));
    QVERIFY(file.load());
    file.put(Uid, std::move(block));
    QVERIFY(file.save());
}

void TestCardDialogs::claimThenRead()
{
    putCard();
    {
        WriteCard dialog(m_home->context(), m_mainWindow.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("WriteCard"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        dialog.open();
        // QTRY waits up to 10 s, because the dialog only notices the card on a poll.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 10000);
        QCOMPARE(dialog.ICUID(), QStringLiteral("16909060"));
        QVERIFY(!dialog.isVisible());
    }
    SimulatedCardFile file(SimulatedCardFile::pathIn(m_home->context().installation()));
    QVERIFY(file.load());
    QCOMPARE(file.cardOnReader()->block1, QByteArray::fromHex(m_home->context().SDID.toLatin1()));
    {
        ReadCard dialog(m_home->context(), m_mainWindow.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ReadCard"));
        dialog.open();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 10000);
        QCOMPARE(dialog.ICUID(), QStringLiteral("16909060"));
    }
    // Across both dialogs, the reader logged exactly one short beep and then one double beep.
    QCOMPARE(reader().beeps(), (QList<Beep>{Beep::Short, Beep::Double}));
}

void TestCardDialogs::blankCardIsNotReadAndEscCancels()
{
    putCard();
    ReadCard dialog(m_home->context(), m_mainWindow.get());
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.open();
    // The blank card is seen and refused; the dialog keeps waiting.
    QTRY_VERIFY_WITH_TIMEOUT(reader().beeps().size() >= 2, 10000);
    QVERIFY(!reader().beeps().contains(Beep::Double));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ICUID().isEmpty());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.ICUID().isEmpty());
    // Polling ends with the dialog: the card is not looked at any more.
    const qsizetype beeps = reader().beeps().size();
    // After three poll intervals the beep count must be unchanged, which shows the poll timer
    // stopped when the dialog closed.
    QTest::qWait(3 * CardPollDialog::PollIntervalMs);
    QCOMPARE(reader().beeps().size(), beeps);
}

void TestCardDialogs::doubleClickOnPictureCancels()
{
    WriteCard dialog(m_home->context(), m_mainWindow.get());
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.open();
    // Relies on the dialog naming its picture label "pictureLabel" and giving it a pixmap.
    auto* picture = dialog.findChild<QLabel*>(QStringLiteral("pictureLabel"));
    QVERIFY(picture != nullptr);
    QVERIFY(!picture->pixmap().isNull());
    QTest::mouseDClick(picture, Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(dialog.ICUID().isEmpty());
}

// Four rows, one for each pairing of dialog kind and calling widget.
void TestCardDialogs::centredOnTheMainWindow_data()
{
    QTest::addColumn<bool>("claim");
    QTest::addColumn<bool>("fromScreen");  // asked for by a screen over the main window

    QTest::newRow("read, main window") << false << false;
    QTest::newRow("claim, main window") << true << false;
    QTest::newRow("read, from a screen") << false << true;
    QTest::newRow("claim, from a screen") << true << true;
}

void TestCardDialogs::centredOnTheMainWindow()
{
    QFETCH(bool, claim);
    QFETCH(bool, fromScreen);

    // A screen of its own size and place, as the operator left it.
    QDialog screen(m_mainWindow.get());
    screen.setGeometry(130, 110, 300, 200);
    if (fromScreen) {
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
    }
    // The parent differs between rows, but the expected centre is always the main window's.
    QWidget* caller = fromScreen ? static_cast<QWidget*>(&screen) : m_mainWindow.get();
    std::unique_ptr<CardPollDialog> dialog;
    if (claim) {
        dialog = std::make_unique<WriteCard>(m_home->context(), caller);
    } else {
        dialog = std::make_unique<ReadCard>(m_home->context(), caller);
    }
    // Where the main window is when the dialog shows, not when it was made.
    m_mainWindow->move(60, 40);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const QPoint centre = m_mainWindow->frameGeometry().center();
    const QPoint offset = dialog->frameGeometry().center() - centre;
    // Allows 2 px of Manhattan distance for rounding.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
    dialog->reject();
}

void TestCardDialogs::memberCardHelpers()
{
    // Cancels a dialog that would otherwise wait for ever, and says so.
    bool cancelled = false;
    // If a modal dialog is still up after 15 s, closes it and records that, so a hang fails the
    // test instead of blocking it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&cancelled] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            cancelled = true;
            modal->close();
        }
    });

    putCard();
    // Restarted before each call, because the timer is single-shot.
    guard.start(15000);
    QCOMPARE(claimMemberCard(m_mainWindow.get(), m_home->context()),
             std::optional<QString>(QStringLiteral("16909060")));
    guard.start(15000);
    QCOMPARE(readMemberCard(m_mainWindow.get(), m_home->context()),
             std::optional<QString>(QStringLiteral("16909060")));
    QVERIFY(!cancelled);

    // No card: the operator's Esc gives nothing.
    SimulatedCardFile file(SimulatedCardFile::pathIn(m_home->context().installation()));
    QVERIFY(file.load());
    // Removes the card from the reader, so the next read finds nothing.
    file.remove();
    QVERIFY(file.save());
    // Presses Esc only after two poll intervals, so the dialog has polled and found no card first.
    QTimer::singleShot(CardPollDialog::PollIntervalMs * 2, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    guard.start(15000);
    QCOMPARE(readMemberCard(m_mainWindow.get(), m_home->context()), std::nullopt);
    QVERIFY(!cancelled);
}

// With IsICCard off, both helpers return nullopt without showing a modal (the 2 s guard would
// catch one) and without using the reader (no beeps are logged).
void TestCardDialogs::noCardFunctionsWithoutReader()
{
    putCard();
    m_home->context().flags.IsICCard = false;
    bool shown = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    guard.start(2000);
    QCOMPARE(readMemberCard(m_mainWindow.get(), m_home->context()), std::nullopt);
    QCOMPARE(claimMemberCard(m_mainWindow.get(), m_home->context()), std::nullopt);
    QVERIFY(!shown);
    QVERIFY(reader().beeps().isEmpty());
}

QTEST_MAIN(TestCardDialogs)
#include "tst_card_dialogs.moc"
