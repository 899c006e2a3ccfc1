#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/dos/drive_map.h"
#include "platform/host/host_dos.h"
#include "platform/host_dos.h"

namespace platform {

HostDosSetup openHostPaths(const char* drives, const std::string& workingDirectory) {
    HostDosSetup setup = openHostDos(drives, workingDirectory);
    if (setup.dos) return setup;
    auto parsed = dos::parseDriveMap(drives);
    if (!parsed.error.empty()) return setup;
    // Outside every drive: paths with a drive and host paths still have
    // their answers; only a relative DOS path has nowhere to start.
    dos::DriveMap map = parsed.map;
    char resolved[PATH_MAX];
    for (auto& root : map.roots)
        if (!root.empty() && realpath(root.c_str(), resolved) != nullptr) root = resolved;
    auto dos = std::make_unique<host::HostDos>(std::move(map));
    PathTranslator* paths = dos.get();
    return {std::move(dos), {}, paths};
}

HostDosSetup openHostPathsFromEnvironment() {
    char working[PATH_MAX];
    // A working directory that is gone is outside every drive.
    if (getcwd(working, sizeof working) == nullptr) working[0] = '\0';
    return openHostPaths(getenv(dos::DrivesVariable), working);
}

}  // namespace platform
