#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "gui/shell/help_topics.h"

using namespace Qt::StringLiterals;

namespace {

// The pictures the build made (corvantis_help_pictures).
const QString Made = QStringLiteral(CORVANTIS_HELP_PICTURES);

QList<HelpTopic> picturedTopics()
{
    QList<HelpTopic> topics;
    for (const HelpTopic& topic : helpTopics()) {
        if (topic.hasPicture) {
            topics << topic;
        }
    }
    return topics;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The manual's pictures as the build makes them and the program ships them.
class TestManualPictures : public QObject {
    Q_OBJECT

private slots:
    void everyScreenIsPictured_data()
    {
        QTest::addColumn<QString>("anchor");
        for (const HelpTopic& topic : picturedTopics()) {
            QTest::newRow(qPrintable(topic.anchor)) << topic.anchor;
        }
    }

    // A real screen: a PNG of a window's size with more than a blank
    // background in it.
    void everyScreenIsPictured()
    {
        QFETCH(QString, anchor);
        const QImage picture(Made + u'/' + anchor + u".png"_s, "PNG");
        QVERIFY2(!picture.isNull(), qPrintable(anchor + u": missing or not a PNG"_s));
        QVERIFY2(picture.width() >= 150 && picture.width() <= 2000, qPrintable(anchor));
        QVERIFY2(picture.height() >= 80 && picture.height() <= 2000, qPrintable(anchor));
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 7) {
            for (int x = 0; x < picture.width(); x += 7) {
                colours.insert(picture.pixel(x, y));
            }
        }
        QVERIFY2(colours.size() > 8, qPrintable(anchor + u": next to nothing drawn"_s));
    }

    // The resource list the program is built with: each picture at the
    // manual's own path for it, and nothing else.
    void resourceListMatchesTheManual()
    {
        const QString list = QString::fromUtf8(contentOf(Made + u"/help_pictures.qrc"_s));
        QVERIFY(list.contains(u"prefix=\"/installation\""_s));
        QStringList listed;
        const QRegularExpression alias(u"alias=\"([^\"]+)\""_s);
        for (auto it = alias.globalMatch(list); it.hasNext();) {
            listed << it.next().captured(1);
        }
        QStringList expected;
        for (const HelpTopic& topic : picturedTopics()) {
            expected << topic.picturePath();
        }
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
        const QStringList made = QDir(Made).entryList({u"*.png"_s}, QDir::Files);
        QCOMPARE(made.size(), expected.size());
    }

    // A new installation folder gets the pictures beside the manual, from
    // the program itself.
    void theProgramLaysThemIn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(u"shop"_s);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // Its own single-instance mark, whatever else runs.
        environment.insert(u"TMPDIR"_s, dir.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CORVANTIS_APP), {u"--home"_s, home});
        QVERIFY(program.waitForStarted());
        // The folder is laid in before the login shows; the program then
        // waits there and is stopped.
        // Sysconfig.ini comes last, when everything else is there.
        const QString manual = home + u"/Sysconfig.ini"_s;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(manual) && waited.elapsed() < 30000 &&
               program.state() == QProcess::Running) {
            QTest::qWait(50);
        }
        QTest::qWait(200);
        program.kill();
        program.waitForFinished();
        QVERIFY2(QFile::exists(manual), program.readAllStandardError().constData());
        for (const HelpTopic& topic : picturedTopics()) {
            const QByteArray shipped = contentOf(home + u'/' + topic.picturePath());
            QVERIFY2(!shipped.isEmpty(), qPrintable(topic.picturePath()));
            QVERIFY2(shipped == contentOf(Made + u'/' + topic.anchor + u".png"_s),
                     qPrintable(topic.picturePath()));
        }
    }
};

QTEST_MAIN(TestManualPictures)
#include "tst_manual_pictures.moc"
