// Date and time texts as the store, the command line and imported files give
// them. A text that parses must format back to itself; one of the right
// shape naming a real date and time must parse. Local time is China's,
// whose summer time (1986 to 1991) has hours that do not exist.

#include <QRegularExpression>
#include <cstdlib>
#include <ctime>

#include "core/common/date_texts.h"
#include "fuzz_support.h"

namespace {

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool dateShape(QStringView text)
{
    return text.size() == 10 && text[4] == u'/' && text[7] == u'/' && allDigits(text.first(4)) &&
           allDigits(text.sliced(5, 2)) && allDigits(text.sliced(8, 2));
}

bool timeShape(QStringView text)
{
    return text.size() == 8 && text[2] == u':' && text[5] == u':' && allDigits(text.first(2)) &&
           allDigits(text.sliced(3, 2)) && allDigits(text.sliced(6, 2));
}

void checkStamps(const QDateTime& at)
{
    const QString stamp = DateTexts::timeStamp(at);
    FUZZ_CHECK_EQUAL(stamp.size(), qsizetype(14));
    FUZZ_CHECK(allDigits(stamp));
    FUZZ_CHECK_EQUAL(DateTexts::saleSerial(at), QStringLiteral("CP") + stamp);
    FUZZ_CHECK_EQUAL(DateTexts::stockInCode(at), QStringLiteral("RK") + stamp.sliced(2));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);

    const std::optional<QDate> date = DateTexts::parseDate(text);
    if (date) {
        FUZZ_CHECK(date->isValid());
        FUZZ_CHECK_EQUAL(DateTexts::dateText(*date), text);
    } else if (dateShape(text)) {
        FUZZ_CHECK(
            !QDate(text.first(4).toInt(), text.sliced(5, 2).toInt(), text.sliced(8, 2).toInt())
                 .isValid());
    }

    const std::optional<QTime> time = DateTexts::parseTime(text);
    if (time) {
        FUZZ_CHECK_EQUAL(DateTexts::timeText(*time), text);
    } else if (timeShape(text)) {
        FUZZ_CHECK(!QTime::isValid(text.first(2).toInt(), text.sliced(3, 2).toInt(),
                                   text.sliced(6, 2).toInt()));
    }

    const std::optional<QDateTime> at = DateTexts::parseDateTime(text);
    if (at) {
        FUZZ_CHECK(at->isValid());
        FUZZ_CHECK_EQUAL(DateTexts::dateTimeText(*at), text);
        checkStamps(*at);
    } else if (text.size() == 19 && text[10] == u' ') {
        const auto day = DateTexts::parseDate(text.first(10));
        const auto clock = DateTexts::parseTime(text.sliced(11));
        // Refused with both halves good only for an hour summer time skips.
        if (day && clock) {
            const QDateTime skipped(*day, *clock);
            FUZZ_CHECK(!skipped.isValid() || DateTexts::dateTimeText(skipped) != text);
        }
    }
    return 0;
}
