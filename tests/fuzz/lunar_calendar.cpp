// The lunar conversion's input is any date the operator or a member's record
// gives (the command line's `lunar DATE`, birthdays). The fuzzer picks a
// day, mostly near the table's years, and checks the lunar date against the
// day before: days count on by one, a month starts at day 1 after a day 29
// or 30, and a lunar year starts on the table's new year's day.

#include <QDate>
#include <cstring>

#include "core/common/date_texts.h"
#include "core/reports/lunar_calendar.h"
#include "fuzz_support.h"

namespace {

using namespace LunarCalendar;

const QDate First(1990, 1, 27);
const QDate Last(2051, 2, 10);

void checkDay(QDate day)
{
    const LunarDate lunar = decode(day);
    const bool inside = day.isValid() && day >= First && day <= Last;
    FUZZ_CHECK_EQUAL(lunar.isValid(), inside);
    const QString numeric = GregDateToCNStr(day, Rendering::CNYear);
    const QString shown = GregDateToCNStr(day, Rendering::CNYearP);
    if (!inside) {
        FUZZ_CHECK_EQUAL(numeric, outOfRangeText());
        FUZZ_CHECK_EQUAL(shown, outOfRangeText());
        return;
    }
    FUZZ_CHECK(lunar.year >= cstCNYearOrg && lunar.year <= LastYear);
    FUZZ_CHECK(lunar.month >= 1 && lunar.month <= 12);
    FUZZ_CHECK(lunar.day >= 1 && lunar.day <= 30);
    FUZZ_CHECK_EQUAL(numeric,
                     QStringLiteral("%1/%2/%3").arg(lunar.year).arg(lunar.month).arg(lunar.day));
    FUZZ_CHECK(shown.startsWith(QStringLiteral("农历 %1年%2月").arg(lunar.year).arg(lunar.month)));
    FUZZ_CHECK_EQUAL(shown.contains(QStringLiteral("(闰)")), lunar.leap);
    FUZZ_CHECK_EQUAL(DecodeGregToCNDate(day.startOfDay()), DecodeGregToCNDate(day));

    if (lunar.month == 1 && lunar.day == 1 && !lunar.leap) {
        FUZZ_CHECK_EQUAL(newYearDate(lunar.year), day);
    }
    if (day == First) {
        return;
    }
    const LunarDate before = decode(day.addDays(-1));
    FUZZ_CHECK(before.isValid());
    if (lunar.day > 1) {
        FUZZ_CHECK(before.year == lunar.year && before.month == lunar.month &&
                   before.leap == lunar.leap && before.day + 1 == lunar.day);
    } else {
        FUZZ_CHECK(before.day == 29 || before.day == 30);
        if (lunar.month == 1 && !lunar.leap) {
            FUZZ_CHECK(before.year + 1 == lunar.year && before.month == 12);
            FUZZ_CHECK_EQUAL(qint64(daysInYear(before.year)), newYearDate(before.year).daysTo(day));
        } else if (lunar.leap) {
            FUZZ_CHECK(before.year == lunar.year && before.month == lunar.month && !before.leap);
        } else {
            FUZZ_CHECK(before.year == lunar.year && before.month + 1 == lunar.month);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A date text, as `corvantis-cli lunar` reads it.
    if (const auto date = DateTexts::parseDate(FuzzSupport::text(data, size))) {
        checkDay(*date);
        return 0;
    }
    qint64 raw = 0;
    std::memcpy(&raw, data, std::min(size, sizeof raw));
    // Mostly the table's years and a little around them; sometimes any day.
    const qint64 day = size > sizeof raw ? raw : First.toJulianDay() - 400 + (raw & 0x7FFF);
    checkDay(QDate::fromJulianDay(day));
    return 0;
}
