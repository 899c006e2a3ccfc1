#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/dos_name_order.h"

// The host names of a directory in little room: blocks of text, each name
// NUL-terminated as the host calls take it, and an index from a host name to
// the newest slot that has it.

namespace platform::dos {

// Open addressing, each table one flat array, filled to at most 7/8: the
// probes run over neighbouring entries, and a directory of 100,000 names
// keeps its index in one megabyte instead of two.
bool hashTableOverFilled(std::size_t count, std::size_t size);
// A power of two that holds `count` entries.
std::size_t hashTableSizeFor(std::size_t count);

class HostNameIndex {
public:
    // Stores a name in the text; where it starts.
    std::uint32_t store(std::string_view hostName);
    const char* text(std::uint32_t offset) const { return blocks_[offset / BlockSize].data() + offset % BlockSize; }
    // Room for the names of a directory whose listing takes about that many bytes.
    void reserve(std::size_t bytes);

    // Whether the index is made; made empty, with room for `count` names.
    bool built() const { return !index_.empty(); }
    void build(std::size_t count) {
        index_.assign(hashTableSizeFor(count), Indexed{});
        indexed_ = 0;
    }

    // `hostNameOf(slot)` gives the NUL-terminated host name of a slot in the index.
    template <class HostNameOf>
    NameSlot find(std::string_view hostName, std::uint32_t hash, const HostNameOf& hostNameOf) const {
        return index_.empty() ? NoNameSlot : index_[positionOf(hostName, hash, hostNameOf)].slot;
    }
    // Several slots may share a host name (one whose DOS name was taken
    // while it was gone gets a new slot): the index keeps the newest.
    template <class HostNameOf>
    void index(NameSlot slot, std::uint32_t hash, const HostNameOf& hostNameOf) {
        if (index_.empty()) index_.resize(hashTableSizeFor(0));
        std::size_t at = positionOf(hostNameOf(slot), hash, hostNameOf);
        if (index_[at].slot == NoNameSlot) {
            if (hashTableOverFilled(indexed_ + 1, index_.size())) {
                grow();
                at = positionOf(hostNameOf(slot), hash, hostNameOf);
            }
            ++indexed_;
        }
        index_[at] = {slot, hash};
    }

private:
    // One host name in the index, with its hash to pass over the others quickly.
    struct Indexed {
        NameSlot slot = NoNameSlot;
        std::uint32_t hash = 0;
    };

    // Where the name is, or the free place where it would go.
    template <class HostNameOf>
    std::size_t positionOf(std::string_view hostName, std::uint32_t hash, const HostNameOf& hostNameOf) const {
        std::size_t mask = index_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Indexed& entry = index_[at];
            if (entry.slot == NoNameSlot) return at;
            if (entry.hash != hash) continue;
            const char* stored = hostNameOf(entry.slot);
            if (std::strncmp(stored, hostName.data(), hostName.size()) == 0 && stored[hostName.size()] == '\0') return at;
        }
    }
    void grow();

    // The text grows a block at a time and is never moved once a block is
    // full: a million names never stand in memory twice while the text grows.
    // The first block grows from small, as most directories are. A name
    // longer than a block has one of its own, with the place of as many
    // blocks as it spans (the places after the first left empty).
    static constexpr std::size_t BlockSize = std::size_t{1} << 16;
    std::vector<std::vector<char>> blocks_;
    std::vector<Indexed> index_;
    std::size_t indexed_ = 0;
};

}  // namespace platform::dos
