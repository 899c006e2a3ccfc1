/*
 * Carries out file services on the DOS view: names are resolved with resolveTarget, checked by
 * newName and looked up in the name cache before any host call. After a host call that changes a
 * directory, the cache is told of the one entry added or removed, along with the inStep state read
 * before the call; after a failed call the directory is invalidated instead. Open files live in
 * files_, whose slot i is handle FirstHandle + i, and reads, writes and closes go through their
 * BufferedFile.
 */
#include "platform/cp437.h"
#include "platform/dos/short_name.h"
#include "platform/dos/wildcard.h"
#include "platform/dos/dos_view.h"
#include "platform/dos/host_calls.h"

namespace platform::dos {

// The host name is rebuilt from the parsed base and extension and converted from code page 437 to
// UTF-8. Device names and names the 8.3 parse refuses give BadFileName.
DosResult<NewName> newName(std::string_view name) {
    auto parts = dos::parseShortName(name);
    if (!parts || dos::isDeviceName(name)) return {{}, DosError::BadFileName};
    std::string given = parts->base;
    if (!parts->extension.empty()) given += '.' + parts->extension;
    return {{dos::dosNameOf(*parts), cp437ToUtf8(given)}, DosError::None};
}

BufferedFile* DosView::file(FileHandle handle) {
    // Handle 5 is slot 0 and handle 19 is slot 14. A handle out of range and an empty slot both
    // give null, which callers report as InvalidHandle.
    if (handle < FirstHandle || handle >= HandleLimit) return nullptr;
    return files_[handle - FirstHandle].get();
}

std::size_t DosView::freeSlot() const {
    // The lowest free slot is taken, so a closed handle's number is the first to be reused.
    std::size_t slot = 0;
    while (slot < files_.size() && files_[slot]) ++slot;
    return slot;
}

FileHandle DosView::addFile(std::size_t slot, host::OwnedHandle opened, bool readOnly, std::string syncDirectory) {
    // Only files made by createIn get their directory's path here; openExisting passes an empty
    // string.
    files_[slot] = std::make_unique<BufferedFile>(std::move(opened), readOnly, std::move(syncDirectory));
    return static_cast<FileHandle>(FirstHandle + slot);
}

DosResult<FileHandle> DosView::openExisting(std::size_t slot, const Directory& directory, const ListedEntry& entry,
                                            bool forWriting) {
    // Read-only is the layer's own rule: a host may let an administrator write.
    bool readOnly = !forWriting || opensReadOnly(entry.details.attribute);
    host::OwnedHandle opened;
    DosError error = host::openRegularFile(host::joinHostPath(directory.hostPath, entry.hostName), !readOnly, opened);
    if (error != DosError::None) return {0, hostFailure(error, directory)};
    return {addFile(slot, std::move(opened), readOnly, {}), DosError::None};
}

DosResult<FileHandle> DosView::createFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return {0, target.error};
    auto wanted = newName(target.value.name);
    if (!wanted.ok()) return {0, wanted.error};
    const Directory& directory = target.value.directory;
    auto existing = findEntry(directory, wanted.value.dosName);
    // An existing name is refused with FileExists before any handle is sought, so that error comes
    // first even when every handle is taken.
    if (existing.ok()) return {0, DosError::FileExists};
    if (existing.error != DosError::FileNotFound) return {0, existing.error};
    std::size_t slot = freeSlot();
    if (slot == files_.size()) return {0, DosError::TooManyFiles};
    return createIn(slot, directory, wanted.value.hostName);
}

DosResult<DosView::Opening> DosView::locateFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return {{}, target.error};
    auto wanted = newName(target.value.name);
    if (!wanted.ok()) return {{}, wanted.error};
    // Unlike in createFile, the handle check comes before the lookup: with all 15 file handles
    // taken, the answer is TooManyFiles even for a missing file.
    std::size_t slot = freeSlot();
    if (slot == files_.size()) return {{}, DosError::TooManyFiles};
    auto existing = findEntry(target.value.directory, wanted.value.dosName);
    // FileNotFound stays in `existing` as the state of the file, not as a failure; openFile then
    // creates the file, while openForReading reports it.
    if (!existing.ok() && existing.error != DosError::FileNotFound) return {{}, existing.error};
    return {{std::move(target.value.directory), std::move(wanted.value), slot, std::move(existing)}, DosError::None};
}

DosResult<FileHandle> DosView::openFile(std::string_view name) {
    auto located = locateFile(name);
    if (!located.ok()) return {0, located.error};
    Opening& file = located.value;
    // An existing file is opened for reading and writing unless its attribute makes it read-only.
    if (file.existing.ok()) return openExisting(file.slot, file.directory, file.existing.value, true);
    // Missing: made empty, exclusively, so that nothing planted meanwhile is followed or cut.
    return createIn(file.slot, file.directory, file.name.hostName);
}

// A new file, made exclusively; the cached names learn of it without reading
// the directory again, unless another program changed it meanwhile.
DosResult<FileHandle> DosView::createIn(std::size_t slot, const Directory& directory, const std::string& hostName) {
    host::OwnedHandle created;
    // The cache's state is read before the host call changes the directory, and it is handed to
    // added() afterwards.
    bool inStep = names_.inStep(directory.hostPath);
    DosError error = host::createNewFile(host::joinHostPath(directory.hostPath, hostName), created);
    if (error != DosError::None) {
        // On failure the directory's cached names are invalidated rather than patched, and
        // hostFailure splits ENOENT.
        names_.invalidate(directory.hostPath);
        return {0, hostFailure(error, directory)};
    }
    names_.added(directory.hostPath, hostName, inStep);
    return {addFile(slot, std::move(created), false, directory.hostPath), DosError::None};
}

DosError DosView::deleteFile(std::string_view name) {
    auto target = resolveTarget(name);
    if (!target.ok()) return target.error;
    // Wildcards are allowed here, unlike in renameFile, but the name must still be a whole
    // pattern.
    if (!dos::isWholePattern(target.value.name)) return DosError::BadFileName;
    auto pattern = dos::fcbPattern(target.value.name);
    const Directory& directory = target.value.directory;
    if (!dos::hasWildcards(target.value.name)) names_.learn(directory.hostPath, dos::comparableName(target.value.name));
    host::OwnedHandle opened;
    auto names = names_.names(directory.hostPath, opened);
    if (!names.ok()) return names.error;
    std::vector<dos::NameTable::Slot> entries;
    // Mask 0 selects by name alone; each candidate's type and attributes then come from a fresh
    // stat through the open directory handle.
    selectEntries(*names.value, *pattern, 0, entries);

    bool matched = false;
    DosError refusal = DosError::None;
    for (dos::NameTable::Slot slot : entries) {
        const char* hostName = names.value->hostName(slot);
        EntryDetails details;
        // Ordinary and read-only files only: hidden, system and directories are not seen.
        if (!admittedNow(opened.get(), hostName, DeleteMask, details)) continue;
        matched = true;
        // A refused file is remembered and the rest are still deleted. For "*.TMP", with A.TMP
        // refused by deleteRefusal and B.TMP not, B.TMP is removed and A.TMP's refusal is
        // returned.
        if (DosError refused = deleteRefusal(details.attribute); refused != DosError::None) {
            refusal = refused;
            continue;
        }
        bool inStep = names_.inStep(directory.hostPath);
        DosError error = host::removeFile(host::joinHostPath(directory.hostPath, hostName));
        // The first host failure stops the loop; files removed before it stay removed.
        if (error != DosError::None) {
            names_.invalidate(directory.hostPath);
            return hostFailure(error, directory);
        }
        names_.removed(directory.hostPath, hostName, inStep);
    }
    // The result is FileNotFound only when no entry passed admittedNow; otherwise it is the last
    // refusal, or None.
    if (!matched) return DosError::FileNotFound;
    return refusal;
}

DosError DosView::renameFile(std::string_view from, std::string_view to) {
    auto source = resolveTarget(from);
    if (!source.ok()) return source.error;
    auto destination = resolveTarget(to);
    if (!destination.ok()) return destination.error;
    // Both paths are resolved first, so a bad directory in either one is reported before a
    // wildcard in the source name.
    if (dos::hasWildcards(source.value.name)) return DosError::BadFileName;
    auto wanted = newName(destination.value.name);
    if (!wanted.ok()) return wanted.error;
    const Directory& fromDirectory = source.value.directory;
    const Directory& toDirectory = destination.value.directory;
    // MS-DOS renames within one drive only.
    if (fromDirectory.drive != toDirectory.drive) return DosError::AccessDenied;

    auto entry = findEntry(fromDirectory, source.value.name);
    if (!entry.ok()) return entry.error;
    // findEntry ignores case, so renaming a file to its own name, or changing only its case, finds
    // the file itself and is refused as taken.
    auto taken = findEntry(toDirectory, wanted.value.dosName);
    // Never replace: a read-only file there is refused as any write to it is.
    if (taken.ok()) return takenNameRefusal(taken.value.details.attribute);
    if (taken.error != DosError::FileNotFound) return taken.error;

    bool fromInStep = names_.inStep(fromDirectory.hostPath);
    // Within one directory, the same snapshot serves both the removal and the addition.
    bool toInStep = fromDirectory.hostPath == toDirectory.hostPath ? fromInStep : names_.inStep(toDirectory.hostPath);
    DosError error = host::renameNoReplace(host::joinHostPath(fromDirectory.hostPath, entry.value.hostName),
                                           host::joinHostPath(toDirectory.hostPath, wanted.value.hostName));
    if (error != DosError::None) {
        names_.invalidate(fromDirectory.hostPath);
        names_.invalidate(toDirectory.hostPath);
        // Both directories are invalidated, and the error is read against the source directory.
        return hostFailure(error, fromDirectory);
    }
    names_.removed(fromDirectory.hostPath, entry.value.hostName, fromInStep);
    names_.added(toDirectory.hostPath, wanted.value.hostName, toInStep);
    // The new name is on disk when the rename returns, as a closed file's data is.
    error = host::syncDirectory(toDirectory.hostPath);
    // The target directory is synced first, then the source if it differs and the first sync
    // succeeded; the first sync error is what gets returned.
    if (error == DosError::None && fromDirectory.hostPath != toDirectory.hostPath)
        error = host::syncDirectory(fromDirectory.hostPath);
    return error;
}

DosResult<std::uint32_t> DosView::fileLength(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    return open->length();
}

DosResult<FileStamp> DosView::fileStamp(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return {{}, DosError::InvalidHandle};
    FileStamp stamp;
    // The stamp is returned together with the host's error, whatever that error is.
    DosError error = host::fileStampOf(open->handle(), stamp);
    return {stamp, error};
}

DosResult<PropertiesLeft> DosView::passOnProperties(FileHandle from, FileHandle heir) {
    BufferedFile* old = file(from);
    BufferedFile* made = file(heir);
    if (old == nullptr || made == nullptr) return {{}, DosError::InvalidHandle};
    PropertiesLeft left;
    DosError error = host::passOnProperties(old->handle(), made->handle(), left);
    return {left, error};
}

void DosView::removeWhenInterrupted(std::string_view name) {
    // An empty name and a name that does not resolve both reach the host as an empty path.
    if (name.empty()) {
        host::removeWhenInterrupted({});
        return;
    }
    DosResult<std::string> path = hostPathFor(name);
    host::removeWhenInterrupted(path.ok() ? path.value : std::string());
}

DosResult<std::uint32_t> DosView::readAt(FileHandle handle, std::uint32_t position, void* buffer,
                                         std::uint32_t count) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    return open->read(position, buffer, count);
}

DosError DosView::writeAt(FileHandle handle, std::uint32_t position, const void* data, std::uint32_t count) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    return open->write(position, data, count);
}

DosError DosView::closeFile(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    // The slot is freed even when close reports an error, so the handle is gone either way.
    DosError error = open->close();
    files_[handle - FirstHandle].reset();
    return error;
}

DosError DosView::closeUnsynced(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    // Passes false to close; as in closeFile, the slot is freed whatever close reports.
    DosError error = open->close(false);
    files_[handle - FirstHandle].reset();
    return error;
}

void DosView::closeAll() {
    for (auto& open : files_) {
        // Errors from close are dropped, and every slot ends up empty.
        if (open) open->close();
        open.reset();
    }
}

DosError DosView::lockFile(FileHandle handle) {
    BufferedFile* open = file(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    // The lock is taken on the open host handle, with the flag set when the file was not opened
    // read-only.
    DosError error = host::lockWholeFile(open->handle(), !open->readOnly());
    if (error != DosError::None) return error;
    // The lock belongs to the open, not to this handle: a copy keeps it
    // after the handle is closed, until the program ends.
    host::OwnedHandle copy;
    error = host::duplicateHandle(open->handle(), copy);
    if (error != DosError::None) return error;
    lockedFiles_.push_back(std::move(copy));
    return DosError::None;
}

LockHolder DosView::lockHolder(FileHandle handle) {
    BufferedFile* open = file(handle);
    // An unknown handle reports LockHolder::Nobody rather than an error.
    return open == nullptr ? LockHolder::Nobody : host::lockHolderOf(open->handle());
}

DosResult<FileHandle> DosView::openForReading(std::string_view name) {
    auto located = locateFile(name);
    if (!located.ok()) return {0, located.error};
    Opening& file = located.value;
    // A missing file is not created: its FileNotFound is returned, and an existing file opens
    // read-only.
    if (!file.existing.ok()) return {0, file.existing.error};
    return openExisting(file.slot, file.directory, file.existing.value, false);
}

void DosView::reserveSpace(FileHandle handle, std::uint32_t length) {
    // An invalid handle is ignored without an error.
    if (BufferedFile* open = file(handle)) open->reserve(length);
}

}  // namespace platform::dos
