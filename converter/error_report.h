#pragma once

#include <string>

#include "platform/console.h"
#include "platform/dos_services.h"

// How a failed step ends the run: the failure travels up to the driver as a
// RunFailure, and the report names the step by its fixed location.

namespace converter {

// Every step of the program that can fail, each with its own location.
enum class Step {
    OpenConfig,
    ReadConfig,
    WriteConfig,
    CloseConfig,
    OpenAreaList,
    AreaListLength,
    ReadArea,
    CheckBaseName,
    OpenHeader,
    HeaderLength,
    DeleteWork,
    DeleteBackup,
    CreateWork,
    ReadOldRecord,
    WriteNewRecord,
    CloseHeader,
    CloseWork,
    RenameHeaderToBackup,
    RenameWorkToHeader,
    LockAreaList,
    KeepBackup,
    ReadBackup,
    HeaderChanged,
    TakeRunLock,
    WriteProgress,
    ReadProgress,
    EndRun,
    KeepLeftover,
    Count  // not a step: how many there are
};

// The step's location as the report shows it: "0002:0030".
std::string location(Step step);

struct RunFailure {
    platform::DosError error;
    Step step;
};

// A line end, the error text, " in module MVCVT190 at address ", the location, a line end.
void writeErrorReport(platform::Console& console, const RunFailure& failure);

}  // namespace converter
