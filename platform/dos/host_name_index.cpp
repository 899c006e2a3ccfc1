/*
 * Keeps host names as NUL-terminated text in 64 KiB blocks, plus an open-addressed hash index from
 * names to slots. store returns an offset holding both the block number and the position in it.
 * grow doubles the index and reinserts entries by their stored hash.
 */
#include "platform/dos/host_name_index.h"

#include <algorithm>

namespace platform::dos {
namespace {

constexpr std::size_t FillNumerator = 7;
constexpr std::size_t FillDenominator = 8;

}  // namespace

// Full past 7/8: with size 64, 56 entries pass (448 = 448) and 57 do not.
bool hashTableOverFilled(std::size_t count, std::size_t size) { return count * FillDenominator > size * FillNumerator; }

std::size_t hashTableSizeFor(std::size_t count) {
    std::size_t size = 64;
    while (hashTableOverFilled(count, size)) size *= 2;
    return size;
}

void HostNameIndex::reserve(std::size_t bytes) {
    blocks_.reserve(bytes / BlockSize + 1);
    if (blocks_.empty() && bytes >= BlockSize) blocks_.emplace_back().reserve(BlockSize);
}

std::uint32_t HostNameIndex::store(std::string_view hostName) {
    constexpr std::size_t SmallestBlock = 256;
    std::size_t length = hostName.size() + 1;
    if (blocks_.empty()) blocks_.emplace_back().reserve(std::clamp(length, SmallestBlock, BlockSize));
    std::vector<char>* last = &blocks_.back();
    if (last->size() + length > last->capacity()) {
        if (last->size() + length <= BlockSize) {
            last->reserve(std::min(BlockSize, std::max(2 * last->capacity(), last->size() + length)));
        } else {
            // Past the places of the long name the last block holds.
            std::size_t spanned = (last->size() + BlockSize - 1) / BlockSize;
            // Pads with empty blocks so offsets keep counting past a long name: a 200,000-byte
            // last block spans 4 places, so 3 are added and the new block becomes index 4.
            blocks_.resize(blocks_.size() + std::max<std::size_t>(spanned, 1) - 1);
            last = &blocks_.emplace_back();
            last->reserve(std::max(length, BlockSize));
        }
    }
    // Decoded by text() as offset / BlockSize and offset % BlockSize.
    auto offset = static_cast<std::uint32_t>((blocks_.size() - 1) * BlockSize + last->size());
    last->insert(last->end(), hostName.begin(), hostName.end());
    last->push_back('\0');
    return offset;
}

void HostNameIndex::grow() {
    std::vector<Indexed> old(index_.size() * 2);
    // After the swap, index_ is the empty doubled table and old holds the entries.
    old.swap(index_);
    std::size_t mask = index_.size() - 1;
    for (const Indexed& entry : old) {
        if (entry.slot == NoNameSlot) continue;
        // Stored hashes need no recomputing, and entries are distinct, so each only needs the
        // first free place.
        std::size_t free = entry.hash & mask;
        while (index_[free].slot != NoNameSlot) free = (free + 1) & mask;
        index_[free] = entry;
    }
}

}  // namespace platform::dos
