/*
 * Exercises the member lookup panel inside a dialog against a temporary installation whose
 * database holds one member, A001, seeded fresh for every test. Tests drive the panel through its
 * number field, its buttons and its public calls. They read the outcome from named child widgets,
 * the panel's signals, member() and the MessageBox record. init builds the installation before the
 * panel, since the panel is constructed on its context, and clears the record of shown boxes;
 * cleanup tears them down in the reverse order. Rows are changed directly with SQL through exec,
 * to show what the panel reads from the store and when.
 */
#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "gui/card/member_card.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/portrait_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

class TestMemberLookupPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterLooksUpTheTypedNumber_data();
    void enterLooksUpTheTypedNumber();
    void unknownMemberIsToldAndClears();
    void emptyNumberOnlyFocuses();
    void clearEmptiesTheMember();
    void enterDoesNotPressTheScreensButton();
    void autoReadOnlyWithAReader_data();
    void autoReadOnlyWithAReader();
    void readCardLoadsTheCardsMember();
    void reloadReadsTheStoreAfresh();
    void reloadOfAGoneMemberClearsQuietly();
    void portraitFollowsTheMember();

private:
    // Runs one statement on the installation's database with the values bound by position in
    // order, failing with the driver's error text if preparing or running it fails.
    void exec(const QString& sql, const QVariantList& values = {});
    // Clears the number field before typing, so each lookup starts from an empty field rather than
    // adding to the last number.
    void typeAndEnter(const QString& keys);
    QString text(const QString& name) { return m_panel->findChild<QLineEdit*>(name)->text(); }

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<QDialog> m_screen;
    // Owned by m_screen, whose layout holds it, so it is not deleted through this pointer.
    MemberLookupPanel* m_panel = nullptr;
};

void TestMemberLookupPanel::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, Levels, CName1, sex1, Balance, "
        "Budget1, Discount, ActivationDate1, Validity1, Description1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {u"A001"_s, u"储值/折扣/计次卡"_s, u"金卡"_s, u"张三"_s, u"男"_s, 6340, 7, u"0.85"_s,
         u"2014/01/31"_s, u"2015/01/31"_s, u"老顾客"_s});
    m_screen = std::make_unique<QDialog>();
    m_panel = new MemberLookupPanel(m_home->context(), m_screen.get());
    (new QVBoxLayout(m_screen.get()))->addWidget(m_panel);
    m_screen->show();
    // Waits until the dialog is really on screen, so key clicks and button presses reach live
    // widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // Forgets any boxes recorded during setup, so each test counts only its own.
    MessageBox::clearShown();
}

void TestMemberLookupPanel::cleanup()
{
    // The dialog, and the panel inside it, go before the installation whose context the panel was
    // built on.
    m_screen.reset();
    m_home.reset();
}

void TestMemberLookupPanel::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_home->db());
    QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestMemberLookupPanel::typeAndEnter(const QString& keys)
{
    QLineEdit* number = CHILD(QLineEdit, m_panel, u"numberLineEdit"_s);
    number->clear();
    QTest::keyClicks(number, keys);
    QTest::keyClick(number, Qt::Key_Return);
}

void TestMemberLookupPanel::enterLooksUpTheTypedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as stored") << u"A001"_s;
    // The typed text is upper-cased and stripped of spaces before the lookup, so both rows find
    // A001 and the field then shows 'A001'.
    QTest::newRow("lower case and spaces") << u" a0 01"_s;
}

void TestMemberLookupPanel::enterLooksUpTheTypedNumber()
{
    QFETCH(QString, typed);
    QSignalSpy loaded(m_panel, &MemberLookupPanel::memberLoaded);
    typeAndEnter(typed);
    QCOMPARE(text(u"numberLineEdit"_s), u"A001"_s);
    QCOMPARE(loaded.count(), 1);
    QVERIFY(m_panel->isLoaded());
    QCOMPARE(m_panel->member()->discount.toString(), u"0.85"_s);
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"A001"_s);
    QCOMPARE(text(u"nameLineEdit"_s), u"张三"_s);
    QCOMPARE(text(u"sexLineEdit"_s), u"男"_s);
    QCOMPARE(text(u"remarksLineEdit"_s), u"老顾客"_s);
    QCOMPARE(text(u"levelLineEdit"_s), u"金卡"_s);
    QCOMPARE(text(u"cardTypeLineEdit"_s), u"储值/折扣/计次卡"_s);
    // Balance is stored in hundredths, so the 6340 seeded in init shows as 63.4; counts comes from
    // Budget1.
    QCOMPARE(text(u"balanceLineEdit"_s), u"63.4"_s);
    QCOMPARE(text(u"countsLineEdit"_s), u"7"_s);
    QCOMPARE(CHILD(QDateEdit, m_panel, u"activationDateEdit"_s)->date(), QDate(2014, 1, 31));
    QCOMPARE(CHILD(QDateEdit, m_panel, u"validUntilDateEdit"_s)->date(), QDate(2015, 1, 31));
    QVERIFY(CHILD(QLineEdit, m_panel, u"balanceLineEdit"_s)->isReadOnly());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestMemberLookupPanel::unknownMemberIsToldAndClears()
{
    typeAndEnter(u"A001"_s);
    QVERIFY(m_panel->isLoaded());
    QSignalSpy cleared(m_panel, &MemberLookupPanel::memberCleared);
    QSignalSpy notFound(m_panel, &MemberLookupPanel::memberNotFound);
    // 'z9' is raised to 'Z9' before the lookup, and that form is what both the message and the
    // notFound signal carry.
    typeAndEnter(u"z9"_s);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Information);
    QCOMPARE(MessageBox::last().text, u"''Z9'' 会员不存在,请核查后再输入!"_s);
    QCOMPARE(MessageBox::last().timeoutMs, MessageBox::DefaultTimeoutMs);
    // A failed lookup also drops the member loaded before it, emitting memberCleared once as well
    // as memberNotFound.
    QVERIFY(!m_panel->isLoaded());
    QVERIFY(!m_panel->member().has_value());
    QCOMPARE(text(u"nameLineEdit"_s), QString());
    QCOMPARE(text(u"balanceLineEdit"_s), QString());
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(notFound.count(), 1);
    QCOMPARE(notFound.first().first().toString(), u"Z9"_s);
}

void TestMemberLookupPanel::emptyNumberOnlyFocuses()
{
    QSignalSpy loaded(m_panel, &MemberLookupPanel::memberLoaded);
    QSignalSpy cleared(m_panel, &MemberLookupPanel::memberCleared);
    // Neither the query button nor Return on an empty field looks anything up: no box and no
    // signal.
    CHILD(QPushButton, m_panel, u"queryPushButton"_s)->click();
    typeAndEnter(QString());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(cleared.count(), 0);
}

void TestMemberLookupPanel::clearEmptiesTheMember()
{
    typeAndEnter(u"A001"_s);
    QSignalSpy cleared(m_panel, &MemberLookupPanel::memberCleared);
    QPushButton* clear = CHILD(QPushButton, m_panel, u"clearPushButton"_s);
    // The '&C' gives the button an Alt+C mnemonic.
    QCOMPARE(clear->text(), u"清空信息 &C"_s);
    clear->click();
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!m_panel->isLoaded());
    for (const QString& name :
         {u"nameLineEdit"_s, u"sexLineEdit"_s, u"remarksLineEdit"_s, u"memberNumberLineEdit"_s,
          u"levelLineEdit"_s, u"cardTypeLineEdit"_s, u"balanceLineEdit"_s, u"countsLineEdit"_s}) {
        QVERIFY2(text(name).isEmpty(), qPrintable(name));
    }
    // The pickers show the installation's today.
    QCOMPARE(CHILD(QDateEdit, m_panel, u"activationDateEdit"_s)->date(), QDate(2014, 5, 12));
    QCOMPARE(CHILD(QDateEdit, m_panel, u"validUntilDateEdit"_s)->date(), QDate(2014, 5, 12));
    // The number stays, selected for the next one to type over.
    QLineEdit* number = CHILD(QLineEdit, m_panel, u"numberLineEdit"_s);
    QCOMPARE(number->selectedText(), u"A001"_s);
}

void TestMemberLookupPanel::enterDoesNotPressTheScreensButton()
{
    // In a QDialog, Return normally clicks the default button; the panel has to take Return for
    // itself, so that this button stays unpressed while the lookup still runs.
    auto* action = new QPushButton(u"会员销卡 (&X)"_s, m_screen.get());
    m_screen->layout()->addWidget(action);
    action->show();
    action->setDefault(true);
    QVERIFY(action->isVisible());
    QSignalSpy pressed(action, &QPushButton::clicked);
    typeAndEnter(u"A001"_s);
    QVERIFY(m_panel->isLoaded());
    QCOMPARE(pressed.count(), 0);
}

void TestMemberLookupPanel::autoReadOnlyWithAReader_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("reader") << true;
    QTest::newRow("no reader") << false;
}

void TestMemberLookupPanel::autoReadOnlyWithAReader()
{
    QFETCH(bool, reader);
    // The reader flag is set after the panel was built, so startAutoRead has to read it at call
    // time.
    m_home->context().flags.IsICCard = reader;
    QVERIFY(!m_panel->isAutoReadPending());
    m_panel->startAutoRead();
    QCOMPARE(m_panel->isAutoReadPending(), reader);
    QCOMPARE(m_panel->hasCardReader(), reader);
    if (!reader) {
        // Without a reader the button opens nothing.
        CHILD(QPushButton, m_panel, u"readCardPushButton"_s)->click();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!m_panel->isLoaded());
    }
}

void TestMemberLookupPanel::readCardLoadsTheCardsMember()
{
    AppContext& context = m_home->context();
    context.flags.IsICCard = true;
    context.flags.CardUID = 4;
    context.SDID = context.database().installationTag();
    auto reader =
        std::make_shared<SimulatedCardReader>(SimulatedCardFile::pathIn(context.installation()));
    QVERIFY(reader->open());
    context.setCardReader(reader);
    SimulatedCardFile file(SimulatedCardFile::pathIn(context.installation()));
    QVERIFY(file.load());
    // The simulated card now holds the bytes 01 02 03 04; claimMemberCard is expected to report
    // them as 16909060, which is 0x01020304 in decimal.
    file.put(QByteArray::fromHex("01020304"));
    QVERIFY(file.save());

    // Closes a dialog that would otherwise wait for ever, and says so.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&stuck] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            stuck = true;
            modal->close();
        }
    });
    guard.start(15000);
    const std::optional<QString> claimed = claimMemberCard(m_screen.get(), context);
    QCOMPARE(claimed, std::optional<QString>(u"16909060"_s));
    // The claimed number is stored as a member so that the button's read can find it; a Balance of
    // 100 hundredths shows as '1'.
    exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance) VALUES (?, '李四', 100)"_s,
         {*claimed});

    QSignalSpy loaded(m_panel, &MemberLookupPanel::memberLoaded);
    // Restarted so that the button's own card read gets a fresh fifteen seconds.
    guard.start(15000);
    CHILD(QPushButton, m_panel, u"readCardPushButton"_s)->click();
    // stuck stays false only if the read finished without the guard having to close a dialog.
    QVERIFY(!stuck);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(text(u"numberLineEdit"_s), u"16909060"_s);
    QCOMPARE(text(u"nameLineEdit"_s), u"李四"_s);
    QCOMPARE(text(u"balanceLineEdit"_s), u"1"_s);
}

void TestMemberLookupPanel::reloadReadsTheStoreAfresh()
{
    typeAndEnter(u"A001"_s);
    // Another number typed but not looked up: reload keeps to the loaded one.
    QTest::keyClicks(CHILD(QLineEdit, m_panel, u"numberLineEdit"_s), u"X"_s);
    // Takes the balance from 6340 to 3000 hundredths, shown as '30', and counts to 2, without the
    // panel being told.
    exec(
        u"UPDATE CustomerInfo SET Balance = Balance - 3340, Budget1 = 2 WHERE CardsName1 = 'A001'"_s);
    // The panel shows the old balance until reload is called.
    QCOMPARE(text(u"balanceLineEdit"_s), u"63.4"_s);
    QSignalSpy loaded(m_panel, &MemberLookupPanel::memberLoaded);
    m_panel->reload();
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(text(u"balanceLineEdit"_s), u"30"_s);
    QCOMPARE(text(u"countsLineEdit"_s), u"2"_s);
    QCOMPARE(m_panel->member()->balance, Decimal::fromInt(30));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestMemberLookupPanel::reloadOfAGoneMemberClearsQuietly()
{
    typeAndEnter(u"A001"_s);
    exec(u"DELETE FROM CustomerInfo WHERE CardsName1 = 'A001'"_s);
    QSignalSpy cleared(m_panel, &MemberLookupPanel::memberCleared);
    QSignalSpy notFound(m_panel, &MemberLookupPanel::memberNotFound);
    m_panel->reload();
    QVERIFY(!m_panel->isLoaded());
    QCOMPARE(cleared.count(), 1);
    // Unlike a failed Enter lookup, a reload that finds nothing clears quietly, with no
    // memberNotFound and no message box.
    QCOMPARE(notFound.count(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestMemberLookupPanel::portraitFollowsTheMember()
{
    PortraitBox* portrait = CHILD(PortraitBox, m_panel, u"portraitLabel"_s);
    // The portrait stays hidden until setPortraitShown(true), even though the panel is on screen.
    QVERIFY(!portrait->isVisible());
    m_panel->setPortraitShown(true);
    QVERIFY(portrait->isVisible());
    QImage image(QSize(30, 40), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray photo;
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPG"));
    // The photo is stored as JPEG bytes in A001's MPhoto column; B002 gets no photo at all.
    exec(u"UPDATE CustomerInfo SET MPhoto = ? WHERE CardsName1 = 'A001'"_s, {photo});
    exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('B002')"_s);

    typeAndEnter(u"A001"_s);
    QVERIFY(portrait->hasPhoto());
    typeAndEnter(u"B002"_s);
    QVERIFY(m_panel->isLoaded());
    // Loading a member without a photo must drop the previous member's photo instead of still
    // showing it.
    QVERIFY(!portrait->hasPhoto());
    typeAndEnter(u"A001"_s);
    CHILD(QPushButton, m_panel, u"clearPushButton"_s)->click();
    // The clear button drops the photo as well.
    QVERIFY(!portrait->hasPhoto());
}

QTEST_MAIN(TestMemberLookupPanel)
#include "tst_member_lookup_panel.moc"
