/*
 * Exercises SystemUserService against a fresh TempInstallation built in each test, which starts
 * with the admin account alone, so user counts begin at one. The tests cover listing operators,
 * the ordered checks before adding, storing the encrypted password, saving group and display name,
 * clearing passwords, deleting, and reading and writing group rights. Write failures are forced
 * with breakOn, and mend lifts them, so later steps of the same test run normally. Outcomes are
 * read straight from AdminInfo and UserRights with scalar queries rather than through the service,
 * so the assertions do not rest on the service's own reads.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/login_check.h"
#include "core/shell/menu_tree.h"
#include "core/shell/password_cipher.h"
#include "core/shell/system_user_service.h"
#include "core/store/installation.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

using Field = SystemUserService::Field;

namespace {

// Text that every operation is expected to return when the operator's rights lack the
// user-management entry; everyOperationNeedsTheRight compares it verbatim.
const QString NoRight = u"当前用户无此权限!"_s;

// Runs raw SQL to set up a state the service itself would not produce, such as missing rights
// rows; QVERIFY2 prints the driver's error text if the statement fails.
void exec(TempInstallation& home, const QString& sql)
{
    QSqlQuery query(home.db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

// A statement on the table fails from now on, as a full disk would.
void breakOn(TempInstallation& home, const QString& event, const QString& table)
{
    // The failure is registered under the name Broken, which mend passes back to lift it; event is
    // the statement kind, INSERT, UPDATE or DELETE.
    QVERIFY(injectFailure(home.db(), u"Broken"_s, event, table));
}

// Lifts the failure planted by breakOn on this table, so the next step of the same test starts
// with working writes.
void mend(TempInstallation& home, const QString& table)
{
    QVERIFY(removeFailure(home.db(), u"Broken"_s, table));
}

// The defaults give a cashier-group user with matching two-character passwords, which passes every
// check in addChecks, so add succeeds unless the name is already taken.
NewSystemUser newUser(const QString& name, const QString& password = u"12"_s,
                      const QString& again = u"12"_s)
{
    return {name, u"收银员"_s, u"小王"_s, password, again};
}

// Counts every row of AdminInfo; a fresh installation yields one, the admin account.
int userCount(TempInstallation& home)
{
    return home.scalar(u"SELECT COUNT(*) FROM AdminInfo"_s).toInt();
}

// Returns the PW column as a QVariant rather than a string, so a NULL can be told apart from a
// stored empty value.
QVariant passwordOf(TempInstallation& home, const QString& user)
{
    return home.scalar(u"SELECT PW FROM AdminInfo WHERE UserName = ?"_s, {user});
}

// Rights are compared as the text "1" or "0", as the updateRights tests expect them stored.
QString rightOf(TempInstallation& home, const QString& group, const QString& caption)
{
    return home
        .scalar(u"SELECT Rights FROM UserRights WHERE UserGroups = ? AND MenuCaptions = ?"_s,
                {group, caption})
        .toString();
}

}  // namespace

// Each slot builds its own TempInstallation, so the slots share no state and their order does not
// matter.
class TestSystemUserService : public QObject {
    Q_OBJECT

private slots:
    // After one add the list holds two accounts: the shipped admin first with the super user
    // group, then the new user with the group it was given.
    void listHasNoPasswords()
    {
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        QVERIFY(service.add(newUser(u"wang"_s)).ok());
        const Result<QList<OperatorAccount>> users = service.users();
        QVERIFY(users.ok());
        QCOMPARE(users->size(), 2);
        QCOMPARE(users->at(0).UserName, u"admin"_s);
        QCOMPARE(users->at(0).DeptName, u"超级用户"_s);
        QCOMPARE(users->at(0).EmployeeName, u"岚拓"_s);
        QCOMPARE(users->at(1).UserName, u"wang"_s);
        QCOMPARE(users->at(1).DeptName, u"收银员"_s);
    }

    // The checks of "添加用户 (&A)" in their order; none writes.
    void addChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Field>("focus");

        // An empty expected message means the refusal carries no text and only moves focus to the
        // named field.
        QTest::newRow("no name") << u""_s << u"收银员"_s << u"王"_s << u"12"_s << u"12"_s << u""_s
                                 << Field::UserName;
        // A one-character name is refused on the name field, even though the display name is empty
        // and the passwords differ, so the name length is checked before everything else.
        QTest::newRow("one character, before the other checks")
            << u"a"_s << u"收银员"_s << u""_s << u"12"_s << u"13"_s << u""_s << Field::UserName;
        QTest::newRow("no password")
            << u"ab"_s << u"收银员"_s << u"王"_s << u""_s << u"12"_s << u""_s << Field::Password;
        QTest::newRow("no second password") << u"ab"_s << u"收银员"_s << u"王"_s << u"12"_s << u""_s
                                            << u""_s << Field::PasswordAgain;
        // The display name is checked once both password fields are filled but before they are
        // compared: these passwords differ, yet focus goes to EmployeeName.
        QTest::newRow("no display name") << u"ab"_s << u"收银员"_s << u""_s << u"12"_s << u"13"_s
                                         << u""_s << Field::EmployeeName;
        QTest::newRow("passwords differ")
            << u"ab"_s << u"收银员"_s << u"王"_s << u"12"_s << u"13"_s
            << u"两次密码输入不相同, 请重新输入!"_s << Field::RetypePasswords;
        // A taken name is found only after every field check passes; admin exists in each fresh
        // installation.
        QTest::newRow("name taken")
            << u"admin"_s << u"收银员"_s << u"王"_s << u"12"_s << u"12"_s
            << u"该用户已经存在, 请核查后再操作!"_s << Field::RetypeUserAndPasswords;
        // With every other field valid, choosing the super user group is still refused, so new
        // users can never be placed in it.
        QTest::newRow("super user group not offered")
            << u"ab"_s << u"超级用户"_s << u"王"_s << u"12"_s << u"12"_s
            << u"对不起, 请选择用户组!"_s << Field::Group;
    }

    // Each row is run twice: checkNew must refuse with the message, the focus and the 5000
    // timeout, and add must refuse with the same message, so add repeats the checks; a count still
    // at one shows nothing was written.
    void addChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, display);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(Field, focus);
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        const NewSystemUser user{name, group, display, password, again};
        const Result<> checked = service.checkNew(user);
        QVERIFY(checked.isRefused());
        QCOMPARE(checked.refusal().message, message);
        QCOMPARE(checked.refusal().focusAs<Field>(), focus);
        QCOMPARE(checked.refusal().timeoutMs, 5000);
        const Result<QString> added = service.add(user);
        QVERIFY(added.isRefused());
        QCOMPARE(added.refusal().message, message);
        QCOMPARE(userCount(home), 1);
    }

    void addStoresTheCipher()
    {
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        const NewSystemUser user{u"wang"_s, u"运营组"_s, u"小王"_s, u"secret"_s, u"secret"_s};
        QVERIFY(service.checkNew(user).ok());
        const Result<QString> added = service.add(user);
        QVERIFY(added.ok());
        QCOMPARE(*added, u"用户添加成功."_s);
        // The PW column must equal EncryptString of the typed password, so the table holds the
        // cipher text, not the plain text.
        QCOMPARE(passwordOf(home, u"wang"_s).toString(), EncryptString(u"secret"_s).value());
        QCOMPARE(home.scalar(u"SELECT DeptName || '/' || EmployeeName FROM AdminInfo "
                             "WHERE UserName = 'wang'"_s)
                     .toString(),
                 u"运营组/小王"_s);
        // The new user logs in with it (once admin's first run is over).
        QVERIFY(LoginService(home.db()).setFirstRunPassword(u"pw"_s).ok());
        // LoginCheck reads the same AdminInfo row, so a successful submit shows the stored cipher
        // is the form login compares against.
        LoginCheck login(home.db());
        QVERIFY(login.submit(u"wang"_s, u"secret"_s).ok());
    }

    // A failing statement is reported, never taken for success, and the
    // stored rows stay as they were.
    void failuresAreReported()
    {
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        QVERIFY(service.add(newUser(u"wang"_s)).ok());
        // Kept to show later that the failed UPDATEs left the cipher unchanged.
        const QVariant password = passwordOf(home, u"wang"_s);

        breakOn(home, u"INSERT"_s, u"AdminInfo"_s);
        const Result<QString> added = service.add(newUser(u"li"_s));
        // A failed statement is an error, a different outcome from a refusal by a check;
        // startsWith lets detail follow the fixed prefix.
        QVERIFY(added.isError());
        QVERIFY2(added.refusal().message.startsWith(u"对不起, 用户添加失败!"_s),
                 qPrintable(added.refusal().message));
        // Still two rows, admin and wang: the failed insert of li left nothing.
        QCOMPARE(userCount(home), 2);
        mend(home, u"AdminInfo"_s);

        // With UPDATE broken, save and clearPassword are both expected to fail, and neither the
        // password nor the display name may change.
        breakOn(home, u"UPDATE"_s, u"AdminInfo"_s);
        const Result<QString> saved = service.save(u"wang"_s, u"管理员"_s, u"老王"_s);
        QVERIFY(saved.isError());
        QVERIFY(saved.refusal().message.startsWith(u"对不起, 用户信息保存失败!"_s));
        const Result<QString> cleared = service.clearPassword(u"wang"_s);
        QVERIFY(cleared.isError());
        QVERIFY(cleared.refusal().message.startsWith(u"对不起, 用户密码清除失败!"_s));
        QCOMPARE(passwordOf(home, u"wang"_s), password);
        QCOMPARE(
            home.scalar(u"SELECT EmployeeName FROM AdminInfo WHERE UserName = 'wang'"_s).toString(),
            u"小王"_s);
        mend(home, u"AdminInfo"_s);

        // A broken DELETE must leave the count at two.
        breakOn(home, u"DELETE"_s, u"AdminInfo"_s);
        const Result<> removed = service.remove(u"wang"_s);
        QVERIFY(removed.isError());
        QVERIFY(removed.refusal().message.startsWith(u"对不起, 用户删除失败!"_s));
        QCOMPARE(userCount(home), 2);
        mend(home, u"AdminInfo"_s);

        // A user another till has deleted meanwhile is a failure as well.
        for (const auto& result :
             {service.save(u"gone"_s, u"管理员"_s, u"某"_s), service.clearPassword(u"gone"_s)}) {
            // A name with no row must yield an error rather than a success from a statement that
            // touched zero rows.
            QVERIFY(result.isError());
        }
        QVERIFY(service.remove(u"gone"_s).isError());
    }

    void saveChangesGroupAndName()
    {
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        QVERIFY(service.add(newUser(u"wang"_s)).ok());
        // An empty display name is refused with no message and focus on EmployeeName, before
        // anything is written.
        const Result<QString> empty = service.save(u"wang"_s, u"管理员"_s, QString());
        QVERIFY(empty.isRefused());
        QVERIFY(empty.refusal().message.isEmpty());
        QCOMPARE(empty.refusal().focusAs<Field>(), Field::EmployeeName);

        const Result<QString> saved = service.save(u"wang"_s, u"管理员"_s, u"老王"_s);
        QVERIFY(saved.ok());
        QCOMPARE(*saved, u"保存成功."_s);
        QCOMPARE(home.scalar(u"SELECT DeptName || '/' || EmployeeName FROM AdminInfo "
                             "WHERE UserName = 'wang'"_s)
                     .toString(),
                 u"管理员/老王"_s);

        // A super user keeps the group; nobody else is made one.
        QVERIFY(service.save(u"admin"_s, u"超级用户"_s, u"店主"_s).ok());
        // admin may not leave the super user group...
        QVERIFY(service.save(u"admin"_s, u"收银员"_s, u"店主"_s).isRefused());
        // ...and wang may not join it; the query below confirms admin's group was kept.
        QVERIFY(service.save(u"wang"_s, u"超级用户"_s, u"老王"_s).isRefused());
        QCOMPARE(
            home.scalar(u"SELECT DeptName FROM AdminInfo WHERE UserName = 'admin'"_s).toString(),
            u"超级用户"_s);
    }

    void adminIsNeverDeletedNorCleared()
    {
        TempInstallation home;
        // Finishes admin's first run with a known password, so the check below can show that the
        // refused clear left that cipher in place.
        QVERIFY(LoginService(home.db()).setFirstRunPassword(u"pw"_s).ok());
        SystemUserService service(home.db(), OperatorRights::all());
        const Result<> check = service.checkRemove(u"admin"_s);
        QVERIFY(check.isRefused());
        QCOMPARE(check.refusal().message, u"对不起, 超级用户不允许删除!"_s);
        QCOMPARE(check.refusal().timeoutMs, 5000);
        QCOMPARE(service.remove(u"admin"_s).refusal().message, u"对不起, 超级用户不允许删除!"_s);
        // clearPassword refuses admin with a message of its own, distinct from the delete refusal.
        const Result<QString> cleared = service.clearPassword(u"admin"_s);
        QVERIFY(cleared.isRefused());
        QCOMPARE(cleared.refusal().message, u"对不起! 超级用户 admin 不允许清除密码."_s);
        QCOMPARE(userCount(home), 1);
        QCOMPARE(passwordOf(home, u"admin"_s).toString(), EncryptString(u"pw"_s).value());

        // An ordinary user passes checkRemove and is deleted, bringing the count back to one.
        QVERIFY(service.add(newUser(u"wang"_s)).ok());
        QVERIFY(service.checkRemove(u"wang"_s).ok());
        QVERIFY(service.remove(u"wang"_s).ok());
        QCOMPARE(userCount(home), 1);
    }

    // A cleared password is the empty cipher text: that user logs in with
    // the field empty; anybody else is still asked for a password.
    void clearedPasswordLogsInEmpty()
    {
        TempInstallation home;
        // As in addStoresTheCipher, admin's first run is completed before LoginCheck is used for
        // other users.
        QVERIFY(LoginService(home.db()).setFirstRunPassword(u"pw"_s).ok());
        SystemUserService service(home.db(), OperatorRights::all());
        QVERIFY(service.add(newUser(u"wang"_s)).ok());
        QVERIFY(service.add(newUser(u"li"_s)).ok());
        const Result<QString> cleared = service.clearPassword(u"wang"_s);
        QVERIFY(cleared.ok());
        QCOMPARE(*cleared, u"用户密码清除成功."_s);
        const QVariant stored = passwordOf(home, u"wang"_s);
        // The cleared value is not NULL but EncryptString of the empty string, so login compares
        // ciphers as it does for any other password.
        QVERIFY(!stored.isNull());
        QCOMPARE(stored.toString(), EncryptString(u""_s).value());

        LoginCheck login(home.db());
        // Users whose password was not cleared get the prompt for a password with focus on the
        // second field, and the test expects these refusals not to count as attempts.
        for (const QString& user : {u"li"_s, u"admin"_s}) {
            const auto refused = login.submit(user, QString());
            QCOMPARE(refused.refusal().message, u"对不起, 请先输入登录密码..."_s);
            QCOMPARE(refused.refusal().focusAs<LoginCheck::Field>(), LoginCheck::Field::Second);
        }
        QCOMPARE(login.attempts(), 0);
        // Once cleared, wang's old password is refused.
        QVERIFY(login.submit(u"wang"_s, u"12"_s).isRefused());
        const auto in = login.submit(u"wang"_s, QString());
        QVERIFY(in.ok());
        QCOMPARE(in->session.LoginUser, u"wang"_s);
        QCOMPARE(in->session.DeptName, u"收银员"_s);
        QCOMPARE(in->session.EmployeeName, u"小王"_s);
    }

    // "更新权限(&S)" writes every entry, inserting what has no row yet.
    void updateRightsWritesEveryEntry()
    {
        TempInstallation home;
        const QString cashier = u"收银员"_s;
        // Deletes two cashier rows first, so updateRights must insert rows and not only update
        // them.
        exec(home,
             u"DELETE FROM UserRights WHERE UserGroups = '收银员' AND MenuCaptions IN "
             "('会员发卡', '会员存款')"_s);
        SystemUserService service(home.db(), OperatorRights::all());
        // Captions come from the shipped Menu file parsed by MenuTree, so the test covers every
        // menu entry.
        const QStringList captions =
            MenuTree::fromText(QString::fromUtf8(Installation::shippedFile(u"Menu"_s)))
                .entryCaptions();
        QList<MenuRight> rights;
        for (const QString& caption : captions) {
            // Every caption is granted except two: one had its row deleted above and one did not,
            // so both the insert path and the update path must write a 0; the other deleted
            // caption is inserted as 1.
            rights.append({caption, caption != u"会员存款"_s && caption != u"会员管理"_s});
        }
        QVERIFY(service.updateRights(cashier, rights).ok());
        // Exactly one row per caption afterwards, so rows are neither duplicated nor left out.
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM UserRights WHERE UserGroups = '收银员'"_s).toInt(),
            captions.size());
        QCOMPARE(rightOf(home, cashier, u"会员发卡"_s), u"1"_s);
        QCOMPARE(rightOf(home, cashier, u"会员存款"_s), u"0"_s);
        QCOMPARE(rightOf(home, cashier, u"会员管理"_s), u"0"_s);
        QCOMPARE(rightOf(home, cashier, u"会员提现"_s), u"1"_s);
        // Other groups are untouched.
        QCOMPARE(rightOf(home, u"运营组"_s, u"会员存款"_s), u"1"_s);

        // rightsOf reads back one entry per caption.
        const Result<QList<MenuRight>> read = service.rightsOf(cashier);
        QVERIFY(read.ok());
        QCOMPARE(read->size(), captions.size());
    }

    // All or nothing: one failing row, an update or an insert, leaves every
    // right as it was.
    void updateRightsIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("an update fails") << u"UPDATE"_s;
        QTest::newRow("an insert fails") << u"INSERT"_s;
    }

    void updateRightsIsAllOrNothing()
    {
        QFETCH(QString, event);
        TempInstallation home;
        // Deletes one cashier row so that the list written below needs one insert among its
        // updates.
        exec(home,
             u"DELETE FROM UserRights WHERE UserGroups = '收银员' AND "
             "MenuCaptions = '会员提现'"_s);
        // The last argument limits the failure to the two captions named: with UPDATE broken, the
        // existing one of them fails; with INSERT broken, the deleted one fails when it is
        // inserted.
        QVERIFY(injectFailure(home.db(), u"Broken"_s, event, u"UserRights"_s,
                              u"NEW.MenuCaptions IN ('会员存款', '会员提现')"_s));
        SystemUserService service(home.db(), OperatorRights::all());
        const Result<> updated = service.updateRights(u"收银员"_s, {{u"会员发卡"_s, false},
                                                                    {u"会员存款"_s, false},
                                                                    {u"会员提现"_s, false},
                                                                    {u"会员换卡"_s, false}});
        QVERIFY(updated.isError());
        QVERIFY2(updated.refusal().message.startsWith(u"对不起, 权限更新失败!"_s),
                 qPrintable(updated.refusal().message));
        // Captions written before and after the failing one still read 1, so the earlier writes
        // were rolled back, not just the later ones skipped.
        for (const QString& caption : {u"会员发卡"_s, u"会员存款"_s, u"会员换卡"_s}) {
            QCOMPARE(rightOf(home, u"收银员"_s, caption), u"1"_s);
        }
        // The deleted row stays absent: the failed insert left nothing behind.
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM UserRights WHERE UserGroups = '收银员' AND "
                             "MenuCaptions = '会员提现'"_s)
                     .toInt(),
                 0);
    }

    void updateRightsOnlyForOfferedGroups()
    {
        TempInstallation home;
        SystemUserService service(home.db(), OperatorRights::all());
        // The super user group is not among the offered groups, so updateRights refuses it and
        // writes no row for it.
        QVERIFY(service.updateRights(u"超级用户"_s, {{u"会员发卡"_s, false}}).isRefused());
        QCOMPARE(
            home.scalar(u"SELECT COUNT(*) FROM UserRights WHERE UserGroups = '超级用户'"_s).toInt(),
            0);
    }

    // Without the right of "系统用户管理" nothing is done at all.
    void everyOperationNeedsTheRight()
    {
        TempInstallation home;
        // Withdraws user management from the cashier group before its rights are loaded below.
        exec(home,
             u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
             "MenuCaptions = '系统用户管理'"_s);
        {
            // A fully privileged service adds wang, so the save, remove and clearPassword calls
            // below have a real target.
            SystemUserService admin(home.db(), OperatorRights::all());
            QVERIFY(admin.add(newUser(u"wang"_s)).ok());
        }
        // OperatorRights::load reads the cashier group's rights from UserRights, so the withdrawn
        // entry is in effect.
        const Result<OperatorRights> rights = OperatorRights::load(home.db(), u"收银员"_s);
        QVERIFY(rights.ok());
        SystemUserService service(home.db(), *rights);
        // Read-only calls and pre-checks are included too, so each must be refused on the missing
        // right before any query runs.
        const QList<Refusal> refusals{
            service.users().refusal(),
            service.checkNew(newUser(u"li"_s)).refusal(),
            service.add(newUser(u"li"_s)).refusal(),
            service.save(u"wang"_s, u"管理员"_s, u"老王"_s).refusal(),
            service.checkRemove(u"wang"_s).refusal(),
            service.remove(u"wang"_s).refusal(),
            service.clearPassword(u"wang"_s).refusal(),
            service.rightsOf(u"收银员"_s).refusal(),
            service.updateRights(u"收银员"_s, {{u"系统用户管理"_s, true}}).refusal(),
        };
        for (const Refusal& refusal : refusals) {
            QCOMPARE(refusal.message, NoRight);
            QCOMPARE(refusal.timeoutMs, 5000);
        }
        // Nothing changed: still two users, wang's display name as added, and the right still
        // withdrawn.
        QCOMPARE(userCount(home), 2);
        QCOMPARE(
            home.scalar(u"SELECT EmployeeName FROM AdminInfo WHERE UserName = 'wang'"_s).toString(),
            u"小王"_s);
        QCOMPARE(rightOf(home, u"收银员"_s, u"系统用户管理"_s), u"0"_s);
    }
};

// Builds a main with a QCoreApplication and no GUI, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestSystemUserService)
#include "tst_system_user_service.moc"
