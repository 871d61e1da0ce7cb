// What the operator types into a search field becomes a LIKE pattern that
// finds it literally: checked against LIKE ... ESCAPE '\' as both engines
// read it (case-sensitive, as PostgreSQL compares).

#include "core/common/like_pattern.h"
#include "fuzz_support.h"

namespace {

// LIKE with '\' as the escape character.
bool like(QStringView text, QStringView pattern)
{
    if (pattern.isEmpty()) {
        return text.isEmpty();
    }
    const QChar p = pattern.front();
    if (p == u'%') {
        for (qsizetype skip = 0; skip <= text.size(); ++skip) {
            if (like(text.sliced(skip), pattern.sliced(1))) {
                return true;
            }
        }
        return false;
    }
    if (text.isEmpty()) {
        return false;
    }
    if (p == u'_') {
        return like(text.sliced(1), pattern.sliced(1));
    }
    if (p == u'\\') {
        // A pattern ending in a lone escape matches nothing.
        return pattern.size() > 1 && text.front() == pattern[1] &&
               like(text.sliced(1), pattern.sliced(2));
    }
    return text.front() == p && like(text.sliced(1), pattern.sliced(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64) {
        return 0;  // the matcher above is exponential in '%'s
    }
    const QString input = FuzzSupport::text(data, size);
    const qsizetype split = input.indexOf(u'\n');
    const QString typed = split < 0 ? input : input.first(split);
    const QString stored = split < 0 ? input : input.sliced(split + 1);

    const QString prefix = LikePattern::startsWith(typed);
    const QString anywhere = LikePattern::contains(typed);
    FUZZ_CHECK_EQUAL(like(stored, prefix), stored.startsWith(typed));
    FUZZ_CHECK_EQUAL(like(stored, anywhere), stored.contains(typed));
    FUZZ_CHECK(like(typed, prefix) && like(typed, anywhere));
    return 0;
}
