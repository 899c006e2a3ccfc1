#pragma once

namespace platform {

// A string capability of the loaded terminal description, or null when the
// description lacks it. The library answers a name that is no string
// capability with -1, which must never be used as a string either.
const char* terminfoString(const char* name);

}  // namespace platform
