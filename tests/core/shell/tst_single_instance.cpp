#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <unistd.h>

#include "core/shell/single_instance.h"

namespace {
// Exit code of a child that took the mark and then died without clean-up.
constexpr int CrashedHoldingTheMark = 42;
}  // namespace

// A second process is refused while the first holds the mark, and the mark
// of a process that died does not block the next start.
class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    // The child's exit code; -1 when it did not start or did not end by
    // itself, so a child that never ran cannot pass for one that did.
    static int tryInOtherProcess(const QString& name, const QStringList& extra = {})
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--acquire"), name} + extra);
        if (!child.waitForStarted(20000) || !child.waitForFinished(20000) ||
            child.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return child.exitCode();
    }

private slots:
    void secondProcessIsRefused()
    {
        const QString name =
            QStringLiteral("HalvenorTest-") + QUuid::createUuid().toString(QUuid::Id128);
        SingleInstance first(name);
        QVERIFY(first.acquire());
        QCOMPARE(tryInOtherProcess(name), 1);
    }

    void markOfADeadProcessIsTakenOver()
    {
        const QString name =
            QStringLiteral("HalvenorTest-") + QUuid::createUuid().toString(QUuid::Id128);
        // The child takes the mark and dies without letting go of it.
        QCOMPARE(tryInOtherProcess(name, {QStringLiteral("--crash")}), CrashedHoldingTheMark);
        SingleInstance next(name);
        QVERIFY(next.acquire());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--acquire") == 0) {
        static SingleInstance instance(QString::fromLocal8Bit(argv[2]));
        const bool acquired = instance.acquire();
        if (argc == 4 && acquired) {
            fflush(nullptr);
            _exit(CrashedHoldingTheMark);  // no clean-up: the lock file stays behind
        }
        return acquired ? 0 : 1;
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
