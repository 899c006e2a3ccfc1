#pragma once

#include <cstdint>
#include <ctime>

// The packed date and time words of a directory entry.

namespace platform::dos {

struct PackedDateTime {
    std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
    std::uint16_t time = 0;  // hour << 11 | minute << 5 | seconds / 2
};

// From a broken-down local time. The words hold the years 1980 to 2107 only:
// earlier times give 1 January 1980 00:00:00, later ones 31 December 2107
// 23:59:58, the nearest moments they can say.
PackedDateTime packDateTime(const std::tm& local);

}  // namespace platform::dos
