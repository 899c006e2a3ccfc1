/*
 * Rehearses a run of DOS file changes without making any. Reads pass to the wrapped view. Each
 * delete, rename, create, write-open and write is checked by a host probe and recorded in a
 * shadow, keyed by host directory and upper-cased last name. A shadow is filled from the real view
 * the first time its name is touched; after that, every call sees the shadow rather than the disk.
 * Handles are slots of a fixed array numbered from FirstHandle, each naming a shadow key and,
 * optionally, a real read handle. A RoomLedger charges blocks and inodes per file system as the
 * run would, and each refusal keeps its reason for lastRefusal.
 */
#include "platform/dos/rehearsal_view.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_view.h"
#include "platform/dos/short_name.h"
#include "platform/host_dos.h"

namespace platform::dos {
namespace {

// Adds directories to AnyFileMask, so the single findFirst in shadowOf records whatever occupies
// the name, not only plain files.
constexpr std::uint8_t EveryEntry = AnyFileMask | AttrDirectory;
constexpr std::uint64_t LargestFile = 0xFFFFFFFFull;  // a DOS file's length is 32 bits
// What the rehearsal copies of written bytes into memory, for all files together.
constexpr std::uint64_t CopiedBytesLimit = 64ull * 1024 * 1024;
// Rehearsal handles are numbered like the real view's, starting at the same first value.
constexpr FileHandle FirstHandle = DosView::FirstHandle;

// The text after the last backslash, slash or colon, or the whole name when none occurs:
// "C:\DATA\A.TXT" gives "A.TXT" and "B:X" gives "X".
std::string_view lastPartOf(std::string_view name) {
    std::size_t at = name.find_last_of("\\/:");
    return at == std::string_view::npos ? name : name.substr(at + 1);
}

std::string shownBytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

// Asks the host once per directory and caches the device. A directory whose room cannot be read,
// or is reported with a zero block size, is cached as ~0 and listed as uncounted; every later
// lookup for it finds no disk and returns null, so its changes go uncharged.
RoomLedger::Disk* RoomLedger::diskOf(const std::string& directory) {
    auto known = devices_.find(directory);
    if (known != devices_.end()) {
        auto disk = disks_.find(known->second);
        return disk == disks_.end() ? nullptr : &disk->second;
    }
    host::HostRoom room;
    if (host::roomOf(directory, room) != DosError::None || room.blockSize == 0) {
        devices_[directory] = ~0ull;
        uncounted_.insert(directory);
        return nullptr;
    }
    devices_[directory] = room.device;
    // One file system seen from two directories is one room.
    auto [disk, made] = disks_.try_emplace(room.device);
    // The room is snapshotted only when the disk is first seen; later takes and gives work on this
    // count, not on fresh host figures.
    if (made) disk->second.room = room;
    return &disk->second;
}

// Rounds up to whole blocks, or leaves bytes as they are when the room is uncounted. With
// 4096-byte blocks, 5000 gives 8192 and 0 stays 0.
std::uint64_t RoomLedger::rounded(const std::string& directory, std::uint64_t bytes) {
    Disk* disk = diskOf(directory);
    std::uint64_t block = disk != nullptr ? disk->room.blockSize : 1;
    return (bytes + block - 1) / block * block;
}

// Charges whole blocks against the snapshot; 5000 bytes with 4096-byte blocks takes 2. Zero bytes,
// or an uncounted directory, always passes. After the first shortfall the disk is marked short and
// later takes pass, so only that first shortfall is reported.
DosError RoomLedger::take(const std::string& directory, std::uint64_t bytes, std::string& why) {
    Disk* disk = diskOf(directory);
    if (disk == nullptr || disk->blocksShort || bytes == 0) return DosError::None;
    std::uint64_t blocks = (bytes + disk->room.blockSize - 1) / disk->room.blockSize;
    if (blocks > disk->room.freeBlocks) {
        why = "the disk has room for " + shownBytes(disk->room.freeBlocks * disk->room.blockSize) +
              " more for this user, and this step needs " + shownBytes(blocks * disk->room.blockSize) +
              "; room is not counted after this";
        disk->blocksShort = true;
        return DosError::DiskFull;
    }
    disk->room.freeBlocks -= blocks;
    return DosError::None;
}

void RoomLedger::give(const std::string& directory, std::uint64_t bytes) {
    // Returns whole blocks only, rounding down: 10000 bytes with 4096-byte blocks gives back 2.
    if (Disk* disk = diskOf(directory)) disk->room.freeBlocks += bytes / disk->room.blockSize;
}

DosError RoomLedger::takeEntry(const std::string& directory, std::string& why) {
    Disk* disk = diskOf(directory);
    // Entries are charged only where the file system counts them; as with blocks, only the first
    // shortfall is reported.
    if (disk == nullptr || !disk->room.countsEntries || disk->entriesShort) return DosError::None;
    if (disk->room.freeEntries == 0) {
        why = "the file system has no inode left for a new file";
        disk->entriesShort = true;
        return DosError::DiskFull;
    }
    --disk->room.freeEntries;
    return DosError::None;
}

void RoomLedger::giveEntry(const std::string& directory) {
    Disk* disk = diskOf(directory);
    if (disk != nullptr && disk->room.countsEntries) ++disk->room.freeEntries;
}

RehearsalView::RehearsalView(std::unique_ptr<DosServices> view, PathTranslator& paths)
    : view_(std::move(view)), paths_(paths) {
    // Starts with the host's questions that went unasked; unasked() adds the uncounted directories
    // when it is called.
    for (const std::string& line : host::unaskedQuestions()) unasked_.insert(line);
}

std::vector<std::string> RehearsalView::unasked() {
    std::vector<std::string> lines(unasked_.begin(), unasked_.end());
    for (const std::string& directory : room_.uncounted())
        lines.push_back("the free room of " + host::hostPathAsShown(directory) + " (the system would not tell)");
    return lines;
}

DosError RehearsalView::refuse(DosError error, std::string why, bool carriedOn) {
    // Keeps the reason and whether the rehearsal carried on past the refusal, then returns the
    // error so callers can return refuse(...) directly.
    last_ = {std::move(why), carriedOn};
    return error;
}

DosResult<RehearsalView::Place> RehearsalView::placeOf(std::string_view name) {
    auto hostPath = paths_.hostPathOf(name);
    if (!hostPath.ok()) {
        // The error the view's own file calls give for such a name, which
        // the path translation may name otherwise.
        auto opened = view_->openForReading(name);
        if (opened.ok()) view_->closeFile(opened.value);
        bool named = opened.error != DosError::None && opened.error != DosError::FileNotFound;
        return {{}, named ? opened.error : hostPath.error};
    }
    Place place;
    place.hostPath = hostPath.value;
    std::size_t slash = place.hostPath.find_last_of("/\\");
    // The directory is "." when the host path has no separator and "/" when the separator comes
    // first; the key upper-cases the DOS last part, so names differing only in case share one
    // shadow.
    place.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : place.hostPath.substr(0, slash);
    place.lastPart = std::string(lastPartOf(name));
    place.key = place.directory + '/' + upperCased(place.lastPart);
    return {std::move(place), DosError::None};
}

// Built on first touch from one findFirst in the real view; later calls return the stored shadow,
// so rehearsed changes win over the disk. Allocated size and link count are read only for
// non-directories, and links stays 1 when the host cannot tell.
RehearsalView::Shadow& RehearsalView::shadowOf(const Place& place, std::string_view name) {
    auto known = shadows_.find(place.key);
    if (known != shadows_.end()) return known->second;
    Shadow& shadow = shadows_[place.key];
    shadow.directory = place.directory;
    SearchRecord found{};
    if (view_->findFirst(upperCased(name), EveryEntry, found) == DosError::None) {
        shadow.present = true;
        shadow.source = std::string(name);
        shadow.hostPath = place.hostPath;
        shadow.attribute = found.attribute;
        shadow.length = found.size;
        host::HostFileUse use;
        if ((found.attribute & AttrDirectory) == 0 && host::fileUseOf(place.hostPath, use) == DosError::None) {
            shadow.allocated = use.allocated;
            shadow.links = use.links;
        }
    }
    return shadow;
}

RehearsalView::Open* RehearsalView::openOf(FileHandle handle) {
    // Out-of-range or unused slots give null, which callers turn into InvalidHandle.
    if (handle < FirstHandle || handle >= FirstHandle + opens_.size()) return nullptr;
    Open& open = opens_[handle - FirstHandle];
    return open.used ? &open : nullptr;
}

std::size_t RehearsalView::freeSlot() const {
    // The lowest unused slot, or opens_.size() when all 15 are in use, which callers report as
    // TooManyFiles.
    std::size_t slot = 0;
    while (slot < opens_.size() && opens_[slot].used) ++slot;
    return slot;
}

bool RehearsalView::fileExists(std::string_view name) {
    // A wildcard name has no single shadow, so it is asked of the real view, which rehearsed
    // changes never reach.
    if (hasWildcards(lastPartOf(name))) return view_->fileExists(name);
    auto place = placeOf(name);
    if (!place.ok()) return false;
    const Shadow& shadow = shadowOf(place.value, name);
    // Directories and volume labels do not count as files here.
    return shadow.present && (shadow.attribute & (AttrDirectory | AttrVolume)) == 0;
}

DosError RehearsalView::deleteFile(std::string_view name) {
    clearRefusal();
    auto place = placeOf(name);
    if (!place.ok()) return place.error;
    if (hasWildcards(place.value.lastPart))
        return refuse(DosError::BadFileName, "the check deletes one file by its name only", false);
    Shadow& shadow = shadowOf(place.value, name);
    std::string shown(lastPartOf(name));
    // Carried on as if the user had taken the file away, so that the steps
    // after it are checked too.
    DosError refused = shadow.present ? deleteRefusal(shadow.attribute) : DosError::FileNotFound;
    std::string why;
    // deleteRefusal giving FileNotFound for a present entry means its attribute hides it from a
    // delete.
    if (shadow.present && refused == DosError::FileNotFound) {
        why = shown + " is hidden, a system file or no file, which a delete does not see";
    } else if (refused == DosError::AccessDenied) {
        why = shown + " is read-only";
    } else if (refused == DosError::None) {
        // A file made in the rehearsal has no host path yet, so an empty path is passed and only
        // its directory is probed.
        refused = host::probeRemoveEntry(place.value.directory, shadow.source.empty() ? "" : shadow.hostPath, why);
        // The last link gone frees the file's room; another link keeps it.
        if (refused == DosError::None && shadow.links <= 1) {
            room_.give(place.value.directory, shadow.allocated);
            room_.giveEntry(place.value.directory);
        }
    }
    // The name is emptied whatever the outcome, so later steps see it gone; the directory is kept
    // for room counting.
    shadow = Shadow{};
    shadow.directory = place.value.directory;
    return refused == DosError::None ? refused : refuse(refused, why, true);
}

DosError RehearsalView::renameFile(std::string_view from, std::string_view to) {
    clearRefusal();
    auto source = placeOf(from);
    if (!source.ok()) return source.error;
    auto target = placeOf(to);
    if (!target.ok()) return target.error;
    if (hasWildcards(source.value.lastPart)) return DosError::BadFileName;
    if (!newName(target.value.lastPart).ok()) return DosError::BadFileName;
    // A copy, because the source entry is reset once the target has taken it.
    Shadow moved = shadowOf(source.value, from);
    if (!moved.present) return refuse(DosError::FileNotFound, {}, false);
    Shadow& taken = shadowOf(target.value, to);
    DosError refused = DosError::None;
    std::string why;
    // Never replace: a read-only file there is refused as any write to it is.
    if (taken.present) {
        refused = takenNameRefusal(taken.attribute);
        why = std::string(lastPartOf(to)) + " is there already";
    } else {
        // Removing from the old directory and adding to the new are both probed, the second only
        // when the first passes.
        refused = host::probeRemoveEntry(source.value.directory, moved.source.empty() ? "" : moved.hostPath, why);
        if (refused == DosError::None) refused = host::probeNewEntry(target.value.directory, why);
    }
    // The shadow moves even when refused, carried on as if renamed, and the source name is left
    // absent.
    moved.directory = target.value.directory;
    shadows_[target.value.key] = std::move(moved);
    Shadow& left = shadows_[source.value.key];
    left = Shadow{};
    left.directory = source.value.directory;
    return refused == DosError::None ? refused : refuse(refused, why, true);
}

// Probes the directory and then charges an inode. A passing probe still yields the caller's
// refused error (FileExists from createFile) with its reason. Whatever the outcome, the shadow
// becomes an empty archive file and the slot is taken, so the handle comes back with the error and
// later writes are still checked.
DosResult<FileHandle> RehearsalView::makeNew(const Place& place, std::size_t slot, DosError refused) {
    std::string why;
    DosError error = host::probeNewEntry(place.directory, why);
    if (error == DosError::None) error = room_.takeEntry(place.directory, why);
    if (refused != DosError::None && error == DosError::None) {
        error = refused;
        why = place.lastPart + " is there already";
    }
    Shadow& shadow = shadows_[place.key];
    shadow = Shadow{};
    shadow.present = true;
    shadow.directory = place.directory;
    shadow.attribute = AttrArchive;
    opens_[slot] = {true, place.key, 0, false};
    FileHandle handle = static_cast<FileHandle>(FirstHandle + slot);
    if (error != DosError::None) refuse(error, why, true);
    return {handle, error};
}

DosResult<FileHandle> RehearsalView::createFile(std::string_view name) {
    clearRefusal();
    auto place = placeOf(name);
    if (!place.ok()) return {0, place.error};
    if (!newName(place.value.lastPart).ok()) return {0, DosError::BadFileName};
    std::size_t slot = freeSlot();
    if (slot == opens_.size()) return {0, DosError::TooManyFiles};
    const Shadow& shadow = shadowOf(place.value, name);
    // An existing name gives FileExists, yet the handle still opens on a fresh, empty shadow.
    return makeNew(place.value, slot, shadow.present ? DosError::FileExists : DosError::None);
}

DosResult<FileHandle> RehearsalView::openFile(std::string_view name) {
    clearRefusal();
    auto place = placeOf(name);
    if (!place.ok()) return {0, place.error};
    // The last part must pass newName here as in createFile, since a missing name is made.
    if (!newName(place.value.lastPart).ok()) return {0, DosError::BadFileName};
    std::size_t slot = freeSlot();
    if (slot == opens_.size()) return {0, DosError::TooManyFiles};
    Shadow& shadow = shadowOf(place.value, name);
    // Missing: a run makes it empty.
    if (!shadow.present) return makeNew(place.value, slot, DosError::None);

    FileHandle real = 0;
    // A real source is read through a real read-only handle; a rehearsal-made file has none and
    // reads as zeros plus its written extents.
    if (!shadow.source.empty()) {
        auto opened = view_->openForReading(shadow.source);
        if (!opened.ok()) return {0, refuse(opened.error, {}, false)};
        real = opened.value;
    }
    // A read-only file opens for reading only, and its writes are refused.
    bool readOnly = opensReadOnly(shadow.attribute);
    opens_[slot] = {true, place.value.key, real, readOnly};
    FileHandle handle = static_cast<FileHandle>(FirstHandle + slot);
    // A write open is probed only for a real, writable file. When refused, the handle is still
    // returned with the error, carried on.
    if (!readOnly && !shadow.source.empty()) {
        std::string why;
        DosError error = host::probeOpenForWriting(shadow.hostPath, why);
        if (error != DosError::None) return {handle, refuse(error, why, true)};
    }
    return {handle, DosError::None};
}

DosResult<FileHandle> RehearsalView::openForReading(std::string_view name) {
    clearRefusal();
    auto place = placeOf(name);
    if (!place.ok()) return {0, place.error};
    std::size_t slot = freeSlot();
    if (slot == opens_.size()) return {0, DosError::TooManyFiles};
    Shadow& shadow = shadowOf(place.value, name);
    // Unlike openFile, a missing name is refused rather than made, and the slot opens read-only.
    if (!shadow.present) return {0, DosError::FileNotFound};
    FileHandle real = 0;
    if (!shadow.source.empty()) {
        auto opened = view_->openForReading(shadow.source);
        if (!opened.ok()) return {0, opened.error};
        real = opened.value;
    }
    opens_[slot] = {true, place.value.key, real, true};
    return {static_cast<FileHandle>(FirstHandle + slot), DosError::None};
}

DosResult<std::uint32_t> RehearsalView::fileLength(FileHandle handle) {
    Open* open = openOf(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    // A length past 32 bits is reported as 0xFFFFFFFF.
    return {static_cast<std::uint32_t>(std::min(shadows_[open->key].length, LargestFile)), DosError::None};
}

DosResult<std::uint32_t> RehearsalView::readAt(FileHandle handle, std::uint32_t position, void* buffer,
                                               std::uint32_t count) {
    clearRefusal();
    Open* open = openOf(handle);
    if (open == nullptr) return {0, DosError::InvalidHandle};
    const Shadow& shadow = shadows_[open->key];
    // Reads stop at the shadow's length: with length 100, position 90 and count 20, end is 100 and
    // 10 bytes are returned.
    std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{position} + count, shadow.length);
    std::uint32_t length = end > position ? static_cast<std::uint32_t>(end - position) : 0;
    char* bytes = static_cast<char*>(buffer);
    // Zeros first, then the real file's bytes, then each extent in order, so later writes
    // overwrite earlier ones and holes read as zero.
    std::memset(bytes, 0, length);
    // Once copies were dropped, the single empty extent marks the file; any read of it is refused
    // because its bytes are unknown.
    if (!shadow.written.empty() && !shadow.copiedAll)
        return {0, refuse(DosError::DeviceIoError, "the check kept no copy of what it wrote there", true)};
    if (open->real != 0 && length > 0) {
        auto read = view_->readAt(open->real, position, bytes, length);
        if (!read.ok()) return {0, refuse(read.error, {}, true)};
    }
    for (const Extent& extent : shadow.written) {
        std::uint64_t from = std::max<std::uint64_t>(extent.at, position);
        // Clamps each extent to the read: an extent of 10 bytes at 95, read from 90 to 100, copies
        // its first 5 bytes to offset 5.
        std::uint64_t to = std::min<std::uint64_t>(extent.at + extent.bytes.size(), end);
        if (from < to) std::memcpy(bytes + (from - position), extent.bytes.data() + (from - extent.at), to - from);
    }
    return {length, DosError::None};
}

DosError RehearsalView::writeAt(FileHandle handle, std::uint32_t position, const void* data, std::uint32_t count) {
    clearRefusal();
    Open* open = openOf(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    Shadow& shadow = shadows_[open->key];
    if (open->readOnly) return refuse(DosError::AccessDenied, std::string(lastPartOf(shadow.source)) + " is read-only", true);
    std::uint64_t end = std::uint64_t{position} + count;
    // end may reach exactly 2^32, a 4 GiB file; one byte more is refused.
    if (end > LargestFile + 1)
        return refuse(DosError::DiskFull, "a file of the DOS view holds at most 4 GiB", true);
    DosError refused = DosError::None;
    std::string why;
    if (end > shadow.length) {
        // Blocks past what the file holds already; a hole inside it is not counted.
        std::uint64_t covered = std::max(shadow.allocated, room_.rounded(shadow.directory, shadow.length));
        std::uint64_t wanted = room_.rounded(shadow.directory, end);
        if (wanted > covered) {
            refused = room_.take(shadow.directory, wanted - covered, why);
            shadow.allocated = std::max(shadow.allocated, wanted);
        }
        shadow.length = end;
    }
    // Copies are kept while the total for all files stays within the limit. The first write over
    // it drops this file's copies, returns their bytes to the total and leaves one empty extent.
    // Later writes to the file copy nothing.
    if (shadow.copiedAll && copiedBytes_ + count <= CopiedBytesLimit) {
        shadow.written.push_back({position, std::string(static_cast<const char*>(data), count)});
        copiedBytes_ += count;
    } else if (shadow.copiedAll) {
        shadow.copiedAll = false;
        for (const Extent& extent : shadow.written) copiedBytes_ -= extent.bytes.size();
        shadow.written.clear();
        shadow.written.push_back({});  // written, but not copied
    }
    return refused == DosError::None ? refused : refuse(refused, why, true);
}

// Closes the real read handle, if any, and frees the slot; the shadow stays, so the file's
// rehearsed state outlives its handles.
DosError RehearsalView::closeFile(FileHandle handle) {
    Open* open = openOf(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    if (open->real != 0) view_->closeFile(open->real);
    *open = Open{};
    return DosError::None;
}

void RehearsalView::closeAll() {
    // The real view's closeAll covers the real handles, so the slots are only emptied.
    view_->closeAll();
    opens_.fill(Open{});
}

DosError RehearsalView::lockFile(FileHandle handle) {
    clearRefusal();
    Open* open = openOf(handle);
    if (open == nullptr) return DosError::InvalidHandle;
    // A rehearsal-made file has no real handle and always locks.
    if (open->real == 0) return DosError::None;
    // Shared, the file being open for reading: a conversion running holds it
    // alone and refuses this; a conversion started meanwhile is refused.
    DosError error = view_->lockFile(open->real);
    if (error == DosError::None) return error;
    LockHolder holder = view_->lockHolder(open->real);
    // A failed lock carries a reason only when a writer holds the file.
    return refuse(error, holder == LockHolder::Writer ? "another conversion of this installation is running" : "",
                  true);
}

// The real file's, where there is one: a file made in the rehearsal has none.
DosResult<FileStamp> RehearsalView::fileStamp(FileHandle handle) {
    Open* open = openOf(handle);
    if (open == nullptr || open->real == 0) return {{}, DosError::InvalidHandle};
    return view_->fileStamp(open->real);
}

LockHolder RehearsalView::lockHolder(FileHandle handle) {
    Open* open = openOf(handle);
    // Nobody for a bad handle or for a file with no real handle.
    if (open == nullptr || open->real == 0) return LockHolder::Nobody;
    return view_->lockHolder(open->real);
}

}  // namespace platform::dos

namespace platform {

std::unique_ptr<RehearsedDos> rehearse(HostDosSetup setup) {
    // Both the view and its translator are needed. From openHostDos and openHostPaths the
    // translator is the view itself, so the reference stays valid after the view is moved.
    if (!setup.dos || setup.paths == nullptr) return nullptr;
    PathTranslator& paths = *setup.paths;
    return std::make_unique<dos::RehearsalView>(std::move(setup.dos), paths);
}

}  // namespace platform
