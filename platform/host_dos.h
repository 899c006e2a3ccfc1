#pragma once

#include <memory>
#include <string>

#include "platform/dos_paths.h"
#include "platform/dos_services.h"
#include "platform/rehearsed_dos.h"

namespace platform {

struct HostDosSetup {
    std::unique_ptr<DosServices> dos;  // null when the setup failed
    std::string error;                 // one line saying why, naming what is wrong
    PathTranslator* paths = nullptr;   // the same view's path translation, while dos lives
};

// The DOS view of this host. `drives` is the value of MORVEL_DRIVES (null or
// empty: C: is the host root); `workingDirectory` is the host directory that
// becomes the current drive and directory.
HostDosSetup openHostDos(const char* drives, const std::string& workingDirectory);

// The same, from the process's own environment and working directory.
HostDosSetup openHostDosFromEnvironment();

// The same view, rehearsed: nothing is changed (see RehearsedDos). Null
// when the setup holds no view.
std::unique_ptr<RehearsedDos> rehearse(HostDosSetup setup);

// The DOS view for translating paths only (`paths` is what to use): as
// openHostDos, except that a working directory outside every drive is no
// failure. There is then no current drive, and a DOS path without a drive
// is refused with DeviceUnavailable.
HostDosSetup openHostPaths(const char* drives, const std::string& workingDirectory);
HostDosSetup openHostPathsFromEnvironment();

}  // namespace platform
