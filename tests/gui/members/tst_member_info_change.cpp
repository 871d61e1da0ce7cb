/*
 * Drives MemberInfoChangeScreen the way the operator does: a number typed and confirmed with
 * Return looks up a member, fields are edited, and save asks a question whose answer is queued
 * through MessageBox. init builds a fresh installation with two levels and two members, then shows
 * a new screen. A1 has stored dates, a phone and a JPEG portrait; B2 has those columns NULL. After
 * each save the tests read CustomerInfo columns and count MembershipInfoSetList rows, one per
 * saved change. cleanup destroys the screen before the installation whose context built it.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/sysconfig_keys.h"
#include "gui/members/member_info_change.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Encodes an 8 by 8 single-colour image as JPEG, so the portrait column holds real image data.
QByteArray jpeg(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

}  // namespace

// The information change driven as the operator does: query, edit, save;
// the dates the screen only shows go back as they were stored.
class TestMemberInfoChange : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempInstallation>();
        QVERIFY(m_home->isValid());
        // This login user is what a save writes into Operator1, as emptyDatesStayEmpty checks.
        m_home->context().session.LoginUser = u"clerk"_s;
        // Auto-close is turned off, so the screen stays open after a save and can be inspected
        // afterwards.
        m_home->setConfig(SysconfigKeys::FormAutoClose::membersSET, u"0"_s);
        QSqlQuery insert(m_home->db());
        QVERIFY(
            insert.exec(u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
                        "('L1', '普通', '0.95'), ('L2', '金卡', '0.8')"_s));
        // A1 stores its dates as yyyy/MM/dd text; B2 leaves them NULL, which tests how dates the
        // screen only shows are saved back.
        insert.prepare(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, sex1, Levels, Discount, CardsType1, "
            "ActivationDate1, Validity1, Birthday1, TEL1, MPhoto) VALUES "
            "('A1', '甲', '男', '普通', '0.95', '计次卡', '2013/01/02', '2015/06/30', "
            "'1980/03/04', '111', ?), "
            "('B2', '乙', '女', '金卡', '0.8', '储值/折扣卡', NULL, NULL, NULL, NULL, NULL)"_s);
        // Binds the JPEG to the single placeholder, which belongs to A1's row.
        insert.addBindValue(jpeg(Qt::red));
        QVERIFY(insert.exec());
        m_screen = std::make_unique<MemberInfoChangeScreen>(m_home->context());
        m_screen->show();
        // Boxes raised while the screen was built are forgotten, so each test sees only its own.
        MessageBox::clearShown();
    }
    void cleanup()
    {
        // The screen goes first because it was built from the installation's context.
        m_screen.reset();
        m_home.reset();
    }

    void saveWithoutMember()
    {
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Plain);
        QCOMPARE(MessageBox::last().text, u"对不起, 未查询到会员信息, 请核查"_s);
        // The refusal writes no history row.
        QCOMPARE(history(), 0);
    }

    // No stored dates: the pickers show today, the store keeps none.
    void emptyDatesStayEmpty()
    {
        // The lookup accepts lower case b2. With no stored validity, the picker falls back to
        // today, 2014-05-12.
        query(u"b2"_s);
        QCOMPARE(CHILD(QDateEdit, m_screen.get(), u"cardValidUntilDateEdit"_s)->date(),
                 QDate(2014, 5, 12));
        CHILD(QLineEdit, m_screen.get(), u"customerNameLineEdit"_s)->setText(u"乙二"_s);
        MessageBox::setNextAnswer(true);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(MessageBox::last().text, u" 恭喜您! 会员信息修改成功!"_s);
        QCOMPARE(column(u"CName1"_s, u"B2"_s).toString(), u"乙二"_s);
        // The pickers showed a date, yet Validity1 and ActivationDate1 stay empty because nothing
        // was stored before.
        QVERIFY(column(u"Validity1"_s, u"B2"_s).toString().isEmpty());
        QVERIFY(column(u"ActivationDate1"_s, u"B2"_s).toString().isEmpty());
        QCOMPARE(column(u"Operator1"_s, u"B2"_s).toString(), u"clerk"_s);
        // The successful save wrote exactly one history row.
        QCOMPARE(history(), 1);
        // Cleared afterwards (the auto-close box is off).
        QVERIFY(CHILD(QLineEdit, m_screen.get(), u"cardNumberLineEdit"_s)->text().isEmpty());
    }

    void levelBringsItsDiscount()
    {
        query(u"A1"_s);
        QCOMPARE(CHILD(QLineEdit, m_screen.get(), u"discountLineEdit"_s)->text(), u"0.95"_s);
        auto* level = CHILD(QComboBox, m_screen.get(), u"levelComboBox"_s);
        // Selecting the level fills the discount field from that level's row, 0.95 to 0.8.
        level->setCurrentIndex(level->findText(u"金卡"_s));
        QCOMPARE(CHILD(QLineEdit, m_screen.get(), u"discountLineEdit"_s)->text(), u"0.8"_s);
        MessageBox::setNextAnswer(true);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(column(u"Levels"_s, u"A1"_s).toString(), u"金卡"_s);
        QCOMPARE(column(u"Discount"_s, u"A1"_s).toString(), u"0.8"_s);
        // Dates and the portrait were not edited, and they come back exactly as stored.
        QCOMPARE(column(u"Validity1"_s, u"A1"_s).toString(), u"2015/06/30"_s);
        QCOMPARE(column(u"Birthday1"_s, u"A1"_s).toString(), u"1980/03/04"_s);
        QVERIFY(!column(u"MPhoto"_s, u"A1"_s).isNull());
    }

    void answeredNoWritesNothing()
    {
        query(u"A1"_s);
        CHILD(QLineEdit, m_screen.get(), u"customerNameLineEdit"_s)->setText(u"新"_s);
        MessageBox::setNextAnswer(false);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
        QCOMPARE(MessageBox::last().text, u"您正在修改会员 A1 的信息，是否继续?"_s);
        QCOMPARE(column(u"CName1"_s, u"A1"_s).toString(), u"甲"_s);
        QCOMPARE(history(), 0);
    }

    // Member B after member A shows none of A's values.
    void nextMemberReplacesEverything()
    {
        // A1 fills every field first, so B2's empty phone, today's birthday and its own sex show
        // that each field is reset.
        query(u"A1"_s);
        query(u"B2"_s);
        QCOMPARE(CHILD(QLineEdit, m_screen.get(), u"phoneLineEdit"_s)->text(), QString());
        QCOMPARE(CHILD(QDateEdit, m_screen.get(), u"birthdayDateEdit"_s)->date(),
                 QDate(2014, 5, 12));
        QCOMPARE(CHILD(QComboBox, m_screen.get(), u"sexComboBox"_s)->currentText(), u"女"_s);
        MessageBox::setNextAnswer(true);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        // B2's portrait stays NULL, but Birthday1 receives the shown 2014/05/12, unlike the two
        // dates checked in emptyDatesStayEmpty.
        QVERIFY(column(u"MPhoto"_s, u"B2"_s).isNull());
        QCOMPARE(column(u"Birthday1"_s, u"B2"_s).toString(), u"2014/05/12"_s);
    }

    void clearedPortraitIsRemoved()
    {
        query(u"A1"_s);
        // Clearing the picture and saving removes the stored portrait.
        CHILD(QAction, m_screen.get(), u"clearPictureAction"_s)->trigger();
        MessageBox::setNextAnswer(true);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(MessageBox::last().text, u" 恭喜您! 会员信息修改成功!"_s);
        QVERIFY(column(u"MPhoto"_s, u"A1"_s).isNull());
    }

    // The history insert failing keeps the member as it was.
    void failedHistoryWritesNothing()
    {
        // This trigger aborts every insert into the history table. The test then requires the name
        // change to be absent as well.
        QVERIFY(QSqlQuery(m_home->db())
                    .exec(u"CREATE TRIGGER stop BEFORE INSERT ON MembershipInfoSetList "
                          "BEGIN SELECT RAISE(ABORT, 'stop'); END"_s));
        query(u"A1"_s);
        CHILD(QLineEdit, m_screen.get(), u"customerNameLineEdit"_s)->setText(u"新"_s);
        MessageBox::setNextAnswer(true);
        CHILD(QPushButton, m_screen.get(), u"savePushButton"_s)->click();
        QCOMPARE(MessageBox::last().text, u"对不起, 会员信息变更记录写入失败, 本次修改未保存!"_s);
        QCOMPARE(column(u"CName1"_s, u"A1"_s).toString(), u"甲"_s);
        QVERIFY(!MessageBox::shownTexts().contains(u" 恭喜您! 会员信息修改成功!"_s));
    }

private:
    // Focuses the number field, types the number and presses Return, the same lookup path the
    // operator uses.
    void query(const QString& number)
    {
        auto* edit = CHILD(QLineEdit, m_screen.get(), u"numberLineEdit"_s);
        edit->setFocus();
        edit->setText(number);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The column name is spliced into the SQL and the number is bound. The raw QVariant is
    // returned so callers can tell NULL from an empty string.
    QVariant column(const QString& name, const QString& number)
    {
        return m_home->scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(name),
                              {number});
    }
    qint64 history()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM MembershipInfoSetList"_s).toLongLong();
    }

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<MemberInfoChangeScreen> m_screen;
};

QTEST_MAIN(TestMemberInfoChange)
#include "tst_member_info_change.moc"
