/*
 * Checks packDateTime, which turns a broken-down local time into the two 16-bit words of a DOS
 * date and time and clamps anything outside their range. The first test feeds std::tm values built
 * by localTime. The second sets TZ first, then passes time_t values through
 * platform::host::localTimeOf, so each result depends on that zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos/packed_time.h"
#include "platform/posix/posix_calls.h"

using namespace platform::dos;

namespace {

// Only these six fields are set; the rest stay zero from value-initialisation.
std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Builds the expected word by the DOS layout: years since 1980 from bit 9, month in bits 5 to 8,
// day in bits 0 to 4, so date(1980, 1, 1) is 0x0021, the first case's literal.
constexpr std::uint16_t date(int year, int month, int day) { return ((year - 1980) << 9) | (month << 5) | day; }
// Seconds are stored halved, so an odd second loses one: 31 gives 15, read back as 30, which is
// why the ordinary case expects 13:45:30.
constexpr std::uint16_t time(int hour, int minute, int second) { return (hour << 11) | (minute << 5) | (second / 2); }

}  // namespace

// Years before 1980 pin to the first moment and years after 2107 to the last; a leap second of 60
// halves to 30, past the last two-second step, so it is clamped to :58 as well.
TEST(PackedTime, WordsAndTheirClamps) {
    struct Case {
        const char* name;
        std::tm local;
        std::uint16_t date;
        std::uint16_t time;
    } cases[] = {
        {"first moment", localTime(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
        {"ordinary", localTime(1994, 7, 15, 13, 45, 31), date(1994, 7, 15), time(13, 45, 30)},
        {"last moment", localTime(2107, 12, 31, 23, 59, 59), date(2107, 12, 31), time(23, 59, 58)},
        {"leap second", localTime(1998, 12, 31, 23, 59, 60), date(1998, 12, 31), time(23, 59, 58)},
        {"before 1980", localTime(1979, 12, 31, 23, 59, 59), date(1980, 1, 1), 0},
        {"epoch", localTime(1970, 1, 1, 0, 0, 0), date(1980, 1, 1), 0},
        {"after 2107", localTime(2108, 1, 1, 0, 0, 0), date(2107, 12, 31), time(23, 59, 58)},
    };
    for (const auto& c : cases) {
        auto packed = packDateTime(c.local);
        EXPECT_EQ(packed.date, c.date) << c.name;
        EXPECT_EQ(packed.time, c.time) << c.name;
    }
}

TEST(PackedTime, TimeValuesAreTakenInLocalTime) {
#ifdef _WIN32
    _putenv_s("TZ", "UTC-2");  // two hours east of UTC
    _tzset();
#else
    setenv("TZ", "UTC-2", 1);  // two hours east of UTC
    tzset();
#endif
    struct Case {
        std::time_t when;
        std::uint16_t date;
        std::uint16_t time;
    } cases[] = {
        {0, date(1980, 1, 1), 0},
        {315525600, date(1980, 1, 1), 0},                     // 1979-12-31 22:00:00 UTC: local midnight
        {803224801, date(1995, 6, 15), time(16, 0, 0)},       // 1995-06-15 14:00:01 UTC
        {4354811999, date(2107, 12, 31), time(23, 59, 58)},   // 2107-12-31 21:59:59 UTC
        {4354812000, date(2107, 12, 31), time(23, 59, 58)},   // local 2108 already
    };
    for (const auto& c : cases) {
        // The words come from the local reading, so 14:00:01 UTC becomes 16:00:01 and packs as
        // 16:00:00; the last case is one second past local 2107 and must clamp.
        auto packed = packDateTime(platform::host::localTimeOf(c.when));
        EXPECT_EQ(packed.date, c.date) << c.when;
        EXPECT_EQ(packed.time, c.time) << c.when;
    }
}
