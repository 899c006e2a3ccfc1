/*
 * Carries a directory search from one call to the next in two halves. storeSearch and loadSearch
 * pack a SearchState into the 21 platform bytes of a SearchRecord and read it back. SearchTable
 * keeps up to 16 SearchSource listings in slots, and a record names its listing by slot and
 * generation. place raises a slot's generation each time it takes the slot, so find and release
 * turn away a record whose slot has since gone to another search. endSearch clears only the mark
 * byte, and after that loadSearch gives none.
 */
#include "platform/dos/search_table.h"

#include <cstring>

namespace platform::dos {
namespace {

// Layout of SearchRecord::reserved.
constexpr std::uint8_t LiveMark = 0x53;
// Offsets into reserved: byte 0 is the mark, byte 1 the slot, bytes 2 and 3 the 16-bit generation,
// bytes 4 to 7 the 32-bit position, then the mask and the two keep bytes.
constexpr std::size_t MarkAt = 0;
constexpr std::size_t SlotAt = 1;
constexpr std::size_t GenerationAt = 2;
constexpr std::size_t PositionAt = 4;
constexpr std::size_t MaskAt = 8;
constexpr std::size_t RequiredAt = 9;
constexpr std::size_t RefusedAt = 10;
static_assert(RefusedAt < sizeof(SearchRecord::reserved));

}  // namespace

void storeSearch(const SearchState& state, SearchRecord& record) {
    // Zeroing first leaves bytes 11 to 20 at zero, since nothing writes there.
    std::memset(record.reserved, 0, sizeof record.reserved);
    record.reserved[MarkAt] = LiveMark;
    record.reserved[SlotAt] = state.slot;
    // The copies keep host byte order, and memcpy is needed because the offsets are unaligned.
    std::memcpy(record.reserved + GenerationAt, &state.generation, sizeof state.generation);
    std::memcpy(record.reserved + PositionAt, &state.position, sizeof state.position);
    record.reserved[MaskAt] = state.mask;
    record.reserved[RequiredAt] = state.keep.required;
    record.reserved[RefusedAt] = state.keep.refused;
}

std::optional<SearchState> loadSearch(const SearchRecord& record) {
    // A mark cleared by endSearch gives none here, and so does a slot number of 16 or more.
    if (record.reserved[MarkAt] != LiveMark || record.reserved[SlotAt] >= SearchTable::Slots) return std::nullopt;
    SearchState state;
    state.slot = record.reserved[SlotAt];
    std::memcpy(&state.generation, record.reserved + GenerationAt, sizeof state.generation);
    std::memcpy(&state.position, record.reserved + PositionAt, sizeof state.position);
    state.mask = record.reserved[MaskAt];
    state.keep.required = record.reserved[RequiredAt];
    state.keep.refused = record.reserved[RefusedAt];
    return state;
}

void endSearch(SearchRecord& record) { record.reserved[MarkAt] = 0; }

std::pair<std::uint8_t, std::uint16_t> SearchTable::place(SearchSource source) {
    std::size_t chosen = next_;
    // Scans round-robin from next_ for an empty slot. When all 16 are full, chosen stays next_:
    // with next_ at 5, slot 5's listing is replaced and next_ becomes 6.
    for (std::size_t k = 0; k < Slots; ++k) {
        std::size_t i = (next_ + k) % Slots;
        if (!slots_[i].source) {
            chosen = i;
            break;
        }
    }
    next_ = (chosen + 1) % Slots;
    Slot& slot = slots_[chosen];
    slot.source = std::move(source);
    // A record stored for the slot's previous search keeps the old generation, so find now refuses
    // it. The 16-bit count wraps after 65535.
    ++slot.generation;
    return {static_cast<std::uint8_t>(chosen), slot.generation};
}

const SearchSource* SearchTable::find(std::uint8_t slot, std::uint16_t generation) const {
    if (slot >= Slots || !slots_[slot].source || slots_[slot].generation != generation) return nullptr;
    return &*slots_[slot].source;
}

void SearchTable::release(std::uint8_t slot, std::uint16_t generation) {
    // Only a matching generation frees the slot, so a stale record cannot drop a later search's
    // listing.
    if (find(slot, generation) != nullptr) slots_[slot].source.reset();
}

}  // namespace platform::dos
