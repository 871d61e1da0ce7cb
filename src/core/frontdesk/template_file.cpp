/*
 * Loads and saves receipt template texts. Loading prefers the file at the path, decoded as UTF-8.
 * It reports a file that exists but cannot be opened, and otherwise falls back to the shipped copy
 * of the same file name under Report/. Saving writes only a text that parses as a template.
 */
#include "core/frontdesk/template_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "core/frontdesk/receipt_template.h"
#include "core/store/installation.h"

TemplateText loadTemplateFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return {TemplateText::Source::File, decoder(file.readAll()), {}};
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
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old template in
    // place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        return QStringLiteral("模板保存失败: %1").arg(file.errorString());
    }
    return std::nullopt;
}
