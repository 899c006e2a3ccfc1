/*
 * Maps DOS paths onto host directories. A drive letter picks a root from the drive map, and each
 * drive keeps its own current directory as a list of DOS names. resolvePath folds "." and ".."
 * first; resolveDirectory then walks the result from the root, looking up every component through
 * the name cache and joining its host name onto the host path. hostFailure splits a host ENOENT
 * into a missing file or a missing directory.
 */
#include "platform/dos/dos_view.h"

#include <new>

#include "platform/dos/short_name.h"
#include "platform/dos/host_calls.h"

namespace platform::dos {

DosView::DosView(dos::DriveMap drives) : drives_(std::move(drives)) {}

// The components are host names, each looked up as it stands in its parent; the cached DOS name is
// what gets stored, so the current directory holds DOS names. Drive and directory change only
// after every component is found.
bool DosView::startIn(char drive, const std::vector<std::string>& hostComponents) {
    std::string hostPath = drives_.roots[dos::driveIndex(drive)];
    std::vector<std::string> directory;
    for (const auto& component : hostComponents) {
        auto entry = names_.findHostName(hostPath, component);
        if (!entry.ok() || (entry.value.details.attribute & AttrDirectory) == 0) return false;
        directory.push_back(entry.value.dosName);
        hostPath = host::joinHostPath(hostPath, component);
    }
    currentDrive_ = drive;
    currentDirectories_[dos::driveIndex(drive)] = std::move(directory);
    return true;
}

// A program may end with files still open, as DOS programs do; DOS then
// closes them, writing out what was held back. So does the end of this view.
DosView::~DosView() { closeAll(); }

char DosView::currentDrive() { return currentDrive_; }

char DosView::mappedDrive(char letter) const {
    char drive = dos::driveLetter(letter);
    return drive != 0 && !drives_.roots[dos::driveIndex(drive)].empty() ? drive : 0;
}

void DosView::selectDrive(char letter) {
    // An unmapped letter is a drive that does not exist: the selection does not take.
    if (char drive = mappedDrive(letter)) currentDrive_ = drive;
}

std::string DosView::currentDirectory(char drive) {
    // 0 asks for the current drive; an unmapped drive yields an empty string.
    drive = mappedDrive(drive != 0 ? drive : currentDrive_);
    if (drive == 0) return {};
    return dos::directoryText(drive, currentDirectories_[dos::driveIndex(drive)]);
}

DosError DosView::changeDirectory(std::string_view path) {
    auto parsed = dos::parseDosPath(path);
    if (path.empty() || !parsed) return DosError::PathNotFound;
    // The last part counts as a directory too, so "DOCS" and "DOCS\" lead to the same place. An
    // empty path is refused rather than taken as the current directory.
    std::vector<std::string> steps = parsed->directories;
    if (!parsed->name.empty()) steps.push_back(parsed->name);
    auto directory = resolvePath(*parsed, steps);
    if (!directory.ok()) return directory.error;
    // The drive named in the path changes its own directory; the current drive stays.
    currentDirectories_[dos::driveIndex(directory.value.drive)] = std::move(directory.value.components);
    return DosError::None;
}

// Walks `components` from the drive's root. A lookup error other than FileNotFound is passed on,
// while a missing entry or a non-directory gives PathNotFound. The stored components are the
// entries' DOS names, not the spelling that was asked for.
DosResult<DosView::Directory> DosView::resolveDirectory(char drive, const std::vector<std::string>& components) {
    const std::string& root = drives_.roots[dos::driveIndex(drive)];
    if (root.empty()) return {{}, DosError::DeviceUnavailable};
    // A mapped directory that is missing (an unmounted medium, say) is a drive without its disk.
    host::EntryStatus status;
    if (host::statPath(root, status) != DosError::None || status.kind != dos::EntryKind::Directory) return {{}, DosError::DiskNotReady};

    Directory directory;
    directory.drive = drive;
    directory.hostPath = root;
    directory.details = detailsOf(status, {});
    for (const auto& component : components) {
        auto entry = findEntry(directory, component);
        if (!entry.ok() && entry.error != DosError::FileNotFound) return {{}, entry.error};
        if (!entry.ok() || (entry.value.details.attribute & AttrDirectory) == 0) return {{}, DosError::PathNotFound};
        directory.hostPath = host::joinHostPath(directory.hostPath, entry.value.hostName);
        directory.components.push_back(entry.value.dosName);
        directory.parentDetails = directory.details;
        directory.details = entry.value.details;
    }
    return {std::move(directory), DosError::None};
}

DosResult<DosView::Directory> DosView::resolvePath(const dos::DosPath& path, const std::vector<std::string>& steps) {
    char drive = path.drive != 0 ? path.drive : currentDrive_;
    // ".." is folded in text before any lookup, so "NOPE\..\X" resolves as "X" without checking
    // that NOPE exists; from {DOCS}, "..\OLD" gives {OLD}.
    std::vector<std::string> start = path.absolute ? std::vector<std::string>{} : currentDirectories_[dos::driveIndex(drive)];
    return resolveDirectory(drive, dos::walkComponents(std::move(start), steps));
}

DosResult<DosView::Target> DosView::resolveTarget(std::string_view path) {
    auto parsed = dos::parseDosPath(path);
    if (!parsed) return {{}, DosError::PathNotFound};
    // Only the directories are resolved; the last part is handed back unchecked, possibly empty or
    // holding wildcards, for the caller to judge.
    auto directory = resolvePath(*parsed, parsed->directories);
    if (!directory.ok()) return {{}, directory.error};
    return {{std::move(directory.value), std::move(parsed->name)}, DosError::None};
}

DosResult<DosView::Directory> DosView::resolveDirectoryPath(std::string_view path) {
    if (path.empty()) return resolvePath(dos::DosPath{}, {});
    auto parsed = dos::parseDosPath(path);
    if (!parsed) return {{}, DosError::PathNotFound};
    std::vector<std::string> steps = parsed->directories;
    if (!parsed->name.empty()) steps.push_back(parsed->name);
    return resolvePath(*parsed, steps);
}

DosError DosView::hostFailure(DosError error, const Directory& directory) {
    if (error != DosError::FileNotFound) return error;
    host::EntryStatus status;
    // A stat of the directory itself decides: if it is still there the answer is FileNotFound, and
    // if it is gone, PathNotFound.
    return host::statPath(directory.hostPath, status) == DosError::None ? DosError::FileNotFound
                                                                          : DosError::PathNotFound;
}

DosResult<ListedEntry> DosView::findEntry(const Directory& directory, std::string_view name) {
    return names_.find(directory.hostPath, dos::comparableName(name));
}

std::unique_ptr<std::uint8_t[]> DosView::allocateMemory(std::uint16_t paragraphs) {
    constexpr std::size_t ParagraphSize = 16;
    // The () zero-fills the block, and nothrow yields null instead of throwing; 0x1000 paragraphs
    // give 65536 bytes.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[paragraphs * ParagraphSize]());
}

}  // namespace platform::dos
