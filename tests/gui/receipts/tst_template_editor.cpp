/*
 * Opens TemplateEditor on the installation's AddMember.fr3, or on paths made to fail, and drives
 * its text edit, preview labels and buttons, which are found by object name. init builds a fresh
 * installation per test and sets m_path to the template's report path. fileText reads files back
 * for comparison with the editor's text. MessageBox records every notice and question, and
 * setNextAnswer supplies the next answer. The tests cover: the editing warning, the live preview,
 * saving and refused saves, read failures, non-UTF-8 files, the sample PDF and the question asked
 * on close.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/receipts/receipt_template.h"
#include "core/receipts/template_file.h"
#include "gui/receipts/template_editor.h"
#include "gui/widgets/message_box.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Returns an empty string when the file cannot be opened, decoding the file as UTF-8 otherwise.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// The template designer, driven offscreen on the installation's card issue
// template.
class TestTemplateEditor : public QObject {
    Q_OBJECT

private slots:
    void init();

    void warningBeforeEditing_data();
    void warningBeforeEditing();
    void previewFollowsTheText();
    void saveWritesTheFile();
    void brokenTemplateIsNotSaved();
    void saveErrorIsReported();
    void unreadableTemplateIsNotReplaced();
    void notUtf8TemplateIsReadOnly_data();
    void notUtf8TemplateIsReadOnly();
    void samplePrintsToPdf();
    void closingAsksAboutChanges_data();
    void closingAsksAboutChanges();

private:
    // These return nullptr if no child has the name, and callers use the result without checking.
    QPlainTextEdit* text(TemplateEditor& editor);
    QLabel* preview(TemplateEditor& editor);
    QLabel* status(TemplateEditor& editor);
    QPushButton* button(TemplateEditor& editor, const QString& name);

    std::unique_ptr<TempInstallation> m_home;
    QString m_path;
};

void TestTemplateEditor::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_path = m_home->context().installation().reportPath(u"AddMember.fr3"_s);
}

QPlainTextEdit* TestTemplateEditor::text(TemplateEditor& editor)
{
    return editor.findChild<QPlainTextEdit*>(u"templatePlainTextEdit"_s);
}

QLabel* TestTemplateEditor::preview(TemplateEditor& editor)
{
    return editor.findChild<QLabel*>(u"previewLabel"_s);
}

QLabel* TestTemplateEditor::status(TemplateEditor& editor)
{
    return editor.findChild<QLabel*>(u"previewStatusLabel"_s);
}

QPushButton* TestTemplateEditor::button(TemplateEditor& editor, const QString& name)
{
    return editor.findChild<QPushButton*>(name);
}

void TestTemplateEditor::warningBeforeEditing_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// The function's return value is the queued answer, given after one Question box.
void TestTemplateEditor::warningBeforeEditing()
{
    QFETCH(bool, answer);
    MessageBox::setNextAnswer(answer);
    QCOMPARE(confirmTemplateEditing(nullptr), answer);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"编辑警告"_s);
    QCOMPARE(MessageBox::last().text,
             u"本软件票据打印功能提供打印模板编辑的方法! 但需要具有一定相关知识者方可进行编辑, "
             "错误的操作极易引起本软件票据打印功能失效! 要继续编辑吗?"_s);
}

void TestTemplateEditor::previewFollowsTheText()
{
    TemplateEditor editor(m_home->context(), m_path);
    QCOMPARE(text(editor)->toPlainText(), fileText(m_path));
    QCOMPARE(status(editor)->text(), u"预览 (示例数据), 共 1 页"_s);
    // The pixmap's height (100 × 4 = 400) follows the template's height setting, not a fixed size.
    QCOMPARE(preview(editor)->pixmap().height(), 100 * 4);  // 100 mm at 4 dots a millimetre
    QCOMPARE(preview(editor)->pixmap().width(), 76 * 4);

    QString longer = text(editor)->toPlainText();
    // Changing the page line to 58 × 150 gives a 232 × 600 pixmap as soon as the text changes,
    // without any button.
    longer.replace(u"width=76 height=100"_s, u"width=58 height=150"_s);
    text(editor)->setPlainText(longer);
    QCOMPARE(status(editor)->text(), u"预览 (示例数据), 共 1 页"_s);
    QCOMPARE(preview(editor)->pixmap().height(), 150 * 4);
    QCOMPARE(preview(editor)->pixmap().width(), 58 * 4);

    // A mistake is named while it is being typed; the last preview stays.
    text(editor)->appendPlainText(u"@bogus"_s);
    QVERIFY2(status(editor)->text().startsWith(u"模板有误: 第 "_s),
             qPrintable(status(editor)->text()));
    QVERIFY(status(editor)->text().contains(u"@bogus"_s));
    // The 600-dot height from the last good text is still shown.
    QCOMPARE(preview(editor)->pixmap().height(), 150 * 4);

    // A receipt too long for its paper runs onto more pages.
    QString cramped = longer;
    // A height of 20 is too short for the content, so the page count rises above 1. Preview errors
    // and page counts go to the status label only, never to a message box.
    cramped.replace(u"height=150"_s, u"height=20"_s);
    text(editor)->setPlainText(cramped);
    QVERIFY2(status(editor)->text().startsWith(u"预览 (示例数据), 共 "_s),
             qPrintable(status(editor)->text()));
    QVERIFY(status(editor)->text() != u"预览 (示例数据), 共 1 页"_s);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Save writes exactly the editor's text, that file loads as a valid template, and the edit's
// modified flag is cleared.
void TestTemplateEditor::saveWritesTheFile()
{
    TemplateEditor editor(m_home->context(), m_path);
    text(editor)->appendPlainText(u"^谢谢惠顾 [D_NAME]"_s);
    const QString edited = text(editor)->toPlainText();

    button(editor, u"savePushButton"_s)->click();

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QCOMPARE(fileText(m_path), edited);
    QString error;
    QVERIFY2(ReceiptTemplate::load(m_path, &error), qPrintable(error));
    QVERIFY(!text(editor)->document()->isModified());
}

// A bare "@detail" line makes the text invalid, so Save reports where the error is and leaves the
// file byte-for-byte as it was.
void TestTemplateEditor::brokenTemplateIsNotSaved()
{
    const QString before = fileText(m_path);
    TemplateEditor editor(m_home->context(), m_path);
    text(editor)->appendPlainText(u"@detail"_s);

    button(editor, u"savePushButton"_s)->click();

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.startsWith(u"模板有误, 没有保存: 第 "_s),
             qPrintable(MessageBox::last().text));
    QCOMPARE(fileText(m_path), before);
}

// Writing under the path fails because its parent is a file.
void TestTemplateEditor::saveErrorIsReported()
{
    // A file stands where the template's folder should be.
    const QString blocker = m_home->root() + u"/blocker"_s;
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + u"/AddMember.fr3"_s;

    TemplateEditor editor(m_home->context(), path);
    // The program's own copy stands in for the missing file.
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{u"找不到模板文件 %1, 已载入软件自带的模板。"_s.arg(path)});
    // The built-in copy matches the installation's AddMember.fr3.
    QCOMPARE(text(editor)->toPlainText(), fileText(m_path));
    MessageBox::clearShown();

    button(editor, u"savePushButton"_s)->click();

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.startsWith(u"模板保存失败: "_s),
             qPrintable(MessageBox::last().text));
    // After a failed save the text still counts as modified.
    QVERIFY(text(editor)->document()->isModified());
}

// A directory at the template path gives a read-error notice, an empty editor and a disabled Save.
void TestTemplateEditor::unreadableTemplateIsNotReplaced()
{
    // A folder by the template's name exists but cannot be read as a file.
    const QString path = m_home->root() + u"/Report/Deposit.fr3.d"_s;
    QVERIFY(QDir().mkpath(path));

    TemplateEditor editor(m_home->context(), path);

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.startsWith(u"无法读取模板文件 %1: "_s.arg(path)),
             qPrintable(MessageBox::last().text));
    QVERIFY(text(editor)->toPlainText().isEmpty());
    QVERIFY(!button(editor, u"savePushButton"_s)->isEnabled());
    editor.show();
    text(editor)->appendPlainText(u"X"_s);
    // Closing asks nothing even after typing, because there is nothing the editor may save to. The
    // directory is left in place.
    button(editor, u"closePushButton"_s)->click();
    QVERIFY(!editor.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(QFileInfo(path).isDir());
}

void TestTemplateEditor::notUtf8TemplateIsReadOnly_data()
{
    QTest::addColumn<QByteArray>("tail");

    // The shop's own footer line, saved in GBK by another editor.
    QTest::newRow("GBK") << "^\xbb\xb6\xd3\xad\xb9\xe2\xc1\xd9\n"_ba;
    // A character cut off at the end: a stateful decoder held it back
    // unreported, and saving dropped it.
    QTest::newRow("cut off at the end") << "^\xe5\x85"_ba;
}

// Appends the row's bytes to the valid UTF-8 template and writes the result back as the file to
// open.
void TestTemplateEditor::notUtf8TemplateIsReadOnly()
{
    QFETCH(QByteArray, tail);
    QFile original(m_path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray utf8 = original.readAll();
    const QByteArray bytes = utf8 + tail;
    original.close();
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    const auto fileBytes = [this] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    TemplateEditor editor(m_home->context(), m_path);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.contains(u"不是 UTF-8"_s),
             qPrintable(MessageBox::last().text));
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    // The editor opens read-only with Save disabled.
    QVERIFY(text(editor)->isReadOnly());
    QVERIFY(!button(editor, u"savePushButton"_s)->isEnabled());
    // Shown as well as it decodes, for reading.
    QVERIFY(text(editor)->toPlainText().contains(u"# 发卡小票"_s));

    editor.show();
    text(editor)->appendPlainText(u"^X"_s);
    // Closing after an append asks nothing, and the file's bytes stay exactly as written.
    button(editor, u"closePushButton"_s)->click();
    QVERIFY(!editor.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(fileBytes(), bytes);

    // Nor does the core save over it when asked directly.
    const auto error = saveTemplateFile(m_path, QString::fromUtf8(utf8));
    QVERIFY(error.has_value());
    QCOMPARE(fileBytes(), bytes);
}

// The sample button prints the edited text, filled with sample values, to AddMember.sample.pdf in
// the Report folder under the root. samplePath reports that path.
void TestTemplateEditor::samplePrintsToPdf()
{
    TemplateEditor editor(m_home->context(), m_path);
    text(editor)->appendPlainText(u"^样张结尾"_s);

    button(editor, u"samplePushButton"_s)->click();

    const QString pdf = m_home->root() + u"/Report/AddMember.sample.pdf"_s;
    QCOMPARE(editor.samplePath(), pdf);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"样张已打印到 %1"_s.arg(pdf)});
    const QString printed = PdfText::compactText(pdf);
    // The sample shows the text as edited, filled with sample values.
    QVERIFY2(printed.contains(u"开卡日期:2014/05/12"_s), qPrintable(printed));
    QVERIFY2(printed.contains(u"会员编号:880001"_s), qPrintable(printed));
    QVERIFY2(printed.endsWith(u"样张结尾"_s), qPrintable(printed));
}

void TestTemplateEditor::closingAsksAboutChanges_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("save") << true;
    QTest::newRow("discard") << false;
}

// Closing with unsaved edits asks the save question once. A yes writes the edited text and a no
// keeps the old file, and the editor closes in both cases.
void TestTemplateEditor::closingAsksAboutChanges()
{
    QFETCH(bool, answer);
    const QString before = fileText(m_path);
    TemplateEditor editor(m_home->context(), m_path);
    editor.show();
    text(editor)->appendPlainText(u"^再见"_s);
    const QString edited = text(editor)->toPlainText();
    MessageBox::setNextAnswer(answer);

    button(editor, u"closePushButton"_s)->click();

    QCOMPARE(MessageBox::shown().first().title, u"保存模板"_s);
    QCOMPARE(MessageBox::shown().first().text, u"模板已经修改, 要保存吗?"_s);
    QVERIFY(!editor.isVisible());
    QCOMPARE(fileText(m_path), answer ? edited : before);
}

QTEST_MAIN(TestTemplateEditor)
#include "tst_template_editor.moc"
