/*
 * Writes rows to a libxlsxwriter workbook at path + ".part" and renames that file over the target
 * only after workbook_close succeeds. Visible columns are mapped first to Output entries (their
 * index in the rows, their kind and an optional number format), and their titles go on row 0. Each
 * row, taken from `order` or in stored order, is then written from sheet row 1. The first
 * libxlsxwriter error stops the writing, but close still runs, and the part file is removed on any
 * failure.
 */
#include "core/export/xlsx_writer.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <filesystem>

#include "core/export/grid_cell.h"
#include "core/export/grid_rows.h"

namespace {

// Excel's own limit for the text of one cell.
constexpr qsizetype MaxCellText = 32767;

QByteArray cellText(const QString& text)
{
    // Longer text is cut to the limit rather than refused.
    return text.left(MaxCellText).toUtf8();
}

Refusal notWritten(const QString& path)
{
    return Refusal::error(
        QStringLiteral("导出失败, 无法写入文件: %1").arg(QDir::toNativeSeparators(path)));
}

// The number format of a money column with fixed decimals ("0.00").
QByteArray numberFormat(int decimals)
{
    // BareCents maps to "#.00", so values below 1 show no digit before the point.
    if (decimals == GridColumn::BareCents) {
        return QByteArrayLiteral("#.00");
    }
    // Only 0 reaches this branch, because callers pass a value of 0 or more or BareCents. For
    // example, 2 gives "0.00".
    if (decimals <= 0) {
        return QByteArrayLiteral("0");
    }
    return "0." + QByteArray(decimals, '0');
}

}  // namespace

Result<> XlsxWriter::write(const QString& path, const GridColumns& columns, const GridRows& rows,
                           const QList<int>& order)
{
    const QString partPath = path + QStringLiteral(".part");
    lxw_workbook* workbook = workbook_new(partPath.toUtf8().constData());
    if (workbook == nullptr) {
        return notWritten(path);
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);

    struct Output {
        int rowsColumn;
        GridKind kind;
        lxw_format* format;
    };
    QList<Output> outputs;
    for (const GridColumn& column : columns) {
        if (!column.visible) {
            continue;
        }
        lxw_format* format = nullptr;
        // Money with decimals -1, and every other kind, get no number format.
        if (column.kind == GridKind::Money &&
            (column.decimals >= 0 || column.decimals == GridColumn::BareCents)) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, numberFormat(column.decimals).constData());
        }
        // The sheet column counts visible columns only, so hidden ones leave no gaps.
        const auto at = static_cast<lxw_col_t>(outputs.size());
        worksheet_write_string(sheet, 0, at, cellText(column.title).constData(), titleFormat);
        // A field missing from the rows gives -1: the title is written but the column stays blank.
        outputs.append({rows.fieldIndex(column.field), column.kind, format});
    }

    lxw_error error = LXW_NO_ERROR;
    const int count = order.isEmpty() ? rows.rowCount() : static_cast<int>(order.size());
    for (int i = 0; i < count && error == LXW_NO_ERROR; ++i) {
        const int row = order.isEmpty() ? i : order.at(i);
        const auto line = static_cast<lxw_row_t>(i + 1);
        for (qsizetype c = 0; c < outputs.size() && error == LXW_NO_ERROR; ++c) {
            const Output& out = outputs.at(c);
            if (out.rowsColumn < 0) {
                continue;
            }
            const QVariant& cell = rows.at(row, out.rowsColumn);
            if (cell.isNull()) {
                continue;
            }
            const auto at = static_cast<lxw_col_t>(c);
            // A bare column of the same kind with decimals -1, so any text fallback gives the
            // shortest form. The fixed decimals live only in the Excel format.
            const GridColumn shape{{}, {}, out.kind, true, -1};
            if (shape.isNumeric()) {
                if (const std::optional<Decimal> value = GridCell::number(out.kind, cell)) {
                    // The value is written as a double, so digits beyond double precision are
                    // lost. The format changes only how the value is displayed.
                    error = worksheet_write_number(sheet, line, at, value->toDouble(), out.format);
                    continue;
                }
            }
            // Text and date columns, and numeric cells that number() rejects (text in a money
            // column), are written as strings. Empty text is skipped.
            const QString text = GridCell::text(shape, cell);
            if (!text.isEmpty()) {
                error =
                    worksheet_write_string(sheet, line, at, cellText(text).constData(), nullptr);
            }
        }
    }

    // workbook_close runs even after a write error. The earlier write error is the one reported.
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR) {
        error = closed;
    }
    if (error != LXW_NO_ERROR) {
        QFile::remove(partPath);
        // Failures to create the file or its temporary files are reported as the target being
        // unwritable.
        if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE) {
            return notWritten(path);
        }
        return Refusal::error(
            QStringLiteral("导出失败: %1").arg(QString::fromUtf8(lxw_strerror(error))));
    }
    std::error_code renamed;
    // std::filesystem::rename replaces an existing target. The paths are passed as UTF-16 so that
    // non-ASCII names survive.
    std::filesystem::rename(std::filesystem::path(partPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), renamed);
    if (renamed) {
        QFile::remove(partPath);
        return notWritten(path);
    }
    return {};
}
