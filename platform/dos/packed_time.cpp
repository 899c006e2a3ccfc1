/*
 * Packs a broken-down local time into a directory entry's date and time words, clamping years
 * outside the range to its first or last moment.
 */
#include "platform/dos/packed_time.h"

namespace platform::dos {
namespace {

constexpr int FirstYear = 1980;
constexpr int LastYear = 2107;

PackedDateTime pack(int year, int month, int day, int hour, int minute, int second) {
    PackedDateTime out;
    // Worked example: 15 March 2024 at 13:45:31 gives date (44<<9)|(3<<5)|15 = 22639 and time
    // (13<<11)|(45<<5)|15 = 28079.
    out.date = static_cast<std::uint16_t>((year - FirstYear) << 9 | month << 5 | day);
    out.time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
    return out;
}

}  // namespace

PackedDateTime packDateTime(const std::tm& local) {
    int year = local.tm_year + 1900;
    if (year < FirstYear) return pack(FirstYear, 1, 1, 0, 0, 0);
    if (year > LastYear) return pack(LastYear, 12, 31, 23, 59, 58);
    // A leap second is shown as the last even second of its minute.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return pack(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second);
}

}  // namespace platform::dos
