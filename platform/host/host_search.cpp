/*
 * Runs DOS directory searches. A search resolves its target, turns the final name into an FCB
 * pattern, takes a fresh listing, and adds "." and ".." entries for any directory below the root.
 * Searches that findNext will continue are kept in searches_, and their slot, generation and
 * position are written into the caller's SearchRecord by storeSearch. findNext reads them back
 * with loadSearch. continueSearch advances through the entries until one passes both the attribute
 * mask and the pattern.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/packed_time.h"
#include "platform/dos/wildcard.h"
#include "platform/host/host_dos.h"
#include "platform/host/posix_calls.h"

namespace platform::host {
namespace {

// The "." or ".." entry of a directory search: a directory with the date and
// time of the host directory it stands for.
ListedEntry dotEntry(std::string_view name, const std::string& hostPath) {
    ListedEntry entry;
    entry.dosName = std::string(name);
    entry.fcb = dos::fcbName(name);
    entry.attribute = AttrDirectory;
    struct stat status {};
    // If stat fails, the date and time keep their defaults.
    if (statPath(hostPath, status) == 0) {
        auto packed = dos::packDateTime(status.st_mtim.tv_sec);
        entry.date = packed.date;
        entry.time = packed.time;
    }
    return entry;
}

void fillRecord(const ListedEntry& entry, SearchRecord& record) {
    record.attribute = entry.attribute;
    record.time = entry.time;
    record.date = entry.date;
    record.size = entry.size;
    std::memset(record.name, 0, sizeof record.name);
    // The name is zeroed and then copied with at most one byte fewer than its size, so it always
    // ends in a zero.
    std::memcpy(record.name, entry.dosName.data(), std::min(entry.dosName.size(), sizeof record.name - 1));
}

}  // namespace

DosError HostDos::findFirst(std::string_view pattern, std::uint8_t attributeMask, SearchRecord& record) {
    return startSearch(pattern, attributeMask, record, true);
}

bool HostDos::fileExists(std::string_view name) {
    SearchRecord record{};
    // The search is not kept, so nothing is stored and there is nothing to release afterwards.
    return startSearch(name, AnyFileMask, record, false) == DosError::None;
}

DosError HostDos::startSearch(std::string_view pattern, std::uint8_t mask, SearchRecord& record, bool keep) {
    // Ending any search the record already holds comes first, so a reused record never continues
    // an older one.
    endSearch(record);
    auto target = resolveTarget(pattern);
    if (!target.ok()) return target.error;
    auto fcb = dos::fcbPattern(target.value.name);
    // An invalid pattern reports NoMoreFiles rather than a name error.
    if (!fcb) return DosError::NoMoreFiles;
    // Every search reads the directory afresh: it shows what is there now.
    auto listing = names_.listing(target.value.directory.hostPath, true);
    if (!listing.ok()) return listing.error;

    SearchSource source;
    source.listing = std::move(listing.value);
    const Directory& directory = target.value.directory;
    if (!directory.components.empty()) {
        source.dots.push_back(dotEntry(".", directory.hostPath));
        // For a directory one level deep, the parent path is the drive root.
        source.dots.push_back(dotEntry("..", directory.parentHostPath));
    }
    SearchState state;
    state.mask = mask;
    state.pattern = *fcb;
    if (!keep) return continueSearch(state, source, record, false);

    // The generation lets a later findNext detect a record whose slot has since been released and
    // reused.
    auto [slot, generation] = searches_.keep(std::move(source));
    state.slot = slot;
    state.generation = generation;
    return continueSearch(state, *searches_.find(slot, generation), record, true);
}

DosError HostDos::findNext(SearchRecord& record) {
    auto state = loadSearch(record);
    // A record that does not load, or whose source is gone, ends with NoMoreFiles and a cleared
    // record.
    const SearchSource* source = state ? searches_.find(state->slot, state->generation) : nullptr;
    if (source == nullptr) {
        endSearch(record);
        return DosError::NoMoreFiles;
    }
    return continueSearch(*state, *source, record, true);
}

// State is taken by value. On a match, the advanced position is written back into the record. When
// the entries run out, a kept source is released.
DosError HostDos::continueSearch(SearchState state, const SearchSource& source, SearchRecord& record, bool kept) {
    while (state.position < source.size()) {
        const ListedEntry& entry = source.at(state.position++);
        if (!dos::admittedByMask(entry.attribute, state.mask) || !dos::matchesPattern(entry.fcb, state.pattern))
            continue;
        fillRecord(entry, record);
        if (kept) storeSearch(state, record);
        return DosError::None;
    }
    if (kept) searches_.release(state.slot, state.generation);
    endSearch(record);
    return DosError::NoMoreFiles;
}

}  // namespace platform::host
