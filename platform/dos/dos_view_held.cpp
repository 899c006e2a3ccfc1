#include "platform/dos/dos_view.h"

// The directory a program must return to, found again by what it is.

namespace platform::dos {

DosError DosView::holdCurrentDirectory() {
    auto directory = resolveDirectory(currentDrive_, currentDirectories_[dos::driveIndex(currentDrive_)]);
    if (!directory.ok()) return directory.error;
    host::OwnedHandle held;
    if (DosError error = host::holdDirectory(directory.value.hostPath, held); error != DosError::None) return error;
    heldDirectory_ = std::move(held);
    heldDrive_ = currentDrive_;
    return DosError::None;
}

DosError DosView::returnToHeldDirectory() {
    if (heldDirectory_.get() == host::NoHandle) return DosError::PathNotFound;
    std::string path;
    if (host::currentPathOf(heldDirectory_.get(), path) != DosError::None) return DosError::PathNotFound;
    // The drive roots are kept as the host names them, as the path is.
    const std::string& root = drives_.roots[dos::driveIndex(heldDrive_)];
    if (!dos::holdsPath(root, path)) return DosError::PathNotFound;
    if (!startIn(heldDrive_, dos::componentsBelow(root, path))) return DosError::PathNotFound;
    return DosError::None;
}

HostFileType DosView::hostFileType(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return HostFileType::None;
    auto entry = findEntry(target.value.directory, target.value.name);
    if (!entry.ok()) return HostFileType::None;
    return host::fileTypeOf(host::joinHostPath(target.value.directory.hostPath, entry.value.hostName));
}

}  // namespace platform::dos
