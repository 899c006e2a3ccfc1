#pragma once

#include <cstdint>
#include <string>

// The date and time texts of an entry line, from the packed words of a
// directory search. The words arrive signed, as DOS programs held them: a
// negative word stands for itself plus 65536.

namespace picker {

// "MM-DD-YY", 8 characters.
std::string formatEntryDate(std::int16_t dateWord);

// "HH:MM", 5 characters, 24-hour clock, no seconds.
std::string formatEntryTime(std::int16_t timeWord);

}  // namespace picker
