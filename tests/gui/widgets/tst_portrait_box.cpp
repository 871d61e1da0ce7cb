/*
 * Checks that the portrait box shows a photo fitted to its own size, and that a click opens the
 * picture viewer with the full-size photo. A click does nothing when the box holds no usable
 * photo. Clearing is checked to drop both the photo and the shown pixmap.
 */
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "gui/widgets/picture_viewer.h"
#include "gui/widgets/portrait_box.h"

using namespace Qt::StringLiterals;

class TestPortraitBox : public QObject {
    Q_OBJECT

private:
    static QByteArray jpeg(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

private slots:
    void clickOpensTheViewerOnlyOnAPhoto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::newRow("photo") << jpeg(QSize(400, 500)) << true;
        QTest::newRow("no photo") << QByteArray() << false;
        // Bytes that do not decode count as no photo, just like empty bytes.
        QTest::newRow("not a picture") << QByteArray("GIF89a?") << false;
    }

    void clickOpensTheViewerOnlyOnAPhoto()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        PortraitBox box;
        box.resize(100, 120);
        box.setPhoto(bytes);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.hasPhoto(), opens);
        QCOMPARE(box.pixmap().isNull(), !opens);
        if (opens) {
            // Fitted into the box, not at full size.
            QVERIFY(box.pixmap().width() <= 100 && box.pixmap().height() <= 120);
        }

        // Whatever opens is closed again at once; the size it had tells
        // which picture it showed.
        QSize viewed;
        QTimer closer;
        // Polls every 10 ms, so it can act while the click is held up in a modal viewer's event
        // loop.
        connect(&closer, &QTimer::timeout, this, [&viewed] {
            if (auto* viewer = qobject_cast<PictureViewer*>(QApplication::activeModalWidget())) {
                viewed = viewer->picture().size();
                viewer->reject();
            }
        });
        closer.start(10);
        QTest::mouseClick(&box, Qt::LeftButton);
        closer.stop();
        // 400x500 is the photo's full size, larger than the 100x120 box, so the viewer got the
        // original and not the fitted pixmap.
        QCOMPARE(viewed, opens ? QSize(400, 500) : QSize());
    }

    void clearingDropsThePhoto()
    {
        PortraitBox box;
        box.setPhoto(jpeg(QSize(40, 50)));
        QVERIFY(box.hasPhoto());
        box.clearPhoto();
        QVERIFY(!box.hasPhoto());
        QVERIFY(box.pixmap().isNull());
    }
};

QTEST_MAIN(TestPortraitBox)
#include "tst_portrait_box.moc"
