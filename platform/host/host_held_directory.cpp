/*
 * Keeps the current directory as an open descriptor so that a program can return to it even after
 * it has been renamed or moved. The way back asks the kernel for the directory's present path,
 * checks that it still lies under the held drive's root, and re-enters it with startIn.
 */
#include <sys/stat.h>

#include "platform/host/host_dos.h"
#include "platform/host/posix_calls.h"

// The directory a program must return to, found again by what it is.

namespace platform::host {

// Resolves the current directory afresh, so only an existing directory is held. Success replaces
// any earlier hold.
DosError HostDos::holdCurrentDirectory() {
    auto directory = resolveDirectory(currentDrive_, currentDirectories_[dos::driveIndex(currentDrive_)]);
    if (!directory.ok()) return directory.error;
    Descriptor held;
    if (int error = holdDirectory(directory.value.hostPath, held)) return dosErrorFromErrno(error);
    heldDirectory_ = std::move(held);
    heldDrive_ = currentDrive_;
    return DosError::None;
}

// PathNotFound when nothing is held, when the path cannot be read, when it has left the drive's
// root, or when startIn cannot step through it.
DosError HostDos::returnToHeldDirectory() {
    if (heldDirectory_.get() < 0) return DosError::PathNotFound;
    std::string path;
    if (currentPathOf(heldDirectory_.get(), path) != 0) return DosError::PathNotFound;
    // The drive roots are kept as the kernel names them, as the path is.
    const std::string& root = drives_.roots[dos::driveIndex(heldDrive_)];
    if (!dos::holdsPath(root, path)) return DosError::PathNotFound;
    if (!startIn(heldDrive_, dos::componentsBelow(root, path))) return DosError::PathNotFound;
    return DosError::None;
}

// linkStatus does not follow links, so a link is reported as a link. Any type not matched above is
// taken to be a device.
NameKind HostDos::nameKind(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return NameKind::None;
    auto entry = findEntry(target.value.directory, target.value.name);
    if (!entry.ok()) return NameKind::None;
    struct stat status {};
    if (linkStatus(joinHostPath(target.value.directory.hostPath, entry.value.hostName), status) != 0)
        return NameKind::None;
    if (S_ISREG(status.st_mode)) return NameKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return NameKind::Directory;
    if (S_ISLNK(status.st_mode)) return NameKind::SymbolicLink;
    if (S_ISFIFO(status.st_mode)) return NameKind::Fifo;
    if (S_ISSOCK(status.st_mode)) return NameKind::Socket;
    return NameKind::Device;
}

}  // namespace platform::host
