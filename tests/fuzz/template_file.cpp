// Template files as they lie in Report/: any bytes. The editor shows a
// UTF-8 file as it stands and saves it back unchanged; anything else is
// shown for reading only and never written over. What the editor loads,
// the printer loads the same way.

#include <QFile>

#include "core/receipts/receipt_template.h"
#include "core/receipts/template_file.h"
#include "fuzz_support.h"

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray read(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::scratchFolder() + QStringLiteral("/Consumer.fr3");
    write(path, bytes);

    const TemplateText loaded = loadTemplateFile(path);
    FUZZ_CHECK(loaded.source == TemplateText::Source::File ||
               loaded.source == TemplateText::Source::NotUtf8);
    QString parseError;
    const bool parses = ReceiptTemplate::parse(loaded.text, &parseError).has_value();
    QString loadError;
    const bool printable = ReceiptTemplate::load(path, &loadError).has_value();
    if (loaded.source == TemplateText::Source::NotUtf8) {
        // Not written over, whatever the text.
        FUZZ_CHECK(saveTemplateFile(path, loaded.text).has_value());
        FUZZ_CHECK_EQUAL(read(path), bytes);
        FUZZ_CHECK(!printable);
        return 0;
    }
    // A BOM is no part of the text.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    FUZZ_CHECK_EQUAL(loaded.text.toUtf8(), body);
    FUZZ_CHECK_EQUAL(printable, parses);
    if (!printable) {
        FUZZ_CHECK(loadError.endsWith(parseError));
    }

    const std::optional<QString> saveError = saveTemplateFile(path, loaded.text);
    FUZZ_CHECK_EQUAL(saveError.has_value(), !parses);
    if (saveError) {
        FUZZ_CHECK_EQUAL(read(path), bytes);
        return 0;
    }
    const TemplateText again = loadTemplateFile(path);
    FUZZ_CHECK(again.source == TemplateText::Source::File);
    FUZZ_CHECK_EQUAL(again.text, loaded.text);
    return 0;
}
