/*
 * Reads cells from an .xlsx by having unzip print single archive members and walking their XML
 * with a stream reader. The shared string table is read first into an index-ordered list, so cells
 * of type s can swap their index for the text. Only the first worksheet is read, keyed by each
 * cell's r reference.
 */
#include "support/xlsx_sheet.h"

#include <QDebug>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace XlsxSheet {

namespace {

QByteArray member(const QString& file, const QString& name, bool required)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    // Waits up to 30 seconds; a timeout, crash or nonzero exit gives empty bytes, warned only for
    // a required member.
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        if (required) {
            qWarning() << "unzip -p" << file << name << "failed:" << unzip.errorString()
                       << unzip.readAllStandardError();
        }
        return {};
    }
    return unzip.readAllStandardOutput();
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    // One si item may hold several t runs; their texts are joined, so list position matches the
    // shared string index.
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("t") && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            inItem = false;
            strings.append(current);
        }
    }
    return strings;
}

}  // namespace

QHash<QString, Cell> cells(const QString& xlsxPath)
{
    // A workbook of numbers only has no shared strings.
    const QStringList strings =
        sharedStrings(member(xlsxPath, QStringLiteral("xl/sharedStrings.xml"), false));
    QHash<QString, Cell> found;
    QXmlStreamReader reader(member(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml"), true));
    QString ref;
    Cell cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            ref = reader.attributes().value(QLatin1String("r")).toString();
            // Each c start resets the cell, so a cell with no value element is kept with an empty
            // value, not the previous one's.
            cell = {reader.attributes().value(QLatin1String("t")).toString(), {}};
        } else if (reader.isStartElement() &&
                   (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t"))) {
            cell.value = reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            if (cell.type == QLatin1String("s")) {
                // For example, type s with value 3 becomes strings[3]; an index past the list
                // gives an empty string.
                cell.value = strings.value(cell.value.toInt());
            }
            found.insert(ref, cell);
        }
    }
    return found;
}

}  // namespace XlsxSheet
