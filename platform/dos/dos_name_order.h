#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dos/short_alias.h"

// The two orders of a directory's names: DOS names as byte strings, which is
// the order of searches, and host names as bytes, which decides between
// names that clash. Both sort numbers made from the names, side by side,
// far quicker than comparing through the names' records.

namespace platform::dos {

// An entry of a name table, as the orders carry it.
using NameSlot = std::uint32_t;
inline constexpr NameSlot NoNameSlot = UINT32_MAX;

// A NUL-padded DOS name without its padding.
inline std::string_view paddedText(const char (&name)[DosNameSize]) { return {name, strnlen(name, DosNameSize)}; }

// Bytes as a number that compares as they do: most significant byte first.
template <class Word>
Word orderWord(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof word == sizeof(std::uint64_t)) return __builtin_bswap64(word);
        else return __builtin_bswap32(word);
    }
    return word;
}

// A DOS name as a key that compares in search order: the NUL padding puts
// "A" before "A.B" before "AB". It carries its slot, for sorting side by side.
struct DosNameKey {
    std::uint64_t head;
    std::uint32_t tail;
    NameSlot slot;

    DosNameKey(const char (&name)[DosNameSize], NameSlot slotNumber = 0)
        : head(orderWord<std::uint64_t>(name)), tail(orderWord<std::uint32_t>(name + sizeof head)), slot(slotNumber) {}
    bool operator<(const DosNameKey& other) const { return head != other.head ? head < other.head : tail < other.tail; }
};
static_assert(DosNameSize == sizeof(std::uint64_t) + sizeof(std::uint32_t));

inline bool dosNameBefore(const char (&a)[DosNameSize], const char (&b)[DosNameSize]) {
    return DosNameKey(a) < DosNameKey(b);
}

inline bool sameDosName(const char (&a)[DosNameSize], const char (&b)[DosNameSize]) {
    return std::memcmp(a, b, DosNameSize) == 0;
}

// Asks for the memory at `address` to be brought near, ahead of its use.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// `dosNameOf(slot)` gives the slot's NUL-padded DOS name.
template <class DosNameOf>
void sortByDosName(std::vector<NameSlot>& slots, const DosNameOf& dosNameOf) {
    // Sorted as keys side by side, a run of them at a time in little room;
    // a larger directory's runs are then merged into a new order, each name
    // read once more (asked for ahead), never compared through its record.
    // Beside its names it needs only the new order.
    constexpr std::size_t RunLength = 16384;
    constexpr std::size_t AskedAhead = 8;
    std::vector<DosNameKey> keyed;
    keyed.reserve(std::min(slots.size(), RunLength));
    std::size_t runs = 0;
    for (std::size_t start = 0; start < slots.size(); start += RunLength, ++runs) {
        std::size_t end = std::min(slots.size(), start + RunLength);
        keyed.clear();
        for (std::size_t i = start; i < end; ++i) keyed.emplace_back(dosNameOf(slots[i]), slots[i]);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = start; i < end; ++i) slots[i] = keyed[i - start].slot;
    }
    if (runs <= 1) return;
    keyed.clear();
    keyed.shrink_to_fit();

    // The smallest key of each run not yet merged, with its run, in a heap
    // that gives the smallest of them first.
    std::vector<std::size_t> next(runs);
    std::vector<std::pair<DosNameKey, std::size_t>> heads;
    heads.reserve(runs);
    for (std::size_t run = 0; run < runs; ++run) {
        NameSlot slot = slots[run * RunLength];
        heads.emplace_back(DosNameKey(dosNameOf(slot), slot), run);
        next[run] = run * RunLength + 1;
    }
    auto headAfter = [](const auto& a, const auto& b) { return b.first < a.first; };
    std::make_heap(heads.begin(), heads.end(), headAfter);
    std::vector<NameSlot> merged;
    merged.reserve(slots.size());
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), headAfter);
        auto& [key, run] = heads.back();
        merged.push_back(key.slot);
        std::size_t end = std::min(slots.size(), (run + 1) * RunLength);
        if (next[run] == end) {
            heads.pop_back();
            continue;
        }
        if (next[run] + AskedAhead < end) prefetch(dosNameOf(slots[next[run] + AskedAhead]));
        NameSlot slot = slots[next[run]++];
        key = DosNameKey(dosNameOf(slot), slot);
        std::push_heap(heads.begin(), heads.end(), headAfter);
    }
    slots.swap(merged);
}

// A host name as a key: eight bytes of it as a number decide most comparisons.
struct HostNameKey {
    std::uint64_t head;
    std::string_view name;
    NameSlot slot;
    bool operator<(const HostNameKey& other) const { return head != other.head ? head < other.head : name < other.name; }
};

// Sorts keys whose names are set: their numbers are taken after the start
// every name shares ("IMG_2024", "message number ").
void sortHostNameKeys(std::vector<HostNameKey>& keyed);

// `hostNameOf(slot)` gives the slot's host name.
template <class HostNameOf>
void sortByHostName(std::vector<NameSlot>& slots, const HostNameOf& hostNameOf) {
    std::vector<HostNameKey> keyed;
    keyed.reserve(slots.size());
    for (NameSlot slot : slots) keyed.push_back({0, hostNameOf(slot), slot});
    sortHostNameKeys(keyed);
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].slot;
}

// The first place in `slots` (in DOS name order) whose name is not before `dosName`.
template <class Slots, class DosNameOf>
auto dosNameLowerBound(Slots& slots, const char (&dosName)[DosNameSize], const DosNameOf& dosNameOf) {
    return std::lower_bound(slots.begin(), slots.end(), dosName,
                            [&](NameSlot slot, const char (&wanted)[DosNameSize]) { return dosNameBefore(dosNameOf(slot), wanted); });
}

// The present entries of a directory in DOS name order, shared with the
// searches that walk it: a change made while a search holds the order is
// made to a copy, so the search walks the order as it was.
class SharedOrder {
public:
    const std::vector<NameSlot>& view() const { return *order_; }
    std::shared_ptr<const std::vector<NameSlot>> share() const { return order_; }
    // The order to change, copied first while a search holds it.
    std::vector<NameSlot>& edit() {
        if (order_.use_count() > 1) order_ = std::make_shared<std::vector<NameSlot>>(*order_);
        return *order_;
    }
    void clear() {
        if (order_.use_count() > 1) order_ = std::make_shared<std::vector<NameSlot>>();
        else order_->clear();
    }
    // Room set aside where no search holds the order.
    void reserve(std::size_t count) {
        if (order_.use_count() == 1) order_->reserve(count);
    }

private:
    std::shared_ptr<std::vector<NameSlot>> order_ = std::make_shared<std::vector<NameSlot>>();
};

}  // namespace platform::dos
