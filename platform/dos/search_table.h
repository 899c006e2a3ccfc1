#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/name_cache.h"

// Directory searches in progress. A search lives in its SearchRecord, as under
// MS-DOS: the record's platform bytes hold the attribute mask, the position
// and the number of a slot here that holds the listing the search started
// with. Drive selections, directory changes and other searches in between
// leave it alone.

namespace platform::dos {

// A "." or ".." entry, filled when the search starts.
struct DotEntry {
    std::string_view name;
    EntryDetails details;
};

// What one search walks through: "." and ".." (none at a drive's root), then
// the directory's entries as named when the search started, in DOS name
// order. Each is matched against the pattern, and looked at (stat) when it
// matches, only when the search comes to it: a caller that stops early pays
// for no more than it took.
struct SearchSource {
    std::vector<DotEntry> dots;
    const dos::NameTable* names = nullptr;
    std::shared_ptr<const std::vector<dos::NameTable::Slot>> entries;
    dos::FcbName pattern{};
    host::OwnedHandle directory;  // the directory searched, for the stat of each entry

    std::size_t size() const { return dots.size() + entries->size(); }
};

struct SearchState {
    std::uint8_t slot = 0;
    std::uint16_t generation = 0;
    std::uint32_t position = 0;  // the next entry to look at
    std::uint8_t mask = 0;
    SearchKeep keep;
};

void storeSearch(const SearchState& state, SearchRecord& record);
// None when the record holds no search that can go on.
std::optional<SearchState> loadSearch(const SearchRecord& record);
void endSearch(SearchRecord& record);

class SearchTable {
public:
    // Searches placed at once; starting one more lets go of the oldest, whose
    // record then reads as ended.
    static constexpr std::size_t Slots = 16;

    // A free slot, or the oldest one; gives its number and new generation.
    std::pair<std::uint8_t, std::uint16_t> place(SearchSource source);
    const SearchSource* find(std::uint8_t slot, std::uint16_t generation) const;
    void release(std::uint8_t slot, std::uint16_t generation);

private:
    struct Slot {
        std::optional<SearchSource> source;
        std::uint16_t generation = 0;
    };
    std::array<Slot, Slots> slots_;
    std::size_t next_ = 0;
};

}  // namespace platform::dos
