#include "core/receipts/template_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <utility>

#include "core/receipts/receipt_template.h"
#include "core/store/installation.h"

namespace {

// The text of the file, and whether it decoded without a fault.
std::pair<QString, bool> decodeUtf8(const QByteArray& data)
{
    // Stateless: a sequence cut off at the end is an error, not dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    return {std::move(text), !decoder.hasError() && !data.contains('\0')};
}

}  // namespace

TemplateText loadTemplateFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            return {TemplateText::Source::Unreadable, {}, file.errorString()};
        }
        auto [text, clean] = decodeUtf8(data);
        return {clean ? TemplateText::Source::File : TemplateText::Source::NotUtf8,
                std::move(text),
                {}};
    }
    if (file.exists()) {
        return {TemplateText::Source::Unreadable, {}, file.errorString()};
    }
    const QString shipped = QString::fromUtf8(
        Installation::shippedFile(QStringLiteral("Report/") + QFileInfo(path).fileName()));
    if (shipped.isEmpty()) {
        return {TemplateText::Source::Missing, {}, {}};
    }
    return {TemplateText::Source::ShippedCopy, shipped, {}};
}

std::optional<QString> saveTemplateFile(const QString& path, const QString& text)
{
    QString error;
    if (!ReceiptTemplate::parse(text, &error)) {
        return QStringLiteral("模板有误, 没有保存: %1").arg(error);
    }
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && !decodeUtf8(existing.readAll()).second) {
        return QStringLiteral("模板文件不是 UTF-8 编码, 没有保存");
    }
    existing.close();
    QByteArray bytes = text.toUtf8();
    // Reading drops one BOM: a text that starts with U+FEFF keeps it only
    // behind a BOM of its own (else it would read back as another text).
    if (text.startsWith(QChar(0xFEFF))) {
        bytes.prepend("\xEF\xBB\xBF");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        return QStringLiteral("模板保存失败: %1").arg(file.errorString());
    }
    return std::nullopt;
}
