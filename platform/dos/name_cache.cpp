#include "platform/dos/name_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/cp437.h"
#include "platform/dos/attribute_mask.h"
#include "platform/dos/packed_time.h"
#include "platform/dos/short_name.h"

namespace platform::dos {
namespace {

// A directory that cannot be opened because it is missing is a path not found.
DosError readFailure(DosError error) { return error == DosError::FileNotFound ? DosError::PathNotFound : error; }

// Held, when it may be searched (its entries looked at by name) though not
// read; a look at its own "." entry takes that permission.
bool searchable(const std::string& hostDirectory, host::OwnedHandle& held) {
    host::EntryStatus status;
    return host::holdDirectory(hostDirectory, held) == DosError::None &&
           host::statEntry(held.get(), ".", status) == DosError::None;
}

}  // namespace

EntryDetails detailsOf(const host::EntryStatus& status, std::string_view hostName) {
    EntryDetails details;
    details.attribute = dos::entryAttribute(status.kind, status.writable, hostName, status.attribute);
    auto packed = dos::packDateTime(host::localTimeOf(status.modified));
    details.date = packed.date;
    details.time = packed.time;
    // Sizes are 32 bits: a larger file shows the largest size they can say.
    if (status.kind == dos::EntryKind::File)
        details.size = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(status.size, std::numeric_limits<std::uint32_t>::max()));
    return details;
}

DosError NameCache::update(host::NativeHandle opened, Directory& directory) {
    host::DirectoryStamp stamp;
    DosError error = host::stampOf(opened, stamp);
    if (error != DosError::None) return error;
    if (directory.trusted && host::sameStamp(stamp, directory.stamp) && !(directory.recheck && host::stampIsSettled(stamp)))
        return DosError::None;

    directory.trusted = false;
    directory.recheck = false;
    directory.read = false;
    directory.names.expect(stamp.size);
    directory.names.beginReading();
    dos::NameTable& names = directory.names;
    error = host::listDirectory(opened, [&names](const host::SeenEntry& entry) {
        names.see(entry.name, entry.kind, entry.attribute, entry.shortName);
    });
    if (error != DosError::None) return error;
    directory.names.endReading();
    directory.read = true;
    directory.stamp = stamp;
    directory.trusted = host::stampIsSettled(stamp);
    return DosError::None;
}

DosResult<NameCache::Directory*> NameCache::current(const std::string& hostDirectory, host::OwnedHandle* opened) {
    Directory& directory = directories_[hostDirectory];
    // Opened, not only looked at: a network file system checks its cached
    // view of a directory when the directory is opened.
    host::OwnedHandle local;
    host::OwnedHandle& handle = opened != nullptr ? *opened : local;
    DosError error = host::openDirectory(hostDirectory, handle);
    // One that may be searched but not read (mode 711) still has the
    // entries whose names are known; a handle that only finds it serves to
    // look at them.
    if (error == DosError::AccessDenied && searchable(hostDirectory, handle)) {
        directory.unlisted = true;
        DosError failure = readLearnt(hostDirectory, directory);
        if (failure != DosError::None) return {nullptr, failure};
        return {&directory, DosError::None};
    }
    if (error != DosError::None) return {nullptr, readFailure(error)};
    directory.unlisted = false;
    directory.learnt.clear();
    DosError failure = update(handle.get(), directory);
    if (failure != DosError::None) return {nullptr, failure};
    return {&directory, DosError::None};
}

DosResult<const dos::NameTable*> NameCache::names(const std::string& hostDirectory, host::OwnedHandle& directory) {
    auto found = current(hostDirectory, &directory);
    if (!found.ok()) return {nullptr, found.error};
    return {&found.value->names, DosError::None};
}

DosResult<ListedEntry> NameCache::entry(const std::string& hostDirectory, dos::NameTable::Slot slot,
                                        const dos::NameTable& names) {
    if (slot == dos::NameTable::NoSlot) return {{}, DosError::FileNotFound};
    ListedEntry found;
    found.hostName = names.hostName(slot);
    host::EntryStatus status;
    if (host::statEntryPath(host::joinHostPath(hostDirectory, found.hostName), status) != DosError::None) {
        // Gone since the reading: the next look reads the directory again.
        invalidate(hostDirectory);
        return {{}, DosError::FileNotFound};
    }
    found.dosName = names.dosName(slot);
    found.details = detailsOf(status, found.hostName);
    return {std::move(found), DosError::None};
}

DosError NameCache::readLearnt(const std::string& hostDirectory, Directory& directory) {
    directory.trusted = false;
    directory.read = false;
    directory.names.beginReading();
    auto gone = std::remove_if(directory.learnt.begin(), directory.learnt.end(), [&](const std::string& name) {
        host::EntryStatus status;
        if (host::statEntryPath(host::joinHostPath(hostDirectory, name), status) != DosError::None) return true;
        directory.names.see(name, status.kind, status.attribute);
        return false;
    });
    directory.learnt.erase(gone, directory.learnt.end());
    directory.names.endReading();
    directory.read = true;
    return DosError::None;
}

DosResult<ListedEntry> NameCache::learnHostName(const std::string& hostDirectory, Directory& directory,
                                                std::string_view hostName) {
    host::EntryStatus status;
    if (hostName.empty() || hostName.find('/') != std::string_view::npos ||
        host::statEntryPath(host::joinHostPath(hostDirectory, std::string(hostName)), status) != DosError::None)
        return {{}, DosError::FileNotFound};
    if (std::find(directory.learnt.begin(), directory.learnt.end(), hostName) == directory.learnt.end())
        directory.learnt.emplace_back(hostName);
    readLearnt(hostDirectory, directory);
    return entry(hostDirectory, directory.names.findHostName(hostName), directory.names);
}

NameCache::Directory* NameCache::unlisted(const std::string& hostDirectory) {
    // A directory read whole needs no look here: its names are all known.
    auto at = directories_.find(hostDirectory);
    if (at != directories_.end() && at->second.read && !at->second.unlisted) return nullptr;
    auto known = current(hostDirectory, nullptr);
    return known.ok() && known.value->unlisted ? known.value : nullptr;
}

void NameCache::learn(const std::string& hostDirectory, std::string_view dosName) {
    Directory* known = unlisted(hostDirectory);
    if (known == nullptr) return;
    Directory& directory = *known;
    if (directory.names.findDosName(dosName) != dos::NameTable::NoSlot) return;
    // A name that is its own DOS name is kept by the host in one case or
    // the other as a rule; an alias cannot be turned back into its name.
    auto parts = dos::parseShortName(dosName);
    if (!parts) return;
    for (bool lower : {false, true}) {
        std::string spelled(dosName);
        if (lower)
            for (char& c : spelled)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        std::string hostName = cp437ToUtf8(spelled);
        dos::OwnName own = dos::ownName(hostName);
        if (!own.valid || dosName != std::string_view(own.dos, ::strnlen(own.dos, sizeof own.dos))) continue;
        if (learnHostName(hostDirectory, directory, hostName).ok()) return;
    }
}

template <class Find>
DosResult<ListedEntry> NameCache::findBy(const std::string& hostDirectory, Find find) {
    Directory& directory = directories_[hostDirectory];
    // A name the cached names hold still stands for its entry while that entry
    // is there: a name once given is never given to another entry that
    // appears beside it. Only a name they lack needs a look at the directory.
    if (directory.read) {
        dos::NameTable::Slot slot = find(directory.names);
        if (slot != dos::NameTable::NoSlot) {
            auto found = entry(hostDirectory, slot, directory.names);
            if (found.ok()) return found;
        }
    }
    auto current = this->current(hostDirectory, nullptr);
    if (!current.ok()) return {{}, current.error};
    const dos::NameTable& names = current.value->names;
    return entry(hostDirectory, find(names), names);
}

DosResult<ListedEntry> NameCache::find(const std::string& hostDirectory, std::string_view dosName) {
    learn(hostDirectory, dosName);
    return findBy(hostDirectory, [dosName](const dos::NameTable& names) { return names.findDosName(dosName); });
}

DosResult<ListedEntry> NameCache::findHostName(const std::string& hostDirectory, std::string_view hostName) {
    Directory* known = unlisted(hostDirectory);
    if (known != nullptr && known->names.findHostName(hostName) == dos::NameTable::NoSlot)
        return learnHostName(hostDirectory, *known, hostName);
    return findBy(hostDirectory, [hostName](const dos::NameTable& names) { return names.findHostName(hostName); });
}

const char* NameCache::listedHostName(const std::string& hostDirectory, std::string_view dosName) const {
    auto at = directories_.find(hostDirectory);
    if (at == directories_.end()) return nullptr;
    const dos::NameTable::Slot slot = at->second.names.findDosName(dosName);
    return slot == dos::NameTable::NoSlot ? nullptr : at->second.names.hostName(slot);
}

bool NameCache::inStep(const std::string& hostDirectory) {
    auto at = directories_.find(hostDirectory);
    if (at == directories_.end() || !at->second.read) return false;
    host::OwnedHandle opened;
    host::DirectoryStamp stamp;
    if (host::openDirectory(hostDirectory, opened) != DosError::None ||
        host::stampOf(opened.get(), stamp) != DosError::None)
        return false;
    return host::sameStamp(stamp, at->second.stamp);
}

void NameCache::restamp(const std::string& hostDirectory, Directory& directory) {
    host::OwnedHandle opened;
    if (host::openDirectory(hostDirectory, opened) != DosError::None ||
        host::stampOf(opened.get(), directory.stamp) != DosError::None) {
        directory.trusted = false;
        return;
    }
    directory.trusted = true;
    directory.recheck = true;
}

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

void NameCache::invalidate(const std::string& hostDirectory) {
    auto at = directories_.find(hostDirectory);
    if (at == directories_.end()) return;
    at->second.trusted = false;
    at->second.read = false;
}

}  // namespace platform::dos
