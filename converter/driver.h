#pragma once

#include "platform/console.h"
#include "platform/dos_services.h"

namespace converter {

inline constexpr int ExitNormal = 0;
inline constexpr int ExitAfterReport = 255;

// The whole run, from the configuration file test to the closing lines or
// the error report; gives the exit status.
int runConverter(platform::DosServices& dos, platform::Console& console);

}  // namespace converter
