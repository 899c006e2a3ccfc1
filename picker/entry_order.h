#pragma once

#include <cstdint>
#include <string>

namespace picker {

// Sorts entries 1 to `count` in place into ascending byte order of the whole
// line. `entries` points at entry 1 (entries[k - 1] is entry k); nothing before
// it or after entry `count` is touched.
void orderEntries(std::string* entries, std::int16_t count);

}  // namespace picker
