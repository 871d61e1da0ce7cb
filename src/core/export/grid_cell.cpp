/*
 * Turns one cell's QVariant into a Decimal or into the text shown for it, according to the
 * column's kind. number() is the only conversion to a number: a Decimal cell passes through for
 * any kind, an integer column also takes integers, doubles and parsed text, and a money column
 * reads integers and doubles through Money::fromColumn. text() sends numeric cells through
 * number() and then numberText(), and falls back to QVariant::toString for anything it does not
 * convert. numberText() pads the rounded value to a fixed number of decimals.
 */
#include "core/export/grid_cell.h"

#include <QDate>
#include <QDateTime>

#include "core/common/date_texts.h"
#include "core/store/money.h"

namespace GridCell {

namespace {

// Only these six integer type ids count. Double, string and every other type return false, so a
// QString "12" is parsed by the caller rather than read as an integer.
bool isInteger(const QVariant& cell)
{
    switch (cell.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool isDecimal(const QVariant& cell)
{
    return cell.metaType() == QMetaType::fromType<Decimal>();
}

}  // namespace

std::optional<Decimal> number(GridKind kind, const QVariant& cell)
{
    if (cell.isNull()) {
        return std::nullopt;
    }
    // A Decimal cell is returned whatever the column kind, so even a Text or Date column gives a
    // number here. Only the switch below depends on the kind.
    if (isDecimal(cell)) {
        return cell.value<Decimal>();
    }
    switch (kind) {
        case GridKind::Integer:
            if (isInteger(cell)) {
                return Decimal::fromInt(cell.toLongLong());
            }
            if (cell.typeId() == QMetaType::Double) {
                return Decimal::fromDouble(cell.toDouble());
            }
            // Any other type, QString included, is trimmed and left to Decimal::parse, which
            // decides what empty or malformed text yields.
            return Decimal::parse(cell.toString().trimmed());
        case GridKind::Money:
            // Integers are the fen of a money column, as the store keeps them.
            if (isInteger(cell) || cell.typeId() == QMetaType::Double) {
                return Money::fromColumn(cell);
            }
            // Text in a money column is not a number. text() then shows it unchanged through
            // toString().
            return std::nullopt;
        case GridKind::Text:
        case GridKind::Date:
            break;
    }
    return std::nullopt;
}

QString text(const GridColumn& column, const QVariant& cell)
{
    // A null cell is empty text for every kind, before any conversion is tried.
    if (cell.isNull()) {
        return {};
    }
    switch (column.kind) {
        case GridKind::Text:
            break;
        case GridKind::Date:
            // Only QDate and QDateTime values are reformatted. A date already stored as text
            // reaches toString() below as it is.
            if (cell.typeId() == QMetaType::QDate) {
                return DateTexts::dateText(cell.toDate());
            }
            if (cell.typeId() == QMetaType::QDateTime) {
                return DateTexts::dateTimeText(cell.toDateTime());
            }
            break;
        case GridKind::Integer:
            // Whole numbers as they are: no rounding to 15 digits.
            if (isInteger(cell)) {
                return QString::number(cell.toLongLong());
            }
            // Integer cells that are not integer types (double, text or Decimal) go through
            // number() with places -1, which gives the shortest text. Only money uses
            // column.decimals.
            [[fallthrough]];
        case GridKind::Money:
            if (const std::optional<Decimal> value = number(column.kind, cell)) {
                return numberText(*value, column.kind == GridKind::Money ? column.decimals : -1);
            }
            break;
    }
    // Text columns, unconverted dates and numeric cells that number() rejects all end here.
    return cell.toString();
}

QString numberText(const Decimal& value, int places)
{
    // Formats at 2 decimals, then drops the 0 before the point: "0.50" becomes ".50" and "-0.50"
    // becomes "-.50". "12.50" is untouched because mid(0, 2) is "12".
    if (places == GridColumn::BareCents) {
        QString text = numberText(value, 2);
        const qsizetype zero = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (text.mid(zero, 2) == QLatin1String("0.")) {
            text.remove(zero, 1);
        }
        return text;
    }
    if (places < 0) {
        return value.toString();
    }
    QString text = value.rounded(places).toExactString();
    // With 0 places the rounded text is returned as it is, with no point added.
    if (places == 0) {
        return text;
    }
    qsizetype point = text.indexOf(QLatin1Char('.'));
    // Text without a point gets one appended, so "12" at 2 places becomes "12.", and the padding
    // below makes it "12.00".
    if (point < 0) {
        point = text.size();
        text.append(QLatin1Char('.'));
    }
    const qsizetype have = text.size() - point - 1;
    // Pads to exactly `places` decimals, for example "12.5" at 2: point 2, have 1, so one "0" is
    // appended, giving "12.50".
    text.append(QString(places - have, QLatin1Char('0')));
    return text;
}

}  // namespace GridCell
