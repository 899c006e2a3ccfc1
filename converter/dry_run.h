#pragma once

#include "platform/console.h"
#include "platform/dos_services.h"

namespace converter {

inline constexpr int ExitCheckPassed = 0;
inline constexpr int ExitCheckWouldStop = 1;

// The dry run: every read a conversion would make, and nothing written,
// created, renamed, deleted or stamped. Reports the guard, DataPath, each
// area, every stop a conversion would meet (with the report it would give)
// and whether the data directory's disk has room; gives ExitCheckPassed when
// a conversion is expected to finish, ExitCheckWouldStop otherwise.
int runCheck(platform::DosServices& dos, platform::Console& console);

}  // namespace converter
