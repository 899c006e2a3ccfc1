/*
 * Implements the file calls of HostDos on host files. A handle is a slot in files_ offset by
 * FirstHandle. Opening and creating follow a fixed path: resolveTarget, then newName to validate
 * the short name and derive its DOS and host forms, then findEntry through the kept names, then a
 * host open or an exclusive create. Calls that change a directory read names_.inStep before the
 * host call, then report added or removed on success, or invalidate that directory's names on
 * failure. Reading, writing and closing are delegated to the BufferedFile in the slot.
 */
#include "platform/cp437.h"
#include "platform/dos/short_name.h"
#include "platform/dos/wildcard.h"
#include "platform/host/host_dos.h"
#include "platform/host/posix_calls.h"

namespace platform::host {

// Device names and names that are not valid short names give BadFileName. The host name is the
// base, plus a dot and the extension only when there is one, converted from CP437 to UTF-8.
DosResult<NewName> newName(std::string_view name) {
    auto parts = dos::parseShortName(name);
    if (!parts || dos::isDeviceName(name)) return {{}, DosError::BadFileName};
    std::string given = parts->base;
    if (!parts->extension.empty()) given += '.' + parts->extension;
    return {{dos::dosNameOf(*parts), cp437ToUtf8(given)}, DosError::None};
}

// Returns null both for a handle out of range and for an empty slot, and callers treat both as
// InvalidHandle.
BufferedFile* HostDos::file(FileHandle handle) {
    if (handle < FirstHandle || handle >= HandleLimit) return nullptr;
    return files_[handle - FirstHandle].get();
}

// Returns the first empty slot, or files_.size() when every slot is taken; callers compare against
// that to report TooManyFiles.
std::size_t HostDos::freeSlot() const {
    std::size_t slot = 0;
    while (slot < files_.size() && files_[slot]) ++slot;
    return slot;
}

// The slot must be free and in range. Slot 0 maps to FirstHandle. Created files carry their
// directory's host path here, while opened ones carry an empty string.
FileHandle HostDos::addFile(std::size_t slot, int descriptor, bool readOnly, std::string syncDirectory) {
    files_[slot] = std::make_unique<BufferedFile>(descriptor, readOnly, std::move(syncDirectory));
    return static_cast<FileHandle>(FirstHandle + slot);
}

// Opens for writing unless the entry has the read-only attribute.
DosResult<FileHandle> HostDos::openExisting(std::size_t slot, const Directory& directory, const ListedEntry& entry) {
    // Read-only is the layer's own rule: the kernel would let root write.
    bool readOnly = (entry.details.attribute & AttrReadOnly) != 0;
    int descriptor = -1;
    int error = openRegularFile(joinHostPath(directory.hostPath, entry.hostName), !readOnly, descriptor);
    if (error != 0) return {0, hostFailure(error, directory)};
    return {addFile(slot, descriptor, readOnly, {}), DosError::None};
}

// An existing entry with the same DOS name gives FileExists. Unlike openFile, the free slot is
// looked for only after the name has been checked.
DosResult<FileHandle> HostDos::createFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return {0, target.error};
    auto wanted = newName(target.value.name);
    if (!wanted.ok()) return {0, wanted.error};
    const Directory& directory = target.value.directory;
    auto existing = findEntry(directory, wanted.value.dosName);
    if (existing.ok()) return {0, DosError::FileExists};
    if (existing.error != DosError::FileNotFound) return {0, existing.error};
    std::size_t slot = freeSlot();
    if (slot == files_.size()) return {0, DosError::TooManyFiles};
    return createIn(slot, directory, wanted.value.hostName);
}

// Opens an existing file, writable unless marked read-only, or creates it when missing. The slot
// is checked first, so a full table fails before any lookup.
DosResult<FileHandle> HostDos::openFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return {0, target.error};
    auto wanted = newName(target.value.name);
    if (!wanted.ok()) return {0, wanted.error};
    std::size_t slot = freeSlot();
    if (slot == files_.size()) return {0, DosError::TooManyFiles};
    const Directory& directory = target.value.directory;
    auto existing = findEntry(directory, wanted.value.dosName);
    if (existing.ok()) return openExisting(slot, directory, existing.value);
    if (existing.error != DosError::FileNotFound) return {0, existing.error};
    // Missing: made empty, exclusively, so that nothing planted meanwhile is followed or cut.
    return createIn(slot, directory, wanted.value.hostName);
}

// A new file, made exclusively; the kept names learn of it without reading
// the directory again, unless another program changed it meanwhile.
DosResult<FileHandle> HostDos::createIn(std::size_t slot, const Directory& directory, const std::string& hostName) {
    // inStep is read before the host call, so that added knows whether the kept names matched the
    // directory before this change.
    int descriptor = -1;
    bool inStep = names_.inStep(directory.hostPath);
    int error = createNewFile(joinHostPath(directory.hostPath, hostName), descriptor);
    if (error != 0) {
        // A failed create may have raced with other changes, so the directory's names are dropped
        // to be read again on the next lookup.
        names_.invalidate(directory.hostPath);
        return {0, hostFailure(error, directory)};
    }
    names_.added(directory.hostPath, hostName, inStep);
    return {addFile(slot, descriptor, false, directory.hostPath), DosError::None};
}

// Wildcards are allowed, but the name must pass isWholePattern, otherwise BadFileName.
DosError HostDos::deleteFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return target.error;
    if (!dos::isWholePattern(target.value.name)) return DosError::BadFileName;
    auto pattern = dos::fcbPattern(target.value.name);
    const Directory& directory = target.value.directory;
    Descriptor opened;
    auto names = names_.names(directory.hostPath, opened);
    if (!names.ok()) return names.error;
    std::vector<dos::NameTable::Slot> entries;
    // Collects candidates from the kept names. Each is then checked again against the host at this
    // moment, through the opened directory descriptor.
    selectEntries(*names.value, *pattern, 0, entries);

    bool matched = false;
    DosError refusal = DosError::None;
    for (dos::NameTable::Slot slot : entries) {
        const char* hostName = names.value->hostName(slot);
        EntryDetails details;
        // Ordinary and read-only files only: hidden, system and directories are not seen.
        if (!admittedNow(opened.get(), hostName, 0, details)) continue;
        // A read-only match records AccessDenied but does not stop the loop, so its writable
        // neighbours are still deleted.
        matched = true;
        if (details.attribute & AttrReadOnly) {
            refusal = DosError::AccessDenied;
            continue;
        }
        // inStep is read afresh for each removal, because the previous removal has already updated
        // the names.
        bool inStep = names_.inStep(directory.hostPath);
        int error = removeFile(joinHostPath(directory.hostPath, hostName));
        if (error != 0) {
            names_.invalidate(directory.hostPath);
            // The first host failure stops the loop, leaving earlier matches deleted.
            return hostFailure(error, directory);
        }
        names_.removed(directory.hostPath, hostName, inStep);
    }
    // FileNotFound when nothing was admitted. Otherwise AccessDenied if any match was read-only,
    // else None.
    if (!matched) return DosError::FileNotFound;
    return refusal;
}

DosError HostDos::renameFile(std::string_view from, std::string_view to) {
    auto source = resolveTarget(from);
    if (!source.ok()) return source.error;
    auto destination = resolveTarget(to);
    if (!destination.ok()) return destination.error;
    // Only the source is refused for wildcards. The destination must instead pass newName as a
    // valid short name.
    if (dos::hasWildcards(source.value.name)) return DosError::BadFileName;
    auto wanted = newName(destination.value.name);
    if (!wanted.ok()) return wanted.error;
    const Directory& fromDirectory = source.value.directory;
    const Directory& toDirectory = destination.value.directory;
    // MS-DOS renames within one drive only.
    if (fromDirectory.drive != toDirectory.drive) return DosError::AccessDenied;

    // The source is looked up by the name as given, not through newName.
    auto entry = findEntry(fromDirectory, source.value.name);
    if (!entry.ok()) return entry.error;
    auto taken = findEntry(toDirectory, wanted.value.dosName);
    // Never replace: a read-only file there is refused as any write to it is.
    if (taken.ok()) return (taken.value.details.attribute & AttrReadOnly) ? DosError::AccessDenied : DosError::FileExists;
    if (taken.error != DosError::FileNotFound) return taken.error;

    bool fromInStep = names_.inStep(fromDirectory.hostPath);
    // When both names are in one directory, a single state read serves both updates.
    bool toInStep = fromDirectory.hostPath == toDirectory.hostPath ? fromInStep : names_.inStep(toDirectory.hostPath);
    int error = renameNoReplace(joinHostPath(fromDirectory.hostPath, entry.value.hostName),
                                joinHostPath(toDirectory.hostPath, wanted.value.hostName));
    if (error != 0) {
        names_.invalidate(fromDirectory.hostPath);
        names_.invalidate(toDirectory.hostPath);
        return hostFailure(error, fromDirectory);
    }
    // The removal is reported before the addition, which matters when both are in the same
    // directory.
    names_.removed(fromDirectory.hostPath, entry.value.hostName, fromInStep);
    names_.added(toDirectory.hostPath, wanted.value.hostName, toInStep);
    // The new name is on disk when the rename returns, as a closed file's data is.
    error = syncDirectory(toDirectory.hostPath);
    // The destination directory is synced first, the source only when it differs. A sync failure
    // becomes the result even though the rename has already taken place.
    if (error == 0 && fromDirectory.hostPath != toDirectory.hostPath) error = syncDirectory(fromDirectory.hostPath);
    return dosErrorFromErrno(error);
}

DosResult<std::uint32_t> HostDos::fileLength(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    return open->length();
}

DosResult<std::uint32_t> HostDos::readAt(FileHandle handle, std::uint32_t position, void* buffer,
                                         std::uint32_t count) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    return open->read(position, buffer, count);
}

DosError HostDos::writeAt(FileHandle handle, std::uint32_t position, const void* data, std::uint32_t count) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    return open->write(position, data, count);
}

// The slot is freed even when close reports an error, and that error is still returned.
DosError HostDos::closeFile(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    DosError error = open->close();
    files_[handle - FirstHandle].reset();
    return error;
}

// Close errors are ignored here. Every slot ends empty. This runs from the destructor and from the
// exit handler.
void HostDos::closeAll() {
    for (auto& open : files_) {
        if (open) open->close();
        open.reset();
    }
}

}  // namespace platform::host

namespace platform::host {

DosError HostDos::lockFile(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    // The second argument follows whether the file was opened writable.
    int error = lockWholeFile(open->descriptor(), !open->readOnly());
    if (error != 0) return dosErrorFromErrno(error);
    // The lock belongs to the open, not to this descriptor: a copy keeps it
    // after the handle is closed, until the program ends.
    int copy = -1;
    error = duplicateDescriptor(open->descriptor(), copy);
    // If the copy fails, the lock already taken stays on the open file.
    if (error != 0) return dosErrorFromErrno(error);
    lockedFiles_.emplace_back(copy);
    return DosError::None;
}

// Never creates a file: a missing name returns the lookup error. The file is opened read-only even
// when its attributes would allow writing.
DosResult<FileHandle> HostDos::openForReading(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return {0, target.error};
    auto wanted = newName(target.value.name);
    if (!wanted.ok()) return {0, wanted.error};
    std::size_t slot = freeSlot();
    if (slot == files_.size()) return {0, DosError::TooManyFiles};
    const Directory& directory = target.value.directory;
    auto existing = findEntry(directory, wanted.value.dosName);
    if (!existing.ok()) return {0, existing.error};
    int descriptor = -1;
    int error = openRegularFile(joinHostPath(directory.hostPath, existing.value.hostName), false, descriptor);
    if (error != 0) return {0, hostFailure(error, directory)};
    return {addFile(slot, descriptor, true, {}), DosError::None};
}

// An invalid handle is ignored silently.
void HostDos::reserveSpace(FileHandle handle, std::uint32_t length) {
    if (BufferedFile* open = file(handle)) open->reserve(length);
}

}  // namespace platform::host
