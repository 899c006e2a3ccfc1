#include <algorithm>
#include <cstring>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/short_name.h"
#include "platform/dos/wildcard.h"
#include "platform/dos/dos_view.h"

namespace platform::dos {
namespace {

// The attribute an entry will show, as far as the listing can tell: the
// host's own bits where it gives them, else what its name and the type the
// directory gives say; 0 when only a stat can (a link, or a file system that
// gives no types). Read-only too needs a stat where it is derived.
std::uint8_t expectedAttribute(const dos::NameTable& names, dos::NameTable::Slot slot) {
    return dos::entryAttributeOf(names.typeOf(slot), true, names.dotNameOf(slot), names.hostAttributeOf(slot));
}

// Whether an entry of that expected attribute (0: unknown until a stat) may
// be a match that the mask admits and the caller keeps. Only read-only
// needs a stat to be known.
bool mayBeKept(std::uint8_t expected, std::uint8_t mask, SearchKeep keep) {
    if (expected == 0) return true;
    if (!dos::admittedByMask(expected, mask)) return false;
    constexpr std::uint8_t KnownBits = AttrDirectory | AttrHidden | AttrSystem | AttrArchive;
    return (keep.required & KnownBits & ~expected) == 0 && (keep.refused & KnownBits & expected) == 0;
}

bool isKept(std::uint8_t attribute, SearchKeep keep) {
    return (attribute & keep.required) == keep.required && (attribute & keep.refused) == 0;
}

// The one DOS name a pattern without wildcards stands for.
std::string nameOfPattern(const dos::FcbName& pattern) {
    std::string_view base(pattern.data(), dos::BaseLength);
    std::string_view extension(pattern.data() + dos::BaseLength, dos::ExtensionLength);
    std::string name(base.substr(0, base.find_last_not_of(' ') + 1));
    std::size_t end = extension.find_last_not_of(' ');
    if (end != std::string_view::npos) name += '.' + std::string(extension.substr(0, end + 1));
    return name;
}

void fillRecord(std::string_view name, const EntryDetails& details, SearchRecord& record) {
    record.attribute = details.attribute;
    record.time = details.time;
    record.date = details.date;
    record.size = details.size;
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
}

// The "." or ".." entry of a directory search: a directory with the date and
// time of the host directory it stands for.
DotEntry dotEntry(std::string_view name, const EntryDetails& directory) {
    DotEntry entry{name, directory};
    entry.details.attribute = AttrDirectory;
    entry.details.size = 0;
    return entry;
}

// The entries a pattern may name, in DOS name order: all of them, or the one
// a plain name is, found directly since the names are held in DOS name order. The
// stat of each tells whether the mask admits it.
std::shared_ptr<const std::vector<dos::NameTable::Slot>> entriesNamed(const dos::NameTable& names,
                                                                     const dos::FcbName& pattern) {
    if (dos::hasWildcards(std::string_view(pattern.data(), pattern.size()))) return names.presentOrder();
    auto one = std::make_shared<std::vector<dos::NameTable::Slot>>();
    dos::NameTable::Slot slot = names.findDosName(nameOfPattern(pattern));
    if (slot != dos::NameTable::NoSlot) one->push_back(slot);
    return one;
}

}  // namespace

void DosView::selectEntries(const dos::NameTable& names, const dos::FcbName& pattern, std::uint8_t mask,
                            std::vector<dos::NameTable::Slot>& entries) {
    auto named = entriesNamed(names, pattern);
    if (!dos::hasWildcards(std::string_view(pattern.data(), pattern.size()))) {
        entries.insert(entries.end(), named->begin(), named->end());
        return;
    }
    for (dos::NameTable::Slot slot : *named) {
        std::uint8_t expected = expectedAttribute(names, slot);
        if (expected != 0 && !dos::admittedByMask(expected, mask)) continue;
        if (dos::matchesPattern(names.fcbName(slot), pattern)) entries.push_back(slot);
    }
}

bool DosView::admittedNow(host::NativeHandle directory, const char* hostName, std::uint8_t mask,
                          EntryDetails& details) {
    host::EntryStatus status;
    if (host::statEntry(directory, hostName, status) != DosError::None) return false;
    details = detailsOf(status, hostName);
    return dos::admittedByMask(details.attribute, mask);
}

DosError DosView::findFirst(std::string_view pattern, std::uint8_t attributeMask, SearchRecord& record) {
    return startSearch(pattern, attributeMask, SearchKeep{}, record, true);
}

DosError DosView::findFirstKept(std::string_view pattern, std::uint8_t attributeMask, SearchKeep keep,
                                SearchRecord& record) {
    return startSearch(pattern, attributeMask, keep, record, true);
}

bool DosView::fileExists(std::string_view name) {
    SearchRecord record{};
    return startSearch(name, AnyFileMask, SearchKeep{}, record, false) == DosError::None;
}

DosError DosView::startSearch(std::string_view pattern, std::uint8_t mask, SearchKeep keep, SearchRecord& record,
                              bool inTable) {
    endSearch(record);
    auto target = resolveTarget(pattern);
    if (!target.ok()) return target.error;
    auto fcb = dos::fcbPattern(target.value.name);
    if (!fcb) return DosError::NoMoreFiles;
    bool plainName = !dos::hasWildcards(std::string_view(fcb->data(), fcb->size()));
    if (plainName) names_.learn(target.value.directory.hostPath, nameOfPattern(*fcb));
    // Every search starts from the directory as it is now.
    SearchSource source;
    auto names = names_.names(target.value.directory.hostPath, source.directory);
    if (!names.ok()) return names.error;
    source.names = names.value;
    source.pattern = *fcb;

    const Directory& directory = target.value.directory;
    if (!directory.components.empty() && dos::admittedByMask(AttrDirectory, mask)) {
        if (dos::matchesPattern(dos::fcbName("."), *fcb)) source.dots.push_back(dotEntry(".", directory.details));
        if (dos::matchesPattern(dos::fcbName(".."), *fcb)) source.dots.push_back(dotEntry("..", directory.parentDetails));
    }
    source.entries = entriesNamed(*source.names, *fcb);

    SearchState state;
    state.mask = mask;
    state.keep = keep;
    if (!inTable) return continueSearch(state, source, record, false);

    auto [slot, generation] = searches_.place(std::move(source));
    state.slot = slot;
    state.generation = generation;
    return continueSearch(state, *searches_.find(slot, generation), record, true);
}

DosError DosView::findNext(SearchRecord& record) { return resumeSearch(record, std::nullopt); }

DosError DosView::findNextKept(SearchRecord& record, SearchKeep keep) { return resumeSearch(record, keep); }

DosError DosView::resumeSearch(SearchRecord& record, std::optional<SearchKeep> keep) {
    auto state = loadSearch(record);
    const SearchSource* source = state ? searches_.find(state->slot, state->generation) : nullptr;
    if (source == nullptr) {
        endSearch(record);
        return DosError::NoMoreFiles;
    }
    if (keep) state->keep = *keep;
    return continueSearch(*state, *source, record, true);
}

DosError DosView::continueSearch(SearchState state, const SearchSource& source, SearchRecord& record, bool inTable) {
    while (state.position < source.size()) {
        std::size_t position = state.position++;
        if (position < source.dots.size()) {
            const DotEntry& dot = source.dots[position];
            if (!isKept(dot.details.attribute, state.keep)) continue;
            fillRecord(dot.name, dot.details, record);
            if (inTable) storeSearch(state, record);
            return DosError::None;
        }
        dos::NameTable::Slot slot = (*source.entries)[position - source.dots.size()];
        const dos::NameTable& names = *source.names;
        // The type the directory gives passes over most entries the mask or
        // the caller would drop, without a stat.
        if (!mayBeKept(expectedAttribute(names, slot), state.mask, state.keep)) continue;
        if (!dos::matchesPattern(names.fcbName(slot), source.pattern)) continue;
        // One stat for each entry the search comes to, made now: what it
        // reports is never older than the search. An entry gone since is
        // passed over.
        EntryDetails details;
        if (!admittedNow(source.directory.get(), names.hostName(slot), state.mask, details)) continue;
        if (!isKept(details.attribute, state.keep)) continue;
        fillRecord(names.dosName(slot), details, record);
        if (inTable) storeSearch(state, record);
        return DosError::None;
    }
    if (inTable) searches_.release(state.slot, state.generation);
    endSearch(record);
    return DosError::NoMoreFiles;
}

}  // namespace platform::dos
