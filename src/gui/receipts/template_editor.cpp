/*
 * Template editor: a plain-text editor on the left and, on the right, a live preview rendered from
 * sample data. Loading reports how the file was found and disables saving when the file is
 * unreadable or not UTF-8. Every edit reparses the text and redraws the preview, keeping the last
 * good image while the text does not parse. A sample print renders the current text, saved or not,
 * into a PDF beside the template, and closing with unsaved changes asks to save, staying open if
 * that save fails.
 */
#include "gui/receipts/template_editor.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/receipts/pdf_receipt_printer.h"
#include "core/receipts/receipt_renderer.h"
#include "core/receipts/receipt_service.h"
#include "core/receipts/receipt_template.h"
#include "core/receipts/template_file.h"
#include "core/shell/app_context.h"
#include "gui/widgets/message_box.h"

namespace {

// About a screen's resolution, so the whole width of a receipt is in view.
constexpr qreal PreviewDotsPerMm = 4;

}  // namespace

// True when the user answers yes to the warning about editing print templates.
bool confirmTemplateEditing(QWidget* parent)
{
    return MessageBox::question(
        parent, QStringLiteral("编辑警告"),
        QStringLiteral("本软件票据打印功能提供打印模板编辑的方法! "
                       "但需要具有一定相关知识者方可进行编辑, "
                       "错误的操作极易引起本软件票据打印功能失效! 要继续编辑吗?"));
}

TemplateEditor::TemplateEditor(AppContext& context, QString templatePath, QWidget* parent)
    : QDialog(parent), m_context(context), m_templatePath(std::move(templatePath))
{
    setObjectName(QStringLiteral("TemplateEditor"));
    setWindowTitle(QStringLiteral("编辑模板 - %1").arg(QFileInfo(m_templatePath).fileName()));
    resize(1000, 700);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("templatePlainTextEdit"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Created without a parent; the scroll area and the splitter take ownership once the widgets
    // are added to them.
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("previewLabel"));
    m_preview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("previewScrollArea"));
    scroll->setWidget(m_preview);
    scroll->setWidgetResizable(true);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("previewStatusLabel"));
    m_status->setWordWrap(true);

    auto* previewPane = new QWidget;
    auto* previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(scroll, 1);
    previewLayout->addWidget(m_status);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_text);
    splitter->addWidget(previewPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({620, 360});

    m_save = new QPushButton(QStringLiteral("保  存(&S)"), this);
    m_save->setObjectName(QStringLiteral("savePushButton"));
    m_sample = new QPushButton(QStringLiteral("打印样张(&P)"), this);
    m_sample->setObjectName(QStringLiteral("samplePushButton"));
    m_close = new QPushButton(QStringLiteral("关  闭(&E)"), this);
    m_close->setObjectName(QStringLiteral("closePushButton"));
    m_close->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_sample);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(m_text, &QPlainTextEdit::textChanged, this, &TemplateEditor::updatePreview);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_sample, &QPushButton::clicked, this, &TemplateEditor::printSample);
    connect(m_close, &QPushButton::clicked, this, &TemplateEditor::reject);

    loadTemplate();
}

QString TemplateEditor::samplePath() const
{
    const QFileInfo info(m_templatePath);
    // Example: /x/sale.tpl gives /x/sale.sample.pdf; completeBaseName keeps inner dots, so a.b.tpl
    // gives a.b.sample.pdf.
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".sample.pdf");
}

void TemplateEditor::loadTemplate()
{
    const TemplateText loaded = loadTemplateFile(m_templatePath);
    switch (loaded.source) {
        case TemplateText::Source::File:
            break;
        case TemplateText::Source::Unreadable:
            // Neither the program's copy nor an empty text may overwrite a
            // template that is only out of reach for now.
            m_save->setEnabled(false);
            MessageBox::information(
                this, QStringLiteral("无法读取模板文件 %1: %2").arg(m_templatePath, loaded.error));
            break;
        case TemplateText::Source::NotUtf8:
            // Saving the decoded text would put replacement characters over
            // the file's own: it is shown for reading only.
            m_text->setReadOnly(true);
            m_save->setEnabled(false);
            MessageBox::informationUntimed(
                this, QStringLiteral("模板文件 %1 不是 UTF-8 编码的文本, 只能查看, 不能保存。"
                                     "请先将它转存为 UTF-8 编码。")
                          .arg(m_templatePath));
            break;
        // The program's copy stays editable and saveable; it is marked modified below so that
        // closing asks to save it.
        case TemplateText::Source::ShippedCopy:
            MessageBox::information(
                this,
                QStringLiteral("找不到模板文件 %1, 已载入软件自带的模板。").arg(m_templatePath));
            break;
        // With no file and no copy, saving stays enabled and the text is whatever loadTemplateFile
        // returned.
        case TemplateText::Source::Missing:
            MessageBox::information(this, QStringLiteral("找不到模板文件 %1").arg(m_templatePath));
            break;
    }
    m_text->setPlainText(loaded.text);
    // A template recovered from the program still has to be saved.
    m_text->document()->setModified(loaded.source == TemplateText::Source::ShippedCopy);
    updatePreview();
}

void TemplateEditor::updatePreview()
{
    QString error;
    const auto layout = ReceiptTemplate::parse(m_text->toPlainText(), &error);
    if (!layout) {
        // The last good preview stays while the text is being fixed.
        m_status->setText(QStringLiteral("模板有误: %1").arg(error));
        return;
    }
    const ReceiptService service(m_context);
    // A path not recognised as a receipt kind previews as a Sale receipt.
    const ReceiptKind kind = receiptKindForTemplate(m_templatePath).value_or(ReceiptKind::Sale);
    const ReceiptRenderer renderer(*layout, service.fill(ReceiptService::sample(kind)));
    // At PreviewDotsPerMm dots per millimetre a receipt 80 mm wide comes out about 320 pixels
    // across.
    const QImage image = renderer.image(PreviewDotsPerMm);
    m_preview->setPixmap(QPixmap::fromImage(image));
    m_status->setText(
        QStringLiteral("预览 (示例数据), 共 %1 页").arg(renderer.pageCount(PreviewDotsPerMm)));
}

bool TemplateEditor::save()
{
    // saveTemplateFile gives an error text on failure and nothing on success; the modified flag is
    // cleared only after a good write, so a failed save still counts as unsaved.
    if (const auto error = saveTemplateFile(m_templatePath, m_text->toPlainText())) {
        MessageBox::information(this, *error);
        return false;
    }
    m_text->document()->setModified(false);
    MessageBox::information(this, QStringLiteral("保存成功!"));
    return true;
}

void TemplateEditor::printSample()
{
    QString error;
    // Uses the editor's current text, so a sample can be printed before saving; a parse error is
    // shown in a message rather than on the status line.
    const auto layout = ReceiptTemplate::parse(m_text->toPlainText(), &error);
    if (!layout) {
        MessageBox::information(this, QStringLiteral("模板有误, 不能打印样张: %1").arg(error));
        return;
    }
    const ReceiptService service(m_context);
    const ReceiptKind kind = receiptKindForTemplate(m_templatePath).value_or(ReceiptKind::Sale);
    // Samples always go to a PDF at samplePath, never to the shop's printer.
    PdfReceiptPrinter printer(samplePath());
    if (!printer.print(*layout, service.fill(ReceiptService::sample(kind)), 1,
                       QFileInfo(m_templatePath).completeBaseName())) {
        MessageBox::information(this,
                                QStringLiteral("样张打印失败: %1").arg(printer.errorString()));
        return;
    }
    MessageBox::information(this, QStringLiteral("样张已打印到 %1").arg(printer.filePath()));
}

void TemplateEditor::reject()
{
    // Example: a modified, saveable text with a Yes answer and a failed save keeps the dialog
    // open; a No answer, an unmodified text or a disabled Save (unreadable or non-UTF-8 file)
    // closes it.
    if (m_save->isEnabled() && m_text->document()->isModified() &&
        MessageBox::question(this, QStringLiteral("保存模板"),
                             QStringLiteral("模板已经修改, 要保存吗?")) &&
        !save()) {
        return;
    }
    QDialog::reject();
}
