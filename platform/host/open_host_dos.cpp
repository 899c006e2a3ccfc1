#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/drive_map.h"
#include "platform/host/host_dos.h"
#include "platform/host_dos.h"

namespace platform {
namespace {

using dos::DriveMap;

// A mapped directory as the kernel names it, so that the working directory
// (which getcwd gives with every link resolved) can be found under it. One
// that does not exist now stays as written: its drive is there, not ready.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

HostDosSetup openHostDos(const char* drives, const std::string& workingDirectory) {
    auto parsed = dos::parseDriveMap(drives);
    if (!parsed.error.empty()) return {nullptr, parsed.error};
    dos::DriveMap map = parsed.map;
    for (auto& root : map.roots)
        if (!root.empty()) root = canonical(root);

    std::string working = canonical(workingDirectory);
    // The deepest mapped directory that holds the working directory; the
    // first letter among equals.
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = map.roots[i];
        if (!root.empty() && dos::holdsPath(root, working) && (best < 0 || root.size() > map.roots[best].size())) best = i;
    }
    if (best < 0)
        return {nullptr, "the working directory " + working + " is outside every drive of " + dos::DrivesVariable};

    std::vector<std::string> below = dos::componentsBelow(map.roots[best], working);
    auto dos = std::make_unique<host::HostDos>(std::move(map));
    if (!dos->startIn(static_cast<char>('A' + best), below))
        return {nullptr, "the working directory " + working + " cannot be read as a DOS directory"};
    PathTranslator* paths = dos.get();
    return {std::move(dos), {}, paths};
}

HostDosSetup openHostDosFromEnvironment() {
    char working[PATH_MAX];
    if (getcwd(working, sizeof working) == nullptr)
        return {nullptr, std::string("the working directory cannot be read: ") + std::strerror(errno)};
    return openHostDos(getenv(dos::DrivesVariable), working);
}

}  // namespace platform
