#pragma once

#include <QDialog>
#include <QString>

class AppContext;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The warning before a template is opened for editing ("编辑警告", Yes/No);
// true unless the answer is No. The caller asks it, then opens the editor.
bool confirmTemplateEditing(QWidget* parent);

// The receipt template designer: the template's text, beside it a preview
// filled with sample values (through the same renderer as the printer),
// saving to the file, and a sample printed to a PDF beside the template.
class TemplateEditor : public QDialog {
    Q_OBJECT

public:
    TemplateEditor(AppContext& context, QString templatePath, QWidget* parent = nullptr);

    QString templatePath() const { return m_templatePath; }
    // Where "打印样张" writes: beside the template, <name>.sample.pdf.
    QString samplePath() const;

protected:
    // Closing with unsaved changes offers to save them first.
    void reject() override;

private:
    void loadTemplate();
    void updatePreview();
    bool save();
    void printSample();

    AppContext& m_context;
    QString m_templatePath;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_sample = nullptr;
    QPushButton* m_close = nullptr;
};
