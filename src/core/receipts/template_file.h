#pragma once

#include <QString>
#include <optional>

// Reading and saving a receipt template file for the editor. A missing file
// is replaced by the program's own copy (still to be saved); a file that
// exists but cannot be read is never overwritten. Nor is one that is not
// UTF-8 text: it is shown as well as it decodes, for reading only, since
// saving would put replacement characters where its own were.
struct TemplateText {
    enum class Source { File, ShippedCopy, Missing, Unreadable, NotUtf8 };
    Source source = Source::Missing;
    QString text;
    QString error;  // why the file could not be read (Unreadable)
};

TemplateText loadTemplateFile(const QString& path);
// Refuses a template with errors, and a file in place that is not UTF-8
// text; writes the whole file or nothing. The error text when it did not
// save.
std::optional<QString> saveTemplateFile(const QString& path, const QString& text);
