#include "picker/entry_fields.h"

namespace picker {
namespace {

// The last two digits with a leading zero. The fields are not checked: a month
// of 13 or an hour of 31 shows as it stands, as the original listing did.
std::string twoDigits(unsigned value) {
    std::string digits = "0" + std::to_string(value);
    return digits.substr(digits.size() - 2);
}

}  // namespace

std::string formatEntryDate(std::int16_t dateWord) {
    unsigned v = static_cast<std::uint16_t>(dateWord);
    unsigned day = v % 32;
    unsigned month = (v / 32) % 16;
    unsigned year = 1980 + v / 512;
    return twoDigits(month) + "-" + twoDigits(day) + "-" + twoDigits(year % 100);
}

std::string formatEntryTime(std::int16_t timeWord) {
    unsigned v = static_cast<std::uint16_t>(timeWord);
    unsigned hour = v / 2048;
    unsigned minute = (v / 32) % 64;
    return twoDigits(hour) + ":" + twoDigits(minute);
}

}  // namespace picker
