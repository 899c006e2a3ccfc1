#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/drive_map.h"
#include "platform/host_dos.h"

// The DOS view of this process: its drive map from the environment, its
// current drive and directory from its working directory.

namespace platform {

HostDosSetup openHostDosFromEnvironment() {
    char working[PATH_MAX];
    if (getcwd(working, sizeof working) == nullptr)
        return {nullptr, std::string("the working directory cannot be read: ") + std::strerror(errno)};
    return openHostDos(getenv(dos::DrivesVariable), working);
}

HostDosSetup openHostPathsFromEnvironment() {
    char working[PATH_MAX];
    // A working directory that is gone is outside every drive.
    if (getcwd(working, sizeof working) == nullptr) working[0] = '\0';
    return openHostPaths(getenv(dos::DrivesVariable), working);
}

}  // namespace platform
