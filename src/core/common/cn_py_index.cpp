#include "core/common/cn_py_index.h"

#include <QStringEncoder>
#include <array>

namespace {

// The first level of GB2312 is ordered by pinyin: each initial covers one
// range of row/column codes (row − 160) × 100 + (column − 160). No character
// there starts with I, U or V.
struct InitialRange {
    char letter;
    int low;
    int high;
};

constexpr std::array<InitialRange, 23> Initials = {{
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301},
    {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211},
    {'L', 3212, 3471}, {'M', 3472, 3634}, {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857},
    {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
}};

// The initial of a row/column code, or 0 for a code no range holds.
char initialOf(int code)
{
    for (const InitialRange& range : Initials) {
        if (range.low <= code && code <= range.high) {
            return range.letter;
        }
    }
    return 0;
}

}  // namespace

QString CnPYIndex(const QString& text)
{
    QString code;
    code.reserve(text.size());
    // Stateless: each character is encoded on its own, so an error stays
    // with the character that caused it.
    QStringEncoder toGbk("GBK", QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = QStringView(text).mid(i, length);
        i += length;
        if (!toGbk.isValid()) {
            code += character;
            continue;
        }
        // encode() is lazy: the bytes must be taken for an error to show.
        const QByteArray bytes = toGbk.encode(character);
        if (toGbk.hasError()) {
            // The encoder wrote a stand-in; the character itself says more.
            // Its error sticks, even past resetState(): start a fresh one.
            toGbk = QStringEncoder("GBK", QStringConverter::Flag::Stateless);
            code += character;
            continue;
        }
        if (bytes.size() == 2) {
            const int high = static_cast<unsigned char>(bytes[0]);
            const int low = static_cast<unsigned char>(bytes[1]);
            if (high >= 160 && low >= 160) {
                if (const char letter = initialOf((high - 160) * 100 + (low - 160))) {
                    code += QLatin1Char(letter);
                }
                continue;
            }
        }
        code += character;
    }
    return code;
}
