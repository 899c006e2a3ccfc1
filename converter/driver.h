#pragma once

#include "converter/conversion.h"
#include "platform/console.h"
#include "platform/dos_services.h"

namespace converter {

inline constexpr int ExitNormal = 0;
inline constexpr int ExitAfterReport = 255;

// The whole run, from the configuration file test to the closing lines or
// the error report; gives the exit status. `notice` takes the lines meant for
// standard error (none when not given).
int runConverter(platform::DosServices& dos, platform::Console& console, const Notice& notice = {});

}  // namespace converter
