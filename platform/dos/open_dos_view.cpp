#include "platform/dos/drive_map.h"
#include "platform/dos/dos_view.h"
#include "platform/dos/host_calls.h"
#include "platform/host_dos.h"

namespace platform {
namespace {

using dos::DriveMap;

// A mapped directory as the host names it, so that the working directory
// (which the host gives with every link resolved) can be found under it. One
// that does not exist now stays as written: its drive is there, not ready.
std::string canonical(const std::string& path) {
    std::string resolved;
    return host::canonicalPath(path, resolved) == DosError::None ? resolved : path;
}

}  // namespace

HostDosSetup openHostDos(const char* drives, const std::string& workingDirectory) {
    auto parsed = dos::parseDriveMap(drives);
    if (!parsed.error.empty()) return {nullptr, parsed.error};
    dos::DriveMap map = parsed.map;
    for (auto& root : map.roots)
        if (!root.empty()) root = canonical(root);

    std::string working = canonical(workingDirectory);
    char drive = dos::deepestDriveHolding(map, working);
    if (drive == 0)
        return {nullptr, "the working directory " + working + " is outside every drive of " + dos::DrivesVariable};

    std::vector<std::string> below = dos::componentsBelow(map.roots[dos::driveIndex(drive)], working);
    auto dos = std::make_unique<dos::DosView>(std::move(map));
    if (!dos->startIn(drive, below))
        return {nullptr, "the working directory " + working + " cannot be read as a DOS directory"};
    PathTranslator* paths = dos.get();
    return {std::move(dos), {}, paths};
}

HostDosSetup openHostPaths(const char* drives, const std::string& workingDirectory) {
    HostDosSetup setup = openHostDos(drives, workingDirectory);
    if (setup.dos) return setup;
    auto parsed = dos::parseDriveMap(drives);
    if (!parsed.error.empty()) return setup;
    // Outside every drive: paths with a drive and host paths still have
    // their answers; only a relative DOS path has nowhere to start.
    dos::DriveMap map = parsed.map;
    std::string resolved;
    for (auto& root : map.roots)
        if (!root.empty() && host::canonicalPath(root, resolved) == DosError::None) root = resolved;
    auto dos = std::make_unique<dos::DosView>(std::move(map));
    PathTranslator* paths = dos.get();
    return {std::move(dos), {}, paths};
}

}  // namespace platform
