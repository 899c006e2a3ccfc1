/*
 * Checks that formatEntryDate and formatEntryTime turn a packed 16-bit date or time word into
 * MM-DD-YY or HH:MM text. The cases include words whose top bit is set, which makes them negative
 * as std::int16_t.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "picker/entry_fields.h"

using picker::formatEntryDate;
using picker::formatEntryTime;

namespace {

// Years since 1980 go in bits 9-15, month in 5-8 and day in 0-4. A year of 64 or more sets bit 15,
// so 1 January 2044 packs to 0x8021 and arrives negative.
std::int16_t dateWord(int yearsSince1980, int month, int day) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(yearsSince1980 << 9 | month << 5 | day));
}

// Hour goes in bits 11-15, minute in 5-10 and half-seconds in 0-4, so hour 16 alone gives 0x8000.
std::int16_t timeWord(int hour, int minute, int halfSeconds) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(hour << 11 | minute << 5 | halfSeconds));
}

}  // namespace

TEST(EntryFields, DateText) {
    struct Case {
        const char* name;
        std::int16_t word;
        const char* text;
    } cases[] = {
        {"zero word", 0, "00-00-80"},
        {"4 July 1995", dateWord(15, 7, 4), "07-04-95"},
        {"1 January 2000", dateWord(20, 1, 1), "01-01-00"},
        {"2044 arrives negative", dateWord(64, 1, 1), "01-01-44"},
        {"31 December 2043", dateWord(63, 12, 31), "12-31-43"},
        {"all bits set", -1, "15-31-07"},
        {"month 0 and 13 unchecked", dateWord(1, 13, 0), "13-00-81"},
    };
    // With every bit set the year field reads 127, and 80 + 127 = 207 shows as 07. So the year is
    // taken unsigned and only its last two digits are printed.
    for (const auto& c : cases) EXPECT_EQ(formatEntryDate(c.word), c.text) << c.name;
}

TEST(EntryFields, TimeText) {
    struct Case {
        const char* name;
        std::int16_t word;
        const char* text;
    } cases[] = {
        {"midnight", 0, "00:00"},
        {"9:05", timeWord(9, 5, 0), "09:05"},
        {"16:00 arrives negative", timeWord(16, 0, 0), "16:00"},
        {"23:59:58 drops the seconds", timeWord(23, 59, 29), "23:59"},
        {"12:30:02", timeWord(12, 30, 1), "12:30"},
        {"all bits set", -1, "31:63"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatEntryTime(c.word), c.text) << c.name;
}
