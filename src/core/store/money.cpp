/*
 * Converts between Decimal yuan and the whole fen stored in money columns. toFen refuses amounts
 * with more than two decimals or beyond qint64, and toColumn passes that refusal on. fromColumn
 * accepts integer, whole real or whole text fen; anything else is logged and read as a default
 * Decimal.
 */
#include "core/store/money.h"

#include <QDebug>
#include <limits>

namespace Money {

namespace {

constexpr int FenPlaces = 2;

Decimal fenPerYuan()
{
    return Decimal::fromInt(100);
}

Decimal yuanPerFen()
{
    // 1 divided by 100 at two places, which is 0.01.
    return Decimal::divided(Decimal::fromInt(1), fenPerYuan(), FenPlaces);
}

}  // namespace

Result<qint64> toFen(const Decimal& yuan)
{
    // 12.345 has scale 3 and is refused; 63.4 has scale 1 and goes on to become 6340.
    if (yuan.scale() > FenPlaces) {
        return Refusal::error(
            QStringLiteral("金额 %1 多于两位小数, 未写入").arg(yuan.toExactString()));
    }
    // checkedMul gives nothing on overflow, and the bounds check then catches products outside
    // qint64.
    const std::optional<Decimal> fen = Decimal::checkedMul(yuan, fenPerYuan());
    if (!fen || *fen > Decimal::fromInt(std::numeric_limits<qint64>::max()) ||
        *fen < Decimal::fromInt(std::numeric_limits<qint64>::min())) {
        return Refusal::error(QStringLiteral("金额 %1 超出范围, 未写入").arg(yuan.toExactString()));
    }
    // Once the scale check has passed, the product is whole, so truncating drops nothing.
    return fen->truncatedToInt();
}

Decimal fromFen(qint64 fen)
{
    return Decimal::fromInt(fen) * yuanPerFen();
}

Decimal fromColumn(const QVariant& value)
{
    if (value.isNull()) {
        return {};
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return fromFen(value.toLongLong());
        case QMetaType::Double: {
            // A sum over fen that SQLite widened to a real is still whole.
            const double fen = value.toDouble();
            const std::optional<Decimal> exact = Decimal::fromDouble(fen);
            // Only a whole value is accepted: 6340.0 reads as 63.40, while 63.4 falls through to
            // the warning.
            if (exact && exact->scale() == 0) {
                return *exact * yuanPerFen();
            }
            break;
        }
        default: {
            // Text "6340" parses with scale 0 and gives 63.40; "63.40" has scale 2 and is rejected
            // as not being fen.
            const std::optional<Decimal> fen = Decimal::parse(value.toString().trimmed());
            if (fen && fen->scale() == 0) {
                return *fen * yuanPerFen();
            }
            break;
        }
    }
    qWarning() << "money column holds no fen:" << value;
    return {};
}

Result<QVariant> toColumn(const Decimal& yuan)
{
    const Result<qint64> fen = toFen(yuan);
    if (!fen) {
        return fen.refusal();
    }
    return QVariant(*fen);
}

}  // namespace Money
