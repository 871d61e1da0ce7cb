// What the till's amount, count and quantity fields hand over as the
// operator types: any text. A text read as a number is one: it matches the
// field's shape and means the value its digits say.

#include <QRegularExpression>

#include "core/frontdesk/amount_text.h"
#include "core/shell/input_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    const QString trimmed = text.trimmed();

    static const QRegularExpression typing(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\z"));
    static const QRegularExpression typed(QStringLiteral("\\A[+-]?[0-9]+(\\.[0-9]+)?\\z"));
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));

    const std::optional<Decimal> read = AmountText::read(text);
    if (read) {
        FUZZ_CHECK(typing.match(trimmed).hasMatch());
        // "5." and ".5" mean 5 and 0.5.
        QString number = trimmed;
        if (number.endsWith(u'.')) {
            number.chop(1);
        }
        FUZZ_CHECK(Decimal::parse(number) == read);
    } else if (typing.match(trimmed).hasMatch()) {
        // Only too many digits for a Decimal.
        FUZZ_CHECK(!Decimal::parse(trimmed));
    }

    const std::optional<Decimal> complete = AmountText::complete(text);
    FUZZ_CHECK(!complete || read == complete);
    FUZZ_CHECK(!complete || typed.match(trimmed).hasMatch());
    if (!complete && typed.match(trimmed).hasMatch()) {
        FUZZ_CHECK(!Decimal::parse(trimmed));
    }

    const std::optional<Decimal> orZero = AmountText::readOrZero(text);
    FUZZ_CHECK(trimmed.isEmpty() ? orZero == Decimal() : orZero == read);

    if (const std::optional<qint64> count = AmountText::readWhole(text)) {
        FUZZ_CHECK(whole.match(trimmed).hasMatch());
        FUZZ_CHECK(Decimal::parse(trimmed) == Decimal::fromInt(*count));
    }

    // Keys typed one by one as the amount fields allow them give a text
    // the field reads as a number of at most two decimals.
    QString field;
    for (const QChar key : text) {
        if (!MxFormatKeyPress(field, key, 2)) {
            continue;
        }
        if (key == u'\b') {
            field.chop(1);
        } else {
            field.append(key);
        }
        FUZZ_CHECK(field.isEmpty() || field == u"." || AmountText::read(field).has_value() ||
                   !Decimal::parse(field.endsWith(u'.') ? field.chopped(1) : field));
        const qsizetype point = field.indexOf(u'.');
        FUZZ_CHECK(point < 0 || field.size() - point - 1 <= 2);
        FUZZ_CHECK(field.count(u'.') <= 1);
    }
    return 0;
}
