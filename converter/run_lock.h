#pragma once

#include <string_view>

#include "converter/conversion.h"

// One conversion of a data directory at a time, on every file system: a
// lock file made with an exclusive create in the data directory, which
// needs no lock service (NFS without its lock daemon, a FUSE view, a second
// path to the same directory). It names its holder, so that a user who
// finds one left by a stopped run knows it is stale; a run takes it before
// it changes anything and lets it go at its end.

namespace converter {

inline constexpr std::string_view RunLockName = "MVCVT190.LCK";

// Makes the lock file, or stops the walk at 0001:0090 with a line on
// standard error naming its holder and what to do. `stamped`: MORVEL.CFG
// says a conversion was started, so the user is sent to --resume.
void takeRunLock(Walk& walk, std::string_view dataPath, bool stamped);

// The run's normal end: the lock file goes, a failure being the run's.
void endRunLock(Walk& walk);

// After a failed step: the lock file goes; a failure to remove it is told on
// standard error, the report being the failed step's.
void letGoOfRunLock(Walk& walk);

}  // namespace converter
