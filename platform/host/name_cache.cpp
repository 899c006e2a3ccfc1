#include "platform/host/name_cache.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/dos/packed_time.h"
#include "platform/host/posix_calls.h"
#include "platform/host/short_alias.h"

namespace platform::host {

std::vector<std::string> DirectoryNames::assign(const std::vector<std::string>& hostNames) {
    std::vector<std::size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });

    std::vector<std::string> names(hostNames.size());
    std::unordered_set<std::string> taken;
    taken.reserve(hostNames.size() * 2);
    auto claim = [&](std::size_t i, const std::string& name) {
        if (!taken.insert(name).second) return false;
        names[i] = name;
        return true;
    };

    std::vector<std::size_t> newcomers;
    for (std::size_t i : order) {
        auto kept = given_.find(hostNames[i]);
        if (kept == given_.end() || !claim(i, kept->second)) newcomers.push_back(i);
    }

    std::vector<std::optional<std::string>> own(hostNames.size());
    for (std::size_t i : newcomers) own[i] = ownDosName(hostNames[i]);
    auto inUpperCase = [&](std::size_t i) {
        std::string cp437;
        return utf8ToCp437(hostNames[i], cp437) && cp437 == *own[i];
    };
    for (std::size_t i : newcomers)
        if (own[i] && inUpperCase(i)) claim(i, *own[i]);
    for (std::size_t i : newcomers)
        if (own[i] && names[i].empty()) claim(i, *own[i]);
    for (std::size_t i : newcomers) {
        if (!names[i].empty()) continue;
        AliasBasis basis = aliasBasis(hostNames[i]);
        for (unsigned attempt = 1; !claim(i, aliasCandidate(basis, attempt)); ++attempt) {
        }
    }

    for (std::size_t i : newcomers) given_[hostNames[i]] = names[i];
    return names;
}

const ListedEntry* Listing::find(std::string_view dosName) const {
    auto at = std::lower_bound(entries.begin(), entries.end(), dosName,
                               [](const ListedEntry& entry, std::string_view name) { return entry.dosName < name; });
    return at != entries.end() && at->dosName == dosName ? &*at : nullptr;
}

const ListedEntry* Listing::findHostName(std::string_view hostName) const {
    for (const auto& entry : entries)
        if (entry.hostName == hostName) return &entry;
    return nullptr;
}

std::uint8_t attributeOf(mode_t mode, std::string_view hostName) {
    std::uint8_t attribute = 0;
    if (S_ISDIR(mode)) {
        attribute = AttrDirectory;
    } else if (S_ISREG(mode)) {
        attribute = AttrArchive;
        if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attribute |= AttrReadOnly;
    } else {
        attribute = AttrSystem;
    }
    if (!hostName.empty() && hostName.front() == '.') attribute |= AttrHidden;
    return attribute;
}

DosError NameCache::read(const std::string& hostDirectory, Directory& directory) {
    std::vector<HostEntry> found;
    int error = readDirectory(hostDirectory, found);
    if (error != 0) return error == ENOENT ? DosError::PathNotFound : dosErrorFromErrno(error);

    std::vector<std::string> hostNames;
    hostNames.reserve(found.size());
    for (const auto& entry : found) hostNames.push_back(entry.name);
    std::vector<std::string> dosNames = directory.names.assign(hostNames);

    auto listing = std::make_shared<Listing>();
    listing->entries.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        ListedEntry entry;
        entry.hostName = std::move(found[i].name);
        entry.dosName = std::move(dosNames[i]);
        entry.fcb = dos::fcbName(entry.dosName);
        entry.attribute = attributeOf(found[i].mode, entry.hostName);
        auto packed = dos::packDateTime(found[i].modified);
        entry.date = packed.date;
        entry.time = packed.time;
        // Sizes are 32 bits: a larger file shows the largest size they can say.
        if (S_ISREG(found[i].mode))
            entry.size = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(found[i].size, std::numeric_limits<std::uint32_t>::max()));
        listing->entries.push_back(std::move(entry));
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.dosName < b.dosName; });
    directory.listing = std::move(listing);
    directory.stale = false;
    return DosError::None;
}

DosResult<std::shared_ptr<const Listing>> NameCache::listing(const std::string& hostDirectory, bool fresh) {
    Directory& directory = directories_[hostDirectory];
    if (fresh || directory.stale || !directory.listing) {
        DosError error = read(hostDirectory, directory);
        if (error != DosError::None) return {nullptr, error};
    }
    return {directory.listing, DosError::None};
}

DosResult<ListedEntry> NameCache::find(const std::string& hostDirectory, std::string_view dosName) {
    Directory& directory = directories_[hostDirectory];
    bool readNow = directory.stale || !directory.listing;
    if (readNow) {
        DosError error = read(hostDirectory, directory);
        if (error != DosError::None) return {{}, error};
    }
    const ListedEntry* entry = directory.listing->find(dosName);
    // A kept listing misses what other programs made since, and may still
    // hold what they removed: either way, one fresh reading settles it.
    if (!readNow && (entry == nullptr || !entryExists(joinHostPath(hostDirectory, entry->hostName)))) {
        DosError error = read(hostDirectory, directory);
        if (error != DosError::None) return {{}, error};
        entry = directory.listing->find(dosName);
    }
    if (entry == nullptr) return {{}, DosError::FileNotFound};
    return {*entry, DosError::None};
}

void NameCache::invalidate(const std::string& hostDirectory) {
    auto at = directories_.find(hostDirectory);
    if (at != directories_.end()) at->second.stale = true;
}

}  // namespace platform::host
