/*
 * Checks the countdown that closes message boxes by itself: while a box is open, the remaining
 * seconds stand before its title, the box closes at zero and the countdown then disarms. Tests arm
 * it either through MessageBox::information or directly with TimedClose::SetDlgAutoClose before
 * showing a plain QMessageBox. They watch the active modal box from timers, because exec() blocks
 * the test until the box closes. cleanup resets the arming, so a countdown left from one test
 * cannot reach the next.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "gui/widgets/message_box.h"
#include "gui/widgets/timed_close.h"

// The countdown drives real message boxes here (recording off).
class TestTimedClose : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::setRecording(false); }
    void cleanup() { TimedClose::ResetDlgAutoClose(); }

    void countsDownInTheTitleAndCloses()
    {
        QStringList titles;
        QPointer<QMessageBox> seen;
        QTimer watcher;
        watcher.setInterval(20);
        // Polls every 20 ms and records each distinct title once, in the order seen, so the order
        // of the countdown's steps can be checked.
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr) {
                seen = box;
                if (titles.isEmpty() || titles.last() != box->windowTitle()) {
                    titles.append(box->windowTitle());
                }
            }
        });
        watcher.start();
        QElapsedTimer elapsed;
        elapsed.start();
        MessageBox::information(nullptr, QStringLiteral("保存成功!"), 2000);
        watcher.stop();
        // exec() returned by itself: the box closed at zero.
        QVERIFY(elapsed.elapsed() >= 1500);
        QVERIFY(titles.contains(QStringLiteral("(2)  信息")));
        QVERIFY(titles.contains(QStringLiteral("(1)  信息")));
        QVERIFY(titles.indexOf(QStringLiteral("(2)  信息")) <
                titles.indexOf(QStringLiteral("(1)  信息")));
        QVERIFY(!TimedClose::isArmed());
    }

    void widensTheText()
    {
        QString text;
        QTimer::singleShot(200, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            text = box->text();
            box->accept();
        });
        MessageBox::information(nullptr, QStringLiteral("保存成功!"));
        // The shown text gains 22 trailing spaces, which widens the box.
        QCOMPARE(text, QStringLiteral("保存成功!") + QString(22, QLatin1Char(' ')));
    }

    void operatorMayCloseEarlier()
    {
        QTimer::singleShot(300, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            // Without a timeout argument the count starts at five.
            QCOMPARE(box->windowTitle(), QStringLiteral("(5)  信息"));
            box->accept();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        MessageBox::information(nullptr, QStringLiteral("x"));
        // Accepting by hand ends exec() long before the five seconds run out, and the countdown is
        // expected to disarm soon after.
        QVERIFY(elapsed.elapsed() < 4000);
        QTRY_VERIFY_WITH_TIMEOUT(!TimedClose::isArmed(), 1000);
    }

    void armingTwiceKeepsOnlyTheLaterCountdown()
    {
        TimedClose::SetDlgAutoClose(10000, true, false);
        // The second arming replaces the first, so the box counts from one and never shows ten.
        TimedClose::SetDlgAutoClose(1000, true, false);
        QStringList titles;
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (titles.isEmpty() || titles.last() != box->windowTitle()) {
                    titles.append(box->windowTitle());
                }
            }
        });
        watcher.start();
        QMessageBox box(QMessageBox::Information, QStringLiteral("信息"), QStringLiteral("x"),
                        QMessageBox::Ok);
        QElapsedTimer elapsed;
        elapsed.start();
        // A plain QMessageBox gets the countdown too, so the arming applies to the next box shown,
        // not only to MessageBox calls.
        box.exec();
        QVERIFY(elapsed.elapsed() < 5000);
        QVERIFY(titles.contains(QStringLiteral("(1)  信息")));
        QVERIFY(!titles.contains(QStringLiteral("(10)  信息")));
        // The title is given back when the countdown ends.
        QCOMPARE(box.windowTitle(), QStringLiteral("信息"));
    }

    void nothingShownDisarmsSilently()
    {
        // Armed with no box ever shown, it gives up by itself within a second.
        TimedClose::SetDlgAutoClose(5000, true, false);
        QVERIFY(TimedClose::isArmed());
        QTRY_VERIFY_WITH_TIMEOUT(!TimedClose::isArmed(), 1000);
    }

    void questionsAreNeverTimed()
    {
        bool answered = false;
        QTimer::singleShot(1500, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            // After a second and a half the title still has no count in front of it, so questions
            // get no countdown.
            QCOMPARE(box->windowTitle(), QStringLiteral("存款确认"));
            answered = true;
            // Answering No makes question return false.
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!MessageBox::question(nullptr, QStringLiteral("存款确认"),
                                      QStringLiteral("是否继续?")));
        QVERIFY(answered);
    }
};

QTEST_MAIN(TestTimedClose)
#include "tst_timed_close.moc"
