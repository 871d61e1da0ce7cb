/*
 * Drives the BatchADMember screen through widgets found by object name with CHILD, and scripts its
 * dialogs ahead of each action through FileDialog and MessageBox. init builds a fresh
 * TempInstallation before every test and seeds it with two membership levels and two members: E1
 * with zero balance and M100 with balance 10000. Given those rows, issuing E1 or cancelling M100
 * fails while other numbers go through. Each test writes a number file into a fresh temporary
 * directory, queues its path for the next file dialog and triggers the load action. A batch runs
 * only after the queued yes answer to its question; the tests then compare the result list, the
 * progress label and the rows in the store.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "gui/members/member_batch_card.h"
#include "gui/shell/screens.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The batch screen driven as the operator does: a number file loaded
// through the file dialog, the batch run on the numbers listed, closing and
// the buttons shut while it runs.

namespace {

// Runs one statement on the installation's database and fails the test with the driver's error
// text if it does not execute. QVERIFY2 returns only from this helper, so the calling test keeps
// running, already marked failed.
void exec(TempInstallation& inst, const QString& sql)
{
    QSqlQuery query(inst.db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

// Converts the value inst.scalar returns to a 64-bit integer; callers use it for COUNT(*) results.
qint64 count(TempInstallation& inst, const QString& sql)
{
    return inst.scalar(sql).toLongLong();
}

// Each call reuses the name numbers.txt and truncates it, so a later call replaces the file that
// was loaded earlier, which fileBatchIssuesTheListedNumbers depends on. Bytes go out unchanged, CR
// and NUL included. Returns an empty path if the file cannot be opened.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(u"numbers.txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write(bytes);
    return path;
}

// Collects item texts in row order, so a whole list can be compared in one QCOMPARE.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i) {
        result.append(list->item(i)->text());
    }
    return result;
}

}  // namespace

// QTest runs each private slot as a test, calling init before it; a slot ending in _data supplies
// the rows for the slot of the same name.
class TestMemberBatchCard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void registeredInMenu();
    void opensWithDefaults();
    void fileBatchIssuesTheListedNumbers();
    void runningBatchCannotBeReenteredOrClosed();
    void malformedFileListsNothing_data();
    void malformedFileListsNothing();
    void fileBatchCancel();
    void refusalsBeforeTheQuestion_data();
    void refusalsBeforeTheQuestion();

private:
    // Loads a file the way the operator does, through the dialog. An empty path is how
    // malformedFileListsNothing scripts a cancelled dialog.
    void load(BatchADMember& screen, const QString& path)
    {
        FileDialog::setNextFileName(path);
        CHILD(QAction, &screen, u"loadNumbersAction"_s)->trigger();
    }

    // Rebuilt by init for every test, so no rows carry over from one test to the next.
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMemberBatchCard::init()
{
    // Destroying the old installation first means two installations never exist at the same time;
    // make_unique alone would build the new one before the old one is freed.
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_dir = std::make_unique<QTemporaryDir>();
    // These helpers are called through the class rather than through a screen, so queued answers
    // and recorded boxes from an earlier test are dropped here.
    FileDialog::clearNextFileNames();
    MessageBox::clearShown();
    // Two levels with discounts 1 and 0.85. opensWithDefaults expects the combo box to start on
    // the one with 0.85.
    exec(*m_home,
         u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
         "('01', '普通卡', '1'), ('02', '金卡', '0.85')"_s);
    // E1 is already stored, so a batch issue of E1 fails. M100 holds a balance, so a batch cancel
    // of M100 is refused.
    exec(*m_home,
         u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1) VALUES "
         "('E1', '老会员', 0, 0), ('M100', '有余额', 10000, 0)"_s);
}

void TestMemberBatchCard::registeredInMenu()
{
    bool found = false;
    for (const ScreenEntry& entry : batchCardScreens()) {
        // The flag is or-ed, so a later entry that does not match cannot reset an earlier match.
        found = found || entry.caption == u"会员批量发卡/销卡"_s;
    }
    QVERIFY(found);
}

void TestMemberBatchCard::opensWithDefaults()
{
    BatchADMember screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"会员批量发卡/销卡"_s);
    auto* level = CHILD(QComboBox, &screen, u"levelComboBox"_s);
    auto* discount = CHILD(QComboBox, &screen, u"discountComboBox"_s);
    // Both seeded levels are listed, and the selection starts on the level whose discount is 0.85.
    QCOMPARE(level->count(), 2);
    QCOMPARE(level->currentText(), u"金卡"_s);
    QCOMPARE(discount->currentText(), u"0.85"_s);
    // The discount box is disabled because it follows the level: selecting index 1 moves it to 1.
    QVERIFY(!discount->isEnabled());
    level->setCurrentIndex(1);
    QCOMPARE(discount->currentText(), u"1"_s);
    QCOMPARE(CHILD(QComboBox, &screen, u"cardTypeComboBox"_s)->currentText(), u"储值/折扣卡"_s);
    // Valid-until starts at 2099-01-01 and activation at 2014-05-12, the date this installation
    // treats as today.
    QCOMPARE(CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->date(), QDate(2099, 1, 1));
    QCOMPARE(CHILD(QDateEdit, &screen, u"activationDateEdit"_s)->date(), QDate(2014, 5, 12));
    auto* password = CHILD(QLineEdit, &screen, u"passwordLineEdit"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The password is masked and capped at 18 characters; the remark is capped at 150.
    QCOMPARE(password->maxLength(), 18);
    QCOMPARE(CHILD(QLineEdit, &screen, u"remarkLineEdit"_s)->maxLength(), 150);
    // Without a file the batch buttons are shut, without a reader the card one.
    QVERIFY(!CHILD(QPushButton, &screen, u"issuePushButton"_s)->isEnabled());
    QVERIFY(!CHILD(QPushButton, &screen, u"cancelPushButton"_s)->isEnabled());
    QVERIFY(!CHILD(QPushButton, &screen, u"cardIssuePushButton"_s)->isEnabled());
    QCOMPARE(CHILD(QAction, &screen, u"loadNumbersAction"_s)->text(), u"添加会员编号信息"_s);
    QCOMPARE(CHILD(QAction, &screen, u"clearNumbersAction"_s)->text(), u"清空"_s);
}

void TestMemberBatchCard::fileBatchIssuesTheListedNumbers()
{
    // The file mixes CRLF endings, a blank line, padding spaces and lower case. The list must read
    // A001, A002, E1, so loading trims each line, skips blank ones and upper-cases the number.
    const QString path = writeFile(*m_dir, " a001 \r\n\r\nA002\r\nE1\r\n");
    BatchADMember screen(m_home->context());
    load(screen, path);
    // The file was picked through the dialog, and the dialog was asked with this caption.
    QCOMPARE(FileDialog::lastAsked().caption, u"请选择会员卡号数据文本文件"_s);
    auto* numbers = CHILD(QListWidget, &screen, u"numberListWidget"_s);
    QCOMPARE(texts(numbers),
             (QStringList{u" 会员编号: A001"_s, u" 会员编号: A002"_s, u" 会员编号: E1"_s}));
    auto* issue = CHILD(QPushButton, &screen, u"issuePushButton"_s);
    QVERIFY(issue->isEnabled());
    QVERIFY(CHILD(QPushButton, &screen, u"cancelPushButton"_s)->isEnabled());

    // The batch takes the numbers listed, not what the file holds by then.
    QVERIFY(!writeFile(*m_dir, "X9\n").isEmpty());
    // The batch runs inside click, so once click returns the results, the progress label and the
    // rows are final.
    MessageBox::setNextAnswer(true);
    issue->click();
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"操作确认"_s);
    QCOMPARE(MessageBox::last().text, u"您正在操作批量发卡，是否继续?"_s);
    // Results are listed newest first: the start line at the bottom, the numbers in file order
    // above it, and the completion line on top. E1 fails because init already stored it.
    QCOMPARE(texts(CHILD(QListWidget, &screen, u"resultListWidget"_s)),
             (QStringList{u"批量发卡完成!"_s, u"发卡失败! 会员编号: E1 已存在!"_s,
                          u"发卡成功! 会员编号: A002"_s, u"发卡成功! 会员编号: A001"_s,
                          u"开始批量发卡!"_s}));
    // Failures count as progress: all three numbers were tried, so the label reads 3 / 3.
    QCOMPARE(CHILD(QLabel, &screen, u"progressLabel"_s)->text(), u"3 / 3"_s);
    // Both new members carry the screen's defaults: sex 男, level 金卡 and discount 0.85.
    QCOMPARE(count(*m_home,
                   u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 IN ('A001', "
                   "'A002') AND sex1 = '男' AND Levels = '金卡' AND Discount = '0.85'"_s),
             2);
    // X9 was written after the load and was never read.
    QCOMPARE(count(*m_home, u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'X9'"_s), 0);
    // Once the batch has ended, issue is usable again.
    QVERIFY(issue->isEnabled());

    // "清空" empties the list and shuts the batch buttons.
    CHILD(QAction, &screen, u"clearNumbersAction"_s)->trigger();
    QCOMPARE(numbers->count(), 0);
    QVERIFY(!issue->isEnabled());
    QVERIFY(!CHILD(QPushButton, &screen, u"cancelPushButton"_s)->isEnabled());
}

void TestMemberBatchCard::runningBatchCannotBeReenteredOrClosed()
{
    const QString path = writeFile(*m_dir, "B1\nB2\nB3\n");
    BatchADMember screen(m_home->context());
    // The screen is shown so that close, Escape and reject have a visible window to act on, and so
    // isVisible means something afterwards.
    screen.show();
    load(screen, path);
    auto* issue = CHILD(QPushButton, &screen, u"issuePushButton"_s);
    auto* cancel = CHILD(QPushButton, &screen, u"cancelPushButton"_s);
    auto* close = CHILD(QPushButton, &screen, u"closePushButton"_s);
    auto* load = CHILD(QAction, &screen, u"loadNumbersAction"_s);

    // One flag per progressed signal: true only if all four controls were disabled and isRunning
    // was true at that moment.
    QList<bool> shut;
    QStringList progress;
    // The signal is emitted during the run, once per number, with done counting from 1. The lambda
    // therefore observes, and pokes at, the screen in the middle of the batch.
    connect(&screen, &BatchADMember::progressed, this, [&](int done, int total) {
        progress.append(u"%1/%2"_s.arg(done).arg(total));
        shut.append(!issue->isEnabled() && !cancel->isEnabled() && !close->isEnabled() &&
                    !load->isEnabled() && screen.isRunning());
        // What the operator may do meanwhile comes to nothing.
        QTest::mouseClick(issue, Qt::LeftButton);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::keyClick(&screen, Qt::Key_Escape);
        screen.close();
        screen.reject();
    });
    MessageBox::setNextAnswer(true);
    issue->click();
    // Exactly 1/3, 2/3, 3/3: the clicks made inside the lambda neither started a second run nor
    // cut the first one short.
    QCOMPARE(progress, (QStringList{u"1/3"_s, u"2/3"_s, u"3/3"_s}));
    QCOMPARE(shut, (QList<bool>{true, true, true}));
    // Close, Escape and reject during the run left the window open.
    QVERIFY(screen.isVisible());
    QVERIFY(!screen.isRunning());
    QVERIFY(issue->isEnabled() && close->isEnabled() && load->isEnabled());
    // One question, one batch: nothing ran twice.
    QCOMPARE(MessageBox::shown().size(), 1);
    const QStringList results = texts(CHILD(QListWidget, &screen, u"resultListWidget"_s));
    QCOMPARE(results.count(u"开始批量发卡!"_s), 1);
    // Five lines in all: one start line, one per number (3) and one completion line.
    QCOMPARE(results.size(), 5);
    // Once the screen is idle, reject does close it, so the earlier refusals came from the running
    // state.
    screen.reject();
    QVERIFY(!screen.isVisible());
}

void TestMemberBatchCard::malformedFileListsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("inner blank on line 3")
        << "A1\n\nA 3\n"_ba << u"对不起, 文件第 3 行不是有效的会员编号!"_s;
    QTest::newRow("19 characters")
        << "1234567890123456789\n"_ba << u"对不起, 文件第 1 行不是有效的会员编号!"_s;
    QTest::newRow("NUL byte") << QByteArray("A1\nA\0", 5)
                              << u"对不起, 文件第 2 行不是有效的会员编号!"_s;
    // Only blank and whitespace lines: the file holds no number, which gets its own message.
    QTest::newRow("no number") << "\n \r\n"_ba << u"对不起, 文件中没有会员编号!"_s;
    // The empty message marks the cancelled-dialog row: load receives an empty path, and no box
    // may appear.
    QTest::newRow("dialog cancelled") << QByteArray() << QString();
}

void TestMemberBatchCard::malformedFileListsNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    BatchADMember screen(m_home->context());
    // A valid list is loaded first, so the test shows that a bad or cancelled load also discards
    // what was listed before.
    load(screen, writeFile(*m_dir, "G1\nG2\n"));
    auto* numbers = CHILD(QListWidget, &screen, u"numberListWidget"_s);
    QCOMPARE(numbers->count(), 2);
    // Boxes from the first load are forgotten, so shown() reflects only the second load.
    MessageBox::clearShown();

    // Even the cancelled dialog must leave the list empty and both batch buttons disabled, as the
    // checks below require.
    load(screen, message.isEmpty() ? QString() : writeFile(*m_dir, bytes));
    QCOMPARE(numbers->count(), 0);
    // The screen's own number list is emptied too, not only the widget.
    QVERIFY(screen.numbers().isEmpty());
    QVERIFY(!CHILD(QPushButton, &screen, u"issuePushButton"_s)->isEnabled());
    QVERIFY(!CHILD(QPushButton, &screen, u"cancelPushButton"_s)->isEnabled());
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
    } else {
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Information);
        QCOMPARE(MessageBox::last().text, message);
    }
}

void TestMemberBatchCard::fileBatchCancel()
{
    BatchADMember screen(m_home->context());
    // e1 upper-cases to the stored E1, M100 has a balance, and NONE is not stored: one success and
    // two different failures.
    load(screen, writeFile(*m_dir, "e1\nM100\nNONE\n"));
    auto* cancel = CHILD(QPushButton, &screen, u"cancelPushButton"_s);
    auto* results = CHILD(QListWidget, &screen, u"resultListWidget"_s);

    // Answering no must write nothing: the results stay empty and both members remain.
    MessageBox::setNextAnswer(false);
    cancel->click();
    QCOMPARE(MessageBox::last().text, u"您正在批量销卡，该操作不可回撤, 是否继续?"_s);
    QCOMPARE(results->count(), 0);
    QCOMPARE(count(*m_home, u"SELECT COUNT(*) FROM CustomerInfo"_s), 2);

    MessageBox::setNextAnswer(true);
    cancel->click();
    // Newest first again: E1 is cancelled, M100 is refused for its balance, and NONE is reported
    // missing.
    QCOMPARE(texts(results), (QStringList{u"批量销卡完成!"_s, u"销卡失败! 会员编号: NONE 不存在!"_s,
                                          u"销卡失败! 会员编号: M100 卡片余额不为 0!"_s,
                                          u"销卡成功! 会员编号: E1"_s, u"开始批量销卡!"_s}));
    QCOMPARE(count(*m_home, u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'E1'"_s), 0);
    QCOMPARE(count(*m_home, u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M100'"_s),
             10000);
    // The batch cancel adds no rows to MemberAddAndDelRecords, even for E1.
    QCOMPARE(count(*m_home, u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s), 0);
}

void TestMemberBatchCard::refusalsBeforeTheQuestion_data()
{
    QTest::addColumn<bool>("noLevels");
    QTest::addColumn<QDate>("validUntil");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // With every level deleted, the level box is empty, and issuing is refused with focus on that
    // box.
    QTest::newRow("no level") << true << QDate(2099, 1, 1) << QString()
                              << u"对不起, 请先选择会员级别."_s << u"levelComboBox"_s;
    // A valid-until date equal to today is refused, not only past dates.
    QTest::newRow("valid until today")
        << false << QDate(2014, 5, 12) << QString() << u"对不起, 会员有效日期小于当前日期."_s
        << u"validUntilDateEdit"_s;
    // A password made only of blanks is refused, while the empty password used by the other rows
    // passes.
    QTest::newRow("password of blanks")
        << false << QDate(2099, 1, 1) << u"  "_s << u"对不起, 会员密码不能全为空格!"_s
        << u"passwordLineEdit"_s;
}

void TestMemberBatchCard::refusalsBeforeTheQuestion()
{
    QFETCH(bool, noLevels);
    QFETCH(QDate, validUntil);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    if (noLevels) {
        exec(*m_home, u"DELETE FROM MembershipLevel"_s);
    }
    BatchADMember screen(m_home->context());
    screen.show();
    // The test waits for activation so that focusWidget can report where the refusal put focus.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    load(screen, writeFile(*m_dir, "R1\n"));
    CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->setDate(validUntil);
    CHILD(QLineEdit, &screen, u"passwordLineEdit"_s)->setText(password);
    // Boxes from the load are dropped, so the comparison sees only what the click produced.
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"issuePushButton"_s)->click();
    // Exactly one box, the refusal: no confirmation question was reached.
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(QApplication::focusWidget(), screen.findChild<QWidget*>(focus));
    // Nothing was issued and no result line was written.
    QCOMPARE(count(*m_home, u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'R1'"_s), 0);
    QCOMPARE(CHILD(QListWidget, &screen, u"resultListWidget"_s)->count(), 0);
}

// Expands to a main that creates the application object and runs every test slot.
QTEST_MAIN(TestMemberBatchCard)
#include "tst_member_batch_card.moc"
