#pragma once

#include "converter/conversion.h"
#include "platform/console.h"
#include "platform/dos_services.h"

namespace converter {

inline constexpr int ExitNormal = 0;
inline constexpr int ExitAfterReport = 255;
inline constexpr int ExitCannotResume = 1;

// The whole run, from the configuration file test to the closing lines or
// the error report; gives the exit status. `notice` takes the lines meant for
// standard error (none when not given). `resume`: finish the conversion of
// a stamped installation instead (--resume). `status`: where a header file
// that takes long shows how far it is.
int runConverter(platform::DosServices& dos, platform::Console& console, const Notice& notice = {},
                 bool resume = false, platform::StatusLine* status = nullptr);

}  // namespace converter
