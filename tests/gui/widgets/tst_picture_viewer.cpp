/*
 * Checks the picture viewer dialog with JPEG bytes made on the fly. It covers the viewer's size
 * against the picture and the screen, the refusal of bytes that decode to nothing, where the
 * viewer opens, and its mouse handling. Each test builds its own viewer, loads bytes with
 * setPicture, opens it non-modally with open() and waits for it to be exposed before measuring.
 * The jpeg helper produces pictures of a known size, and sendMouse delivers mouse events straight
 * to the picture label, so a drag can be checked without moving the real pointer.
 */
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "gui/widgets/picture_viewer.h"
#include "support/gui/child.h"

using namespace Qt::StringLiterals;

class TestPictureViewer : public QObject {
    Q_OBJECT

private:
    // Encodes a solid picture of the given size as JPEG, so the viewer gets real compressed bytes
    // whose decoded size is known.
    static QByteArray jpeg(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Builds a left-button mouse event at a global point and delivers it synchronously to target;
    // after a release no button is held any more, hence NoButton for the buttons state.
    static void sendMouse(QWidget* target, QEvent::Type type, QPoint global)
    {
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, local, QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void takesThePicturesNaturalSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(120, 160);
        QTest::newRow("wide") << QSize(300, 90);
    }

    void takesThePicturesNaturalSize()
    {
        QFETCH(QSize, size);
        PictureViewer viewer;
        QVERIFY(viewer.setPicture(jpeg(size)));
        viewer.open();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.windowTitle(), u"图像"_s);
        // The viewer, and the label inside it, take the picture's exact size when the picture fits
        // on screen.
        QCOMPARE(viewer.size(), size);
        QLabel* picture = CHILD(QLabel, &viewer, u"pictureLabel"_s);
        QCOMPARE(picture->size(), size);
        QCOMPARE(picture->toolTip(), u"提示: 点击可拖动, 双击可关闭."_s);
        // The window asks for neither a close button nor a system menu.
        QVERIFY(!(viewer.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(viewer.windowFlags() & Qt::WindowSystemMenuHint));
    }

    void scalesAPictureLargerThanTheScreenDown_data()
    {
        QTest::addColumn<QSize>("factor");  // the picture in screen sizes, percent
        // 'wider' is four times the screen's width and half its height, so only the width forces
        // scaling down.
        QTest::newRow("wider") << QSize(400, 50);
        QTest::newRow("taller") << QSize(60, 500);
        QTest::newRow("both") << QSize(300, 250);
    }

    void scalesAPictureLargerThanTheScreenDown()
    {
        QFETCH(QSize, factor);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        const QSize natural(screen.width() * factor.width() / 100,
                            screen.height() * factor.height() / 100);
        PictureViewer viewer;
        QVERIFY(viewer.setPicture(jpeg(natural)));
        viewer.open();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QLabel* picture = CHILD(QLabel, &viewer, u"pictureLabel"_s);
        const QSize shown = picture->size();
        QCOMPARE(viewer.size(), shown);
        QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), shown);
        QVERIFY2(shown.width() <= screen.width() && shown.height() <= screen.height(),
                 qPrintable(u"%1x%2"_s.arg(shown.width()).arg(shown.height())));
        // Fitted, not shrunk further: one side takes nearly the whole screen.
        QVERIFY(shown.width() > screen.width() * 9 / 10 ||
                shown.height() > screen.height() * 8 / 10);
        // Cross-multiplying compares the two aspect ratios without dividing: on a 1000x800 screen
        // the 'wider' picture is 4000x400 and fits as 1000x100, and 1000*400 - 100*4000 is 0;
        // rounding either shown side by one pixel moves the error by at most the larger natural
        // side.
        const qint64 crossError =
            qint64(shown.width()) * natural.height() - qint64(shown.height()) * natural.width();
        QVERIFY2(qAbs(crossError) <= qMax(natural.width(), natural.height()), "aspect changed");
        // The picture itself is kept whole.
        QCOMPARE(viewer.picture().size(), natural);
    }

    void refusesBytesThatAreNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\xd8 not a jpeg");
    }

    void refusesBytesThatAreNoPicture()
    {
        QFETCH(QByteArray, bytes);
        PictureViewer viewer;
        QVERIFY(!viewer.setPicture(bytes));
        // A refused set leaves picture() null.
        QVERIFY(viewer.picture().isNull());
        // Opens nothing, so does not wait.
        PictureViewer::view(nullptr, bytes);
    }

    void centredOnTheMainWindow()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 80, 640, 480);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // Opened from a screen over the main window.
        QDialog screen(&mainWindow);
        // The main window's centre is about (420, 320) and the screen dialog's about (500, 375),
        // so a viewer centred on its own parent would miss by far more than the two pixels
        // allowed.
        screen.setGeometry(400, 300, 200, 150);
        screen.show();
        PictureViewer viewer(&screen);
        QVERIFY(viewer.setPicture(jpeg(QSize(100, 60))));
        viewer.open();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QPoint offset = viewer.frameGeometry().center() - mainWindow.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(u"off by %1,%2"_s.arg(offset.x()).arg(offset.y())));
    }

    void dragMovesAndDoubleClickCloses()
    {
        PictureViewer viewer;
        QVERIFY(viewer.setPicture(jpeg(QSize(100, 60))));
        viewer.move(100, 100);
        viewer.open();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QLabel* picture = CHILD(QLabel, &viewer, u"pictureLabel"_s);
        const QPoint before = viewer.pos();
        // Pressing at (10, 10) inside the label and moving by (30, 20) before the release should
        // move the viewer by that same offset.
        const QPoint start = picture->mapToGlobal(QPoint(10, 10));
        sendMouse(picture, QEvent::MouseButtonPress, start);
        sendMouse(picture, QEvent::MouseMove, start + QPoint(30, 20));
        sendMouse(picture, QEvent::MouseButtonRelease, start + QPoint(30, 20));
        QCOMPARE(viewer.pos(), before + QPoint(30, 20));
        QVERIFY(viewer.isVisible());

        // A double-click on the picture closes the viewer with a Rejected result.
        sendMouse(picture, QEvent::MouseButtonDblClick, picture->mapToGlobal(QPoint(5, 5)));
        QVERIFY(!viewer.isVisible());
        QCOMPARE(viewer.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestPictureViewer)
#include "tst_picture_viewer.moc"
