/*
 * Keeps, per host directory, a table of DOS names and the stamp taken when it was read, and
 * answers lookups by DOS or host name from it. current opens the directory and calls update, which
 * reads the names again only when the kept reading cannot stand. findBy tries the kept table first
 * and falls back to current only when the name is missing or its entry no longer stats. added and
 * removed patch the table after a change of our own, but only when the caller found it in step
 * beforehand; otherwise they invalidate it.
 */
#include "platform/host/name_cache.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/packed_time.h"

namespace platform::host {
namespace {

// Used only when current opens the directory itself, so ENOENT means the path is absent, not a
// file: PathNotFound.
DosError readFailure(int error) { return error == ENOENT ? DosError::PathNotFound : dosErrorFromErrno(error); }

}  // namespace

// Builds one entry's search data from its stat: an attribute from kind, write permission and name,
// a packed local date and time, and a size for files only.
EntryDetails detailsOf(const EntryStatus& status, std::string_view hostName) {
    EntryDetails details;
    details.attribute = dos::entryAttribute(status.kind, status.writable, hostName);
    auto packed = dos::packDateTime(localTimeOf(status.modified));
    details.date = packed.date;
    details.time = packed.time;
    // Sizes are 32 bits: a larger file shows the largest size they can say.
    if (status.kind == dos::EntryKind::File)
        details.size = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(status.size, std::numeric_limits<std::uint32_t>::max()));
    return details;
}

// Reads the names again through the open descriptor unless the kept reading can stand.
DosError NameCache::update(int descriptor, Directory& directory) {
    DirectoryStamp stamp;
    int error = stampOf(descriptor, stamp);
    if (error != 0) return dosErrorFromErrno(error);
    // The kept reading stands when it is trusted and its stamp is equal, unless a recheck is
    // pending and the stamp has now settled; a recheck left by restamp thus forces one real read
    // once the stamp settles.
    if (directory.trusted && sameStamp(stamp, directory.stamp) && !(directory.recheck && stampIsSettled(stamp)))
        return DosError::None;

    // The flags are cleared first, so a read that fails midway leaves the directory neither read
    // nor trusted, and the next look reads it again.
    directory.trusted = false;
    directory.recheck = false;
    directory.read = false;
    // The table is sized from the stamp, then fed each name seen between beginReading and
    // endReading.
    directory.names.expect(stamp.size);
    directory.names.beginReading();
    DirectoryReader reader(descriptor);
    std::string_view name;
    dos::EntryKind kind = dos::EntryKind::Unknown;
    while (reader.next(name, kind)) directory.names.see(name, kind);
    // A reader error returns before endReading, with read still false.
    if (reader.error() != 0) return dosErrorFromErrno(reader.error());
    directory.names.endReading();
    directory.read = true;
    directory.stamp = stamp;
    // An unsettled stamp leaves the reading untrusted, so the next update reads again even with an
    // equal stamp.
    directory.trusted = stampIsSettled(stamp);
    return DosError::None;
}

DosResult<NameCache::Directory*> NameCache::current(const std::string& hostDirectory, Descriptor* opened) {
    // operator[] makes an empty, unread entry for a directory seen for the first time.
    Directory& directory = directories_[hostDirectory];
    // Opened, not only looked at: a network file system checks its cached
    // view of a directory when the directory is opened.
    Descriptor local;
    // With a caller's descriptor the opened directory stays with the caller, as names needs;
    // otherwise the descriptor is local to this call.
    Descriptor& descriptor = opened != nullptr ? *opened : local;
    int error = openDirectory(hostDirectory, descriptor);
    if (error != 0) return {nullptr, readFailure(error)};
    DosError failure = update(descriptor.get(), directory);
    if (failure != DosError::None) return {nullptr, failure};
    return {&directory, DosError::None};
}

// The pointer is to the kept table itself, so a later update, added or removed changes what it
// shows.
DosResult<const dos::NameTable*> NameCache::names(const std::string& hostDirectory, Descriptor& directory) {
    auto found = current(hostDirectory, &directory);
    if (!found.ok()) return {nullptr, found.error};
    return {&found.value->names, DosError::None};
}

DosResult<ListedEntry> NameCache::entry(const std::string& hostDirectory, dos::NameTable::Slot slot,
                                        const dos::NameTable& names) {
    // No slot means the table lacks the name: FileNotFound without any stat.
    if (slot == dos::NameTable::NoSlot) return {{}, DosError::FileNotFound};
    ListedEntry found;
    found.hostName = names.hostName(slot);
    EntryStatus status;
    // Each found entry costs one stat, by its full joined path.
    if (statEntry(AT_FDCWD, joinHostPath(hostDirectory, found.hostName).c_str(), status) != 0) {
        // Gone since the reading: the next look reads the directory again.
        invalidate(hostDirectory);
        return {{}, DosError::FileNotFound};
    }
    found.dosName = names.dosName(slot);
    found.details = detailsOf(status, found.hostName);
    return {std::move(found), DosError::None};
}

template <class Find>
DosResult<ListedEntry> NameCache::findBy(const std::string& hostDirectory, Find find) {
    Directory& directory = directories_[hostDirectory];
    // A name the kept names hold still stands for its entry while that entry
    // is there: a name once given is never given to another entry that
    // appears beside it. Only a name they lack needs a look at the directory.
    if (directory.read) {
        dos::NameTable::Slot slot = find(directory.names);
        if (slot != dos::NameTable::NoSlot) {
            auto found = entry(hostDirectory, slot, directory.names);
            // A kept name whose stat failed falls through: entry has already invalidated the
            // directory, so current below reads it afresh.
            if (found.ok()) return found;
        }
    }
    // current reads again only if update finds the kept reading stale; the same find then runs on
    // the table it gives, and a miss there is FileNotFound.
    auto current = this->current(hostDirectory, nullptr);
    if (!current.ok()) return {{}, current.error};
    const dos::NameTable& names = current.value->names;
    return entry(hostDirectory, find(names), names);
}

DosResult<ListedEntry> NameCache::find(const std::string& hostDirectory, std::string_view dosName) {
    return findBy(hostDirectory, [dosName](const dos::NameTable& names) { return names.findDosName(dosName); });
}

DosResult<ListedEntry> NameCache::findHostName(const std::string& hostDirectory, std::string_view hostName) {
    return findBy(hostDirectory, [hostName](const dos::NameTable& names) { return names.findHostName(hostName); });
}

// False for a directory never read or since invalidated, and when it cannot be opened or stamped.
bool NameCache::inStep(const std::string& hostDirectory) {
    auto at = directories_.find(hostDirectory);
    if (at == directories_.end() || !at->second.read) return false;
    Descriptor opened;
    DirectoryStamp stamp;
    if (openDirectory(hostDirectory, opened) != 0 || stampOf(opened.get(), stamp) != 0) return false;
    return sameStamp(stamp, at->second.stamp);
}

// Takes a fresh stamp after our own change, so update does not read again at once; recheck makes
// update read once more when the stamp settles. Without a stamp the reading is untrusted and the
// next update reads again.
void NameCache::restamp(const std::string& hostDirectory, Directory& directory) {
    Descriptor opened;
    if (openDirectory(hostDirectory, opened) != 0 || stampOf(opened.get(), directory.stamp) != 0) {
        directory.trusted = false;
        return;
    }
    directory.trusted = true;
    directory.recheck = true;
}

// Patches the table only when the caller found it in step beforehand; the new name is always
// recorded as a File.
void NameCache::added(const std::string& hostDirectory, std::string_view hostName, bool inStep) {
    if (!inStep) return invalidate(hostDirectory);
    Directory& directory = directories_[hostDirectory];
    directory.names.add(hostName, dos::EntryKind::File);
    restamp(hostDirectory, directory);
}

void NameCache::removed(const std::string& hostDirectory, std::string_view hostName, bool inStep) {
    if (!inStep) return invalidate(hostDirectory);
    Directory& directory = directories_[hostDirectory];
    directory.names.remove(hostName);
    restamp(hostDirectory, directory);
}

// A directory never looked at is left alone; a known one keeps its entry and table, but findBy
// skips the table and update reads again before it is used.
void NameCache::invalidate(const std::string& hostDirectory) {
    auto at = directories_.find(hostDirectory);
    if (at == directories_.end()) return;
    at->second.trusted = false;
    at->second.read = false;
}

}  // namespace platform::host
