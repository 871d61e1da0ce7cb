#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/receipts/template_file.h"

using namespace Qt::StringLiterals;

// The editor's reading and saving of a template file: a UTF-8 file comes
// back byte for byte from a save of the text it showed; anything else is
// shown for reading only and never written over.
class TestTemplateFile : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestTemplateFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("text");  // as the editor shows it

    QTest::newRow("plain") << "@rule\n合计\n"_ba << true << u"@rule\n合计\n"_s;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF@rule\n"_ba << true << u"@rule\n"_s;
    // The second BOM is a character of the text: saved behind a BOM of
    // its own, or the next reading makes "@rule" a directive.
    QTest::newRow("two byte order marks")
        << "\xEF\xBB\xBF\xEF\xBB\xBF@rule\n"_ba << true << u"\uFEFF@rule\n"_s;
    // A stateful decoder held the cut-off bytes back and reported nothing.
    QTest::newRow("character cut off at the end") << "@rule\n\xE5\x90"_ba << false << QString();
    QTest::newRow("NUL byte") << "@rule\n\0\n"_ba << false << QString();
    QTest::newRow("GBK") << "\xBA\xCF\xBC\xC6\n"_ba << false << QString();
}

void TestTemplateFile::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"MConsumer.fr3"_s);
    const auto fileBytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    const TemplateText loaded = loadTemplateFile(path);
    if (!utf8) {
        QCOMPARE(loaded.source, TemplateText::Source::NotUtf8);
        const std::optional<QString> error = saveTemplateFile(path, loaded.text);
        QVERIFY(error);
        QVERIFY2(error->contains(u"UTF-8"_s), qPrintable(*error));
        QCOMPARE(fileBytes(), bytes);
        return;
    }
    QCOMPARE(loaded.source, TemplateText::Source::File);
    QCOMPARE(loaded.text, text);
    const std::optional<QString> error = saveTemplateFile(path, loaded.text);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(loadTemplateFile(path).text, text);
    if (!bytes.startsWith("\xEF\xBB\xBF") || text.startsWith(u'\uFEFF')) {
        QCOMPARE(fileBytes(), bytes);
    }
}

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_template_file.moc"
