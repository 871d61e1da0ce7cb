/*
 * Tests init --demo and DemoInstallation. initTestCase makes one demonstration installation in a
 * temporary folder and keeps that run in m_made for the tests that follow. Those tests read its
 * database and Sysconfig.ini, its simulated card file, and the card and member commands. Refusals
 * are proven by hashing every file before and after a run. Separately, DemoInstallation is built
 * twice with a fixed moment and seed, and row dumps are compared to show the result is
 * reproducible.
 */
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/simulated_card_file.h"
#include "core/sample/demo_installation.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"
#include "support/row_dump.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

namespace {

CliRun cli(const QStringList& arguments)
{
    return CliShop::runProgram(QStringLiteral(CORVANTIS_CLI), arguments);
}

// Every file under the folder with its content's hash, to prove that a
// refused run left the folder exactly as it was.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden files count too, and keys are paths relative to root, so only names and contents are
    // compared.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still gets an entry, so its appearing or vanishing shows up
        // in the comparison.
        QByteArray hash = "unreadable";
        if (file.open(QIODevice::ReadOnly)) {
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
        files.insert(path.mid(root.size()), hash);
    }
    return files;
}

qint64 countOf(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT COUNT(*) FROM "_s + table) || !query.next()) {
        qWarning() << table << query.lastError().text();
        // Returning -1 on a failed query makes the callers' greater-than-zero checks fail, with
        // the SQL error logged.
        return -1;
    }
    return query.value(0).toLongLong();
}

// The rows of the tables a demonstration fills, the installation tag
// aside (it is random by design).
QString fingerprintOf(const QString& root)
{
    Database database(u"demo-fingerprint"_s);
    if (!database.open(Installation(root).databasePath())) {
        // An error text in place of the dump fails the line-count check in sameMomentSameShop
        // instead of passing silently.
        return database.errorString();
    }
    return dumpRows(
        database.connection(),
        {"SELECT CardsName1, TEL1, CardsType1, CName1, Balance, Budget1, Points1, "
         "ActivationDate1, Validity1 FROM CustomerInfo ORDER BY CardsName1",
         "SELECT ProCode, ProName, Inventory, Price FROM ProductInfo ORDER BY ProCode",
         "SELECT SerialNO, MemberCode, PaidMoney, querydate FROM ConsumerRecord ORDER BY SerialNO",
         "SELECT SerialNO, MemberNO, AmountCash, querydate FROM Deposit ORDER BY SerialNO",
         "SELECT SerialNO1, MemberNo1, Times1 FROM Prepaid ORDER BY SerialNO1",
         "SELECT SNOCODE, SCode, Status FROM AttendanceDetails ORDER BY SNOCODE, SCode"});
}

}  // namespace

class TestDemoInstallation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (TestServer::active()) {
            // A QSKIP in initTestCase skips every test of the class.
            QSKIP("the demonstration installation is a folder with its own SQLite database");
        }
        QVERIFY(m_dir.isValid());
        m_home = m_dir.filePath(u"demo"_s);
        // Run once and kept, so the later tests read this installation and this output instead of
        // making their own.
        m_made = cli({u"init"_s, u"--demo"_s, u"--home"_s, m_home});
    }

    void makesATryableShop()
    {
        // A successful demonstration run writes nothing to stderr, and the first line of its
        // output is the home folder.
        QCOMPARE(m_made.err, QString());
        QCOMPARE(m_made.code, 0);
        QCOMPARE(m_made.out.section(u'\n', 0, 0), m_home);

        Database database(u"demo-check"_s);
        QVERIFY2(database.open(Installation(m_home).databasePath()),
                 qPrintable(database.errorString()));
        const QSqlDatabase db = database.connection();
        // What a new user looks at first: each kind of record is there.
        for (const QString& table :
             {u"CustomerInfo"_s, u"ProductInfo"_s, u"ProductType"_s, u"Suppliers"_s,
              u"ConsumerRecord"_s, u"ConsumerRecordList"_s, u"ConsumerTimeRecord"_s, u"Deposit"_s,
              u"Prepaid"_s, u"StaffInfo"_s, u"AttendanceDetails"_s, u"RewardsAndPunishmentList"_s,
              u"IncomeAndExpenseItems"_s, u"CommodityWarehousing"_s}) {
            QVERIFY2(countOf(db, table) > 0, qPrintable(table));
        }
        // The products must have stock, not just rows.
        QSqlQuery audited(db);
        QVERIFY(audited.exec(u"SELECT COUNT(*) FROM ProductInfo WHERE Inventory > 0"_s));
        QVERIFY(audited.next());
        QVERIFY(audited.value(0).toInt() > 0);

        const Sysconfig config(Installation(m_home).sysconfigPath());
        QCOMPARE(config.readString(SysconfigKeys::CardReader::Backend), u"simulated"_s);
        // The demonstration selects the simulated card reader, and ReadDevice is expected to read
        // 2.
        QCOMPARE(config.readInteger(SysconfigKeys::UserConfiguration::ReadDevice, 0), 2);
    }

    // The cards belong to this installation and to members who hold them.
    void cardsAreIssued()
    {
        const CliRun shown = cli({u"card"_s, u"show"_s, u"--home"_s, m_home});
        QCOMPARE(shown.code, 0);
        QVERIFY2(shown.out.contains(u"(this installation)"_s), qPrintable(shown.out));
        // The fifth output line of init --demo holds a label, a tab, and then the member numbers
        // separated by spaces, one per entry of cardUids.
        const QString cards = m_made.out.section(u'\n', 4, 4).section(u'\t', 1);
        const QStringList members = cards.split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(members.size(), DemoInstallation::cardUids().size());
        QVERIFY2(shown.out.contains(u"member number  "_s + members.first()), qPrintable(shown.out));

        SimulatedCardFile file(SimulatedCardFile::pathIn(Installation(m_home)));
        QVERIFY(file.load());
        for (const QByteArray& uid : DemoInstallation::cardUids()) {
            // Putting each card on the simulated reader must show a block1 that was written, not
            // sixteen zero bytes.
            file.put(uid);
            QVERIFY2(file.cardOnReader()->block1 != QByteArray(16, '\0'), uid.toHex().data());
        }
        for (const QString& member : members) {
            // Every member number printed by init must be found by member show.
            const CliRun balance = cli({u"member"_s, u"show"_s, member, u"--home"_s, m_home});
            QVERIFY2(balance.code == 0, qPrintable(member + balance.err));
        }
    }

    void checkPasses()
    {
        const CliRun checked = cli({u"check"_s, u"--home"_s, m_home});
        QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
    }

    // Never over anything of an installation: the folder stays as it was.
    void refusesAnInstallation_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("the demonstration again") << u"demo"_s;
        QTest::newRow("an installation made by init") << u"init"_s;
        QTest::newRow("a database folder alone") << u"database"_s;
    }

    void refusesAnInstallation()
    {
        QFETCH(QString, setUp);
        QString home = m_home;
        if (setUp == u"init"_s) {
            home = m_dir.filePath(u"plain"_s);
            QCOMPARE(cli({u"init"_s, u"--home"_s, home}).code, 0);
        } else if (setUp == u"database"_s) {
            home = m_dir.filePath(u"database-only"_s);
            QVERIFY(QDir().mkpath(home + u"/DataBase"_s));
        }
        // Taken after the setup, so only the refused run's effect is measured.
        const QMap<QString, QByteArray> before = snapshot(home);
        const CliRun refused = cli({u"init"_s, u"--demo"_s, u"--home"_s, home});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(u"已有安装"_s), qPrintable(refused.err));
        QCOMPARE(refused.out, QString());
        QCOMPARE(snapshot(home), before);
    }

    void refusesOtherArguments()
    {
        const QString home = m_dir.filePath(u"arguments"_s);
        // Extra words, or --pg together with --demo, are usage errors (code 2), and the home
        // folder is never created.
        QCOMPARE(cli({u"init"_s, u"--demo"_s, u"extra"_s, u"--home"_s, home}).code, 2);
        QCOMPARE(cli({u"init"_s, u"--demo"_s, u"--pg"_s, u"host=x"_s, u"--home"_s, home}).code, 2);
        QVERIFY(!QFileInfo::exists(home));
    }

    // The manual's pictures rest on this: the same moment and seed make
    // the same shop.
    void sameMomentSameShop()
    {
        const QDateTime moment(QDate(2026, 3, 14), QTime(15, 30));
        QStringList prints;
        for (const QString& name : {u"first"_s, u"second"_s}) {
            const QString root = m_dir.filePath(name);
            // A fixed moment and seed 7. The Result converts to false on refusal, and its message
            // then becomes the failure text.
            const Result<DemoSummary> made = DemoInstallation(root, moment, 7).make();
            QVERIFY2(made, qPrintable(made ? QString() : made.refusal().message));
            prints << fingerprintOf(root);
        }
        // Requiring more than 100 lines keeps an empty or failed dump from passing as equal.
        QVERIFY(prints.at(0).count(u'\n') > 100);
        QCOMPARE(prints.at(0), prints.at(1));
    }

private:
    QTemporaryDir m_dir;
    QString m_home;
    CliRun m_made;
};

QTEST_GUILESS_MAIN(TestDemoInstallation)
#include "tst_demo_installation.moc"
