/*
 * HostDos maps DOS drive letters and paths onto host directories given by a DriveMap. A DOS path
 * is parsed, its directory steps are applied to the drive's current directory (or to its root when
 * absolute), and resolveDirectory looks each step up through names_, building the host path while
 * keeping the DOS names it finds. resolveTarget adds the final name, unresolved, for the file
 * operations to use. Each instance links itself into a global list while alive, and a handler
 * registered once with std::atexit closes the files of every instance still on it.
 */
#include "platform/host/host_dos.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/dos/dos_path.h"
#include "platform/dos/short_name.h"
#include "platform/host/posix_calls.h"

namespace platform::host {

namespace {

// Every HostDos alive, so that the end of the program can close their files.
// A plain list of pointers: it needs no destructor to run at exit.
HostDos* firstLive = nullptr;

// Walks the list from its head and closes every open file of each instance, so that buffered data
// reaches the host when the program exits without destroying them.
void closeAllAtExit() {
    for (HostDos* dos = firstLive; dos != nullptr; dos = dos->nextLive()) dos->closeAll();
}

}  // namespace

// The function-local static makes the std::atexit registration happen once, however many instances
// are built; its result is not used.
HostDos::HostDos(DriveMap drives) : drives_(std::move(drives)) {
    // A program may end (std::exit) with files still open, as DOS programs
    // do; DOS then closes them, writing out what was held back. So do we.
    static const bool registered = std::atexit(closeAllAtExit) == 0;
    (void)registered;
    // The new instance goes to the head of the list, so the list runs from newest to oldest.
    nextLive_ = firstLive;
    firstLive = this;
}

// Steps down from the drive root by host names rather than DOS names, recording the DOS name of
// each step. `drive` must be an uppercase mapped letter, since the index is not checked here.
bool HostDos::startIn(char drive, const std::vector<std::string>& hostComponents) {
    std::string hostPath = drives_.roots[driveIndex(drive)];
    std::vector<std::string> directory;
    for (const auto& component : hostComponents) {
        auto entry = names_.findHostName(hostPath, component);
        // A missing step, or one that is not a directory, returns false before any state has
        // changed.
        if (!entry.ok() || (entry.value.details.attribute & AttrDirectory) == 0) return false;
        directory.push_back(entry.value.dosName);
        hostPath = joinHostPath(hostPath, component);
    }
    // Drive and directory are set only once every component has resolved, so a failed call leaves
    // the current position as it was.
    currentDrive_ = drive;
    currentDirectories_[driveIndex(drive)] = std::move(directory);
    return true;
}

// Files are closed first. The pointer-to-pointer walk then unlinks this instance the same way
// whether it is the head or further down the list.
HostDos::~HostDos() {
    closeAll();
    for (HostDos** link = &firstLive; *link != nullptr; link = &(*link)->nextLive_) {
        if (*link == this) {
            *link = nextLive_;
            break;
        }
    }
}

char HostDos::currentDrive() { return currentDrive_; }

// Lowercase letters are folded to uppercase. Characters outside A to Z are ignored, as unmapped
// letters are.
void HostDos::selectDrive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // An unmapped letter is a drive that does not exist: the selection does not take.
    if (letter >= 'A' && letter <= 'Z' && !drives_.roots[driveIndex(letter)].empty()) currentDrive_ = letter;
}

// A drive of 0 means the current drive. Out-of-range or unmapped letters give an empty string
// rather than an error.
std::string HostDos::currentDirectory(char drive) {
    if (drive == 0) drive = currentDrive_;
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    if (drive < 'A' || drive > 'Z' || drives_.roots[driveIndex(drive)].empty()) return {};
    return dos::directoryText(drive, currentDirectories_[driveIndex(drive)]);
}

// An empty path or one that does not parse gives PathNotFound.
DosError HostDos::changeDirectory(std::string_view path) {
    auto parsed = dos::parseDosPath(path);
    if (path.empty() || !parsed) return DosError::PathNotFound;
    char drive = parsed->drive != 0 ? parsed->drive : currentDrive_;
    if (drives_.roots[driveIndex(drive)].empty()) return DosError::DeviceUnavailable;
    std::vector<std::string> steps = parsed->directories;
    // The final name counts as one more directory, so "SUB\DEEP" walks through both SUB and DEEP.
    if (!parsed->name.empty()) steps.push_back(parsed->name);
    std::vector<std::string> start = parsed->absolute ? std::vector<std::string>{} : currentDirectories_[driveIndex(drive)];
    // The components stored afterwards are the DOS names found in the listings, not the text as
    // typed.
    auto directory = resolveDirectory(drive, dos::walkComponents(std::move(start), steps));
    if (!directory.ok()) return directory.error;
    // The drive named in the path changes its own directory; the current drive stays.
    currentDirectories_[driveIndex(drive)] = std::move(directory.value.components);
    return DosError::None;
}

// The root must stat as a directory, otherwise DiskNotReady. Each component is looked up through
// its comparable form. Lookup errors other than FileNotFound are passed on, while a missing entry
// or a non-directory gives PathNotFound.
DosResult<HostDos::Directory> HostDos::resolveDirectory(char drive, const std::vector<std::string>& components) {
    const std::string& root = drives_.roots[driveIndex(drive)];
    if (root.empty()) return {{}, DosError::DeviceUnavailable};
    // A mapped directory that is missing (an unmounted medium, say) is a drive without its disk.
    struct stat status {};
    if (statPath(root, status) != 0 || !S_ISDIR(status.st_mode)) return {{}, DosError::DiskNotReady};

    Directory directory;
    directory.drive = drive;
    directory.hostPath = root;
    for (const auto& component : components) {
        auto entry = names_.find(directory.hostPath, dos::comparableName(component));
        if (!entry.ok() && entry.error != DosError::FileNotFound) return {{}, entry.error};
        if (!entry.ok() || (entry.value.details.attribute & AttrDirectory) == 0) return {{}, DosError::PathNotFound};
        // parentHostPath trails one step behind; for the root itself it stays empty.
        directory.parentHostPath = directory.hostPath;
        directory.hostPath = joinHostPath(directory.hostPath, entry.value.hostName);
        directory.components.push_back(entry.value.dosName);
    }
    return {std::move(directory), DosError::None};
}

// Unlike changeDirectory, the final name is left unresolved and may be empty or hold wildcards,
// for the caller to interpret.
DosResult<HostDos::Target> HostDos::resolveTarget(std::string_view path) {
    auto parsed = dos::parseDosPath(path);
    if (!parsed) return {{}, DosError::PathNotFound};
    char drive = parsed->drive != 0 ? parsed->drive : currentDrive_;
    if (drives_.roots[driveIndex(drive)].empty()) return {{}, DosError::DeviceUnavailable};
    std::vector<std::string> start = parsed->absolute ? std::vector<std::string>{} : currentDirectories_[driveIndex(drive)];
    auto directory = resolveDirectory(drive, dos::walkComponents(std::move(start), parsed->directories));
    if (!directory.ok()) return {{}, directory.error};
    return {{std::move(directory.value), std::move(parsed->name)}, DosError::None};
}

// ENOENT is ambiguous. If the directory still stats, the file was missing; otherwise the directory
// itself has gone, and the result is PathNotFound.
DosError HostDos::hostFailure(int error, const Directory& directory) {
    if (error != ENOENT) return dosErrorFromErrno(error);
    struct stat status {};
    return statPath(directory.hostPath, status) == 0 ? DosError::FileNotFound : DosError::PathNotFound;
}

DosResult<ListedEntry> HostDos::findEntry(const Directory& directory, std::string_view name) {
    return names_.find(directory.hostPath, dos::comparableName(name));
}

// Allocates 16 bytes per paragraph, zero-filled, returning null instead of throwing when memory
// runs out. For example, 0x1000 paragraphs give 65536 bytes; the most, 65535, give 1048560.
std::unique_ptr<std::uint8_t[]> HostDos::allocateMemory(std::uint16_t paragraphs) {
    constexpr std::size_t ParagraphSize = 16;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[paragraphs * ParagraphSize]());
}

}  // namespace platform::host
