/*
 * Drives the count recharge dialog against a throwaway installation per test slot: init seeds
 * three members with different card types and two recharge packages, and cleanup destroys both.
 * Each test calls open to build and show a MemberCountRecharge, query to type a member number and
 * press Return, and chooseWay to pick a package, then clicks recharge with the next message box
 * answer set beforehand. The checks read fields through text, the shown messages, and the
 * CustomerInfo and Prepaid rows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/receipts/receipt_service.h"
#include "core/members/count_recharge_service.h"
#include "core/members/recharge_way_service.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/members/member_count_recharge.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The count recharge screen driven as the operator does: member query,
// package, question, and what the store holds afterwards.
class TestCountRechargeScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rechargeMovesCountsAndPoints_data();
    void rechargeMovesCountsAndPoints();
    void valueOnlyCardIsRefused();
    void noMemberWritesNothing();
    void answeringNoWritesNothing();
    void receiptFailureLeavesTheRecharge();
    void autoCloseClosesAndIsRemembered();
    void packageSurvivesClearAndLastPackageOnReopening();

private:
    void open();
    void query(const QString& number);
    void chooseWay(const QString& name);
    QString text(const QString& name);
    // One Prepaid row is written per recharge.
    qint64 prepaidRows() { return m_home->scalar(u"SELECT COUNT(*) FROM Prepaid"_s).toLongLong(); }

    // Recreated for each slot by init and released by cleanup.
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<MemberCountRecharge> m_screen;
    QString m_folder;
};

void TestCountRechargeScreen::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Recorded as the operator on each Prepaid row.
    m_home->context().session.LoginUser = u"cashier01"_s;
    m_folder = m_home->root() + u"/printed"_s;
    // Receipts are written as PDF files under m_folder.
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(m_folder);
    // Auto-close off by default, so the dialog stays open after a recharge; one test turns it on.
    m_home->setConfig(SysconfigKeys::FormAutoClose::MemberMTDeposit, u"0"_s);
    QSqlQuery insert(m_home->db());
    // C1 is a count card with 3 counts and 10 points, C2 a combined card with none, and C3 a
    // value/discount card with 4 counts that the screen refuses.
    QVERIFY(insert.exec(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Levels, Balance, Budget1, "
        "Points1) VALUES ('C1', '计次卡', '张三', '金卡', 0, 3, 10), "
        "('C2', '储值/折扣/计次卡', '李四', '银卡', 5000, 0, 0), "
        "('C3', '储值/折扣卡', '王五', '银卡', 5000, 4, 7)"_s));
    RechargeWayService ways(m_home->db());
    // Two packages: 50 yuan for 1 count with no name, and 650 yuan for 12 counts named 年卡; the
    // combo box texts used below are built from these.
    QVERIFY(ways.add({u"50"_s, u"1"_s, QString()}));
    QVERIFY(ways.add({u"650"_s, u"12"_s, u"年卡"_s}));
}

void TestCountRechargeScreen::cleanup()
{
    // Resets the screen before the installation whose context it was built from.
    m_screen.reset();
    m_home.reset();
}

void TestCountRechargeScreen::open()
{
    // Assigning m_screen destroys any earlier dialog first; messages are cleared last so only the
    // test's own actions are counted.
    m_screen = std::make_unique<MemberCountRecharge>(m_home->context());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    MessageBox::clearShown();
}

void TestCountRechargeScreen::query(const QString& number)
{
    auto* edit = child<QLineEdit>(m_screen.get(), u"numberLineEdit"_s);
    QVERIFY(edit != nullptr);
    edit->setFocus();
    edit->setText(number);
    // Return triggers the member lookup.
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestCountRechargeScreen::chooseWay(const QString& name)
{
    auto* box = child<QComboBox>(m_screen.get(), u"wayComboBox"_s);
    QVERIFY(box != nullptr);
    const int index = box->findText(name);
    // Names the package text when findText gives -1.
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
}

QString TestCountRechargeScreen::text(const QString& name)
{
    auto* edit = child<QLineEdit>(m_screen.get(), name);
    // A missing edit yields a marker that fails the comparison instead of dereferencing null.
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

void TestCountRechargeScreen::rechargeMovesCountsAndPoints_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("pointsOn");
    QTest::addColumn<QString>("timesShown");
    QTest::addColumn<QString>("amountShown");
    QTest::addColumn<QString>("pointsShown");
    QTest::addColumn<qint64>("counts");
    QTest::addColumn<qint64>("points");

    // Year package on C1: counts 3 + 12 = 15; at 100 yuan per point, 650 yuan earns 6 points with
    // the remainder dropped, so 10 + 6 = 16.
    QTest::newRow("count card, year package, points on")
        << u"C1"_s << u"充值650元赠送12次消费(年卡)"_s << true << u"12"_s << u"650"_s << u"6"_s
        << qint64(15) << qint64(16);
    // 50 yuan is below 100 yuan per point, so 0 points: counts 3 + 1 = 4, points stay 10.
    QTest::newRow("50 yuan below RecordYuan earns nothing")
        << u"C1"_s << u"充值50元赠送1次消费"_s << true << u"1"_s << u"50"_s << u"0"_s << qint64(4)
        << qint64(10);
    // Points off: C2 goes from 0 to 12 counts and shows 0 points.
    QTest::newRow("combined card, points off")
        << u"C2"_s << u"充值650元赠送12次消费(年卡)"_s << false << u"12"_s << u"650"_s << u"0"_s
        << qint64(12) << qint64(0);
}

void TestCountRechargeScreen::rechargeMovesCountsAndPoints()
{
    QFETCH(QString, member);
    QFETCH(QString, way);
    QFETCH(bool, pointsOn);
    QFETCH(QString, timesShown);
    QFETCH(QString, amountShown);
    QFETCH(QString, pointsShown);
    QFETCH(qint64, counts);
    QFETCH(qint64, points);

    const QString on = pointsOn ? u"1"_s : u"0"_s;
    // Both the start and record-mode switches follow pointsOn; every 100 yuan earns 1 point.
    m_home->setConfig(SysconfigKeys::Points::Start, on);
    m_home->setConfig(SysconfigKeys::Points::RecordMode, on);
    m_home->setConfig(SysconfigKeys::Points::RecordYuan, u"100"_s);
    m_home->setConfig(SysconfigKeys::Points::RecordPoint, u"1"_s);
    open();
    query(member);
    chooseWay(way);
    QCOMPARE(text(u"timesLineEdit"_s), timesShown);
    QCOMPARE(text(u"amountLineEdit"_s), amountShown);
    QCOMPARE(text(u"pointsLineEdit"_s), pointsShown);

    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();

    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).title, u"充值确认"_s);
    // The question text is built by the service from the member number and the count shown.
    QCOMPARE(shown.at(0).text, CountRechargeService::question(member, timesShown.toLongLong()));
    QCOMPARE(shown.at(1).text, u"恭喜! 充值成功!"_s);

    QCOMPARE(m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {member})
                 .toLongLong(),
             counts);
    QCOMPARE(m_home->scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {member})
                 .toLongLong(),
             points);
    QSqlQuery row(m_home->db());
    QVERIFY(row.exec(
        u"SELECT MemberNo1, RechargeWay1, Times1, Amounts1, Points1, Operator FROM Prepaid"_s));
    // Exactly one Prepaid row, carrying the shown values and the logged-in operator.
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), member);
    QCOMPARE(row.value(1).toString(), way);
    QCOMPARE(row.value(2).toString(), timesShown);
    QCOMPARE(row.value(3).toLongLong(), amountShown.toLongLong() * 100);  // fen
    QCOMPARE(row.value(4).toString(), pointsShown);
    QCOMPARE(row.value(5).toString(), u"cashier01"_s);
    QVERIFY(!row.next());

    // Not closing: the panel shows the member's stored counts afresh.
    QVERIFY(m_screen->isVisible());
    // After success the panel reloads the member, showing its number and new stored counts.
    QCOMPARE(text(u"memberNumberLineEdit"_s), member);
    QCOMPARE(text(u"countsLineEdit"_s), QString::number(counts));
}

void TestCountRechargeScreen::valueOnlyCardIsRefused()
{
    open();
    // C3 is refused at the query and never loaded, so the recharge finds no member, writes no
    // Prepaid row and leaves its 4 counts.
    query(u"C3"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 储值/折扣卡无计次功能!"_s});
    QVERIFY(text(u"memberNumberLineEdit"_s).isEmpty());

    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起,当前无会员信息!"_s});
    QCOMPARE(prepaidRows(), 0);
    QCOMPARE(
        m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C3'"_s).toLongLong(),
        4);
}

void TestCountRechargeScreen::noMemberWritesNothing()
{
    open();
    MessageBox::setNextAnswer(true);
    // Without a query there is no member; even with yes preset, only the no-member message
    // appears.
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起,当前无会员信息!"_s});
    QCOMPARE(prepaidRows(), 0);
}

void TestCountRechargeScreen::answeringNoWritesNothing()
{
    open();
    query(u"C1"_s);
    MessageBox::setNextAnswer(false);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();
    // Only the question is shown; answering no leaves C1 at 3 counts.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(prepaidRows(), 0);
    QCOMPARE(
        m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C1'"_s).toLongLong(),
        3);
}

void TestCountRechargeScreen::receiptFailureLeavesTheRecharge()
{
    // Prepaid receipts are printed, and the count recharge template is deleted so printing fails.
    m_home->setConfig(SysconfigKeys::Printer::IsPrint, u"1"_s);
    m_home->setConfig(SysconfigKeys::Printer::Prepaid, u"1"_s);
    const QString templatePath =
        ReceiptService(m_home->context()).templatePath(ReceiptKind::CountRecharge);
    QVERIFY(QFile::remove(templatePath));
    open();
    query(u"C1"_s);
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();

    const QStringList texts = MessageBox::shownTexts();
    // Question, success, then the receipt failure. The recharge is kept: one Prepaid row, and C1
    // at 3 + 1 = 4 from the preselected 50 yuan package.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(1), u"恭喜! 充值成功!"_s);
    QVERIFY2(texts.at(2).startsWith(CountRechargeService::receiptFailure(QString())),
             qPrintable(texts.at(2)));
    QVERIFY(!texts.contains(CountRechargeService::FailureMessage));
    QCOMPARE(prepaidRows(), 1);
    QCOMPARE(
        m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C1'"_s).toLongLong(),
        4);
}

void TestCountRechargeScreen::autoCloseClosesAndIsRemembered()
{
    // Auto-close on: the box opens checked and a successful recharge hides the dialog.
    m_home->setConfig(SysconfigKeys::FormAutoClose::MemberMTDeposit, u"1"_s);
    open();
    auto* box = child<QCheckBox>(m_screen.get(), u"autoCloseCheckBox"_s);
    QVERIFY(box != nullptr);
    QVERIFY(box->isChecked());
    query(u"C1"_s);
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(prepaidRows(), 1);

    open();
    box = child<QCheckBox>(m_screen.get(), u"autoCloseCheckBox"_s);
    QVERIFY(box != nullptr);
    box->setChecked(false);
    CHILD(QPushButton, m_screen.get(), u"closePushButton"_s)->click();
    // Unchecking and closing saves false, which is found even when read with true as default.
    QVERIFY(!m_home->context().sysconfig().readBool(SysconfigKeys::FormAutoClose::MemberMTDeposit,
                                                    true));
}

void TestCountRechargeScreen::packageSurvivesClearAndLastPackageOnReopening()
{
    open();
    auto* box = child<QComboBox>(m_screen.get(), u"wayComboBox"_s);
    QVERIFY(box != nullptr);
    QCOMPARE(box->count(), 2);
    // The first package, 50 yuan for 1 count, is selected on open.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(text(u"timesLineEdit"_s), u"1"_s);

    chooseWay(u"充值650元赠送12次消费(年卡)"_s);
    query(u"C1"_s);
    CHILD(QPushButton, m_screen.get(), u"clearPushButton"_s)->click();
    // Clear keeps the chosen package and its 12 counts.
    QCOMPARE(box->currentText(), u"充值650元赠送12次消费(年卡)"_s);
    QCOMPARE(text(u"timesLineEdit"_s), u"12"_s);
    // Destroys the dialog before the packages change, so the next open reads them afresh.
    m_screen.reset();

    // Deleting down to one package keeps that one; the screen opens on it.
    RechargeWayService ways(m_home->db());
    const Result<QList<RechargeWay>> all = ways.list();
    QVERIFY(all && all->size() == 2);
    // The first remove succeeds; removing the last remaining package is refused.
    QVERIFY(ways.remove(all->at(0).id));
    QVERIFY(!ways.remove(all->at(1).id));
    // Reopening selects the single remaining 650 yuan package and fills its values.
    open();
    box = child<QComboBox>(m_screen.get(), u"wayComboBox"_s);
    QVERIFY(box != nullptr);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->currentText(), u"充值650元赠送12次消费(年卡)"_s);
    QCOMPARE(text(u"timesLineEdit"_s), u"12"_s);
    QCOMPARE(text(u"amountLineEdit"_s), u"650"_s);

    query(u"C1"_s);
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"rechargePushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"恭喜! 充值成功!"_s);
    // Recharging with it takes C1 from 3 to 3 + 12 = 15 counts.
    QCOMPARE(
        m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C1'"_s).toLongLong(),
        15);
}

QTEST_MAIN(TestCountRechargeScreen)
#include "tst_count_recharge_screen.moc"
