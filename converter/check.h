#pragma once

#include "converter/conversion.h"
#include "platform/console.h"
#include "platform/rehearsed_dos.h"

namespace converter {

inline constexpr int ExitCheckPassed = 0;
inline constexpr int ExitCheckWouldStop = 1;

// The check: the walk of a conversion over DOS services that change nothing.
// Shows the lines a conversion would show, and at each step that would fail
// the report the run would give ("Would stop: ") with the reason; then what
// the host could not be asked, and the verdict. ExitCheckPassed when a
// conversion is expected to finish, ExitCheckWouldStop otherwise.
int runCheck(platform::RehearsedDos& dos, platform::Console& console, const Notice& notice = {},
             platform::StatusLine* status = nullptr);

}  // namespace converter
