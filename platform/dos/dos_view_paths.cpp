#include <cstring>

#include "platform/cp437.h"
#include "platform/dos/short_name.h"
#include "platform/dos/dos_view.h"
#include "platform/dos/short_alias.h"

// Translation between DOS paths and host paths, by the same lookups the DOS
// services make, so that a caller on the host and the programs agree on
// which file a path names.

namespace platform::dos {
namespace {

// The path with every link resolved, as the drive map's directories are
// kept; a missing directory on the way is "Path not found".
DosResult<std::string> resolvedPath(const std::string& path) {
    std::string resolved;
    DosError error = host::canonicalPath(path, resolved);
    if (error == DosError::FileNotFound) error = DosError::PathNotFound;
    return {std::move(resolved), error};
}

bool namesDirectoryOnly(std::string_view name) { return name.empty() || name == "." || name == ".."; }

// A host that ignores case (Windows) opens an entry under a name written
// another way than its own: the entry's own name, when the directory holds
// one that `name` leads to.
bool sameEntrySpelledOtherwise(const std::string& directory, const std::string& name, std::string& own) {
    std::string resolved;
    if (host::canonicalPath(host::joinHostPath(directory, name), resolved) != DosError::None) return false;
    std::string prefix = directory.empty() || directory.back() != '/' ? directory + '/' : directory;
    if (resolved.size() <= prefix.size() || resolved.compare(0, prefix.size(), prefix) != 0 ||
        resolved.find('/', prefix.size()) != std::string::npos)
        return false;
    own = resolved.substr(prefix.size());
    return own != name;
}

}  // namespace

DosResult<std::string> DosView::hostPathOf(std::string_view dosPath) {
    auto found = hostPathFor(dosPath);
    if (found.ok()) found.value = host::hostPathAsShown(found.value);
    return found;
}

DosResult<std::string> DosView::hostPathFor(std::string_view dosPath) {
    // A pattern names no one file.
    if (dos::hasWildcards(dosPath)) return {{}, DosError::BadFileName};
    auto parsed = dos::parseDosPath(dosPath);
    if (dosPath.empty() || !parsed) return {{}, DosError::PathNotFound};
    // No current drive: the working directory lies outside every drive.
    if (parsed->drive == 0 && currentDrive_ == 0) return {{}, DosError::DeviceUnavailable};
    if (namesDirectoryOnly(parsed->name)) {
        std::vector<std::string> steps = parsed->directories;
        if (!parsed->name.empty()) steps.push_back(parsed->name);
        auto directory = resolvePath(*parsed, steps);
        if (!directory.ok()) return {{}, directory.error};
        return {directory.value.hostPath, DosError::None};
    }
    auto directory = resolvePath(*parsed, parsed->directories);
    if (!directory.ok()) return {{}, directory.error};
    auto entry = findEntry(directory.value, parsed->name);
    if (entry.ok()) return {host::joinHostPath(directory.value.hostPath, entry.value.hostName), DosError::None};
    if (entry.error != DosError::FileNotFound) return {{}, entry.error};
    auto wanted = newName(parsed->name);
    if (!wanted.ok()) return {{}, wanted.error};
    return {host::joinHostPath(directory.value.hostPath, wanted.value.hostName), DosError::None};
}

DosResult<std::string> DosView::hostName(std::string_view name) {
    // The names last listed lead the way, from the drive's root down: the
    // host is not asked, so a disk that no longer answers cannot hold up a
    // caller that asks on every key.
    if (currentDrive_ == 0) return {{}, DosError::DeviceUnavailable};
    std::string directory = drives_.roots[dos::driveIndex(currentDrive_)];
    for (const std::string& component : currentDirectories_[dos::driveIndex(currentDrive_)]) {
        const char* hostName = names_.listedHostName(directory, component);
        if (hostName == nullptr) return {{}, DosError::PathNotFound};
        directory = host::joinHostPath(directory, hostName);
    }
    const char* hostName = names_.listedHostName(directory, dos::comparableName(name));
    if (hostName == nullptr) return {{}, DosError::FileNotFound};
    return {utf8ToCp437Shown(hostName), DosError::None};
}

DosResult<std::string> DosView::dosPathOf(std::string_view hostPath) {
    if (hostPath.empty()) return {{}, DosError::PathNotFound};
    // The directory part with its links resolved, as the programs see their
    // working directory; the last component as it stands, since a link there
    // is an entry of its own in the DOS view.
    std::string given = host::hostPathAsGiven(hostPath);
    std::size_t slash = given.find_last_of('/');
    std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
    auto directoryPath = resolvedPath(namesDirectoryOnly(name) ? given : parent);
    if (!directoryPath.ok()) return {{}, directoryPath.error};
    std::string path = namesDirectoryOnly(name) ? directoryPath.value : host::joinHostPath(directoryPath.value, name);
    bool lastIsName = !namesDirectoryOnly(name);

    char drive = dos::deepestDriveHolding(drives_, path);
    if (drive == 0 && lastIsName) {
        // A link from outside every drive names what it points to (a drive's
        // directory, a file on a drive).
        auto whole = resolvedPath(path);
        if (whole.ok() && dos::deepestDriveHolding(drives_, whole.value) != 0) {
            path = whole.value;
            drive = dos::deepestDriveHolding(drives_, path);
        }
    }
    if (drive == 0) return {{}, DosError::DeviceUnavailable};

    std::vector<std::string> below = dos::componentsBelow(drives_.roots[dos::driveIndex(drive)], path);
    if (below.empty()) lastIsName = false;
    std::string last = lastIsName ? below.back() : std::string();
    if (lastIsName) below.pop_back();

    Directory directory;
    directory.drive = drive;
    directory.hostPath = drives_.roots[dos::driveIndex(drive)];
    for (const auto& component : below) {
        auto entry = names_.findHostName(directory.hostPath, component);
        if (!entry.ok() && entry.error != DosError::FileNotFound) return {{}, entry.error};
        if (!entry.ok() || (entry.value.details.attribute & AttrDirectory) == 0) return {{}, DosError::PathNotFound};
        directory.components.push_back(entry.value.dosName);
        directory.hostPath = host::joinHostPath(directory.hostPath, component);
    }
    if (lastIsName) {
        auto entry = names_.findHostName(directory.hostPath, last);
        std::string spelled;
        if (entry.error == DosError::FileNotFound && sameEntrySpelledOtherwise(directory.hostPath, last, spelled))
            entry = names_.findHostName(directory.hostPath, spelled);
        if (entry.ok()) {
            directory.components.push_back(entry.value.dosName);
        } else if (entry.error != DosError::FileNotFound) {
            return {{}, entry.error};
        } else {
            // A file not made yet: a program could make it only under a valid
            // 8.3 name, and only when no other entry has that name already.
            dos::OwnName own = dos::ownName(last);
            if (!own.valid) return {{}, DosError::BadFileName};
            std::string dosName(own.dos, ::strnlen(own.dos, sizeof own.dos));
            auto taken = findEntry(directory, dosName);
            if (taken.ok()) return {{}, DosError::FileExists};
            if (taken.error != DosError::FileNotFound) return {{}, taken.error};
            directory.components.push_back(std::move(dosName));
        }
    }
    return {dos::directoryText(drive, directory.components), DosError::None};
}

}  // namespace platform::dos
