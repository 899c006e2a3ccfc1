#include "platform/dos/host_name_index.h"

namespace platform::dos {
namespace {

constexpr std::size_t FillNumerator = 7;
constexpr std::size_t FillDenominator = 8;

}  // namespace

bool hashTableOverFilled(std::size_t count, std::size_t size) { return count * FillDenominator > size * FillNumerator; }

std::size_t hashTableSizeFor(std::size_t count) {
    std::size_t size = 64;
    while (hashTableOverFilled(count, size)) size *= 2;
    return size;
}

std::uint32_t HostNameIndex::store(std::string_view hostName) {
    auto offset = static_cast<std::uint32_t>(text_.size());
    text_.insert(text_.end(), hostName.begin(), hostName.end());
    text_.push_back('\0');
    return offset;
}

void HostNameIndex::grow() {
    std::vector<Indexed> old(index_.size() * 2);
    old.swap(index_);
    std::size_t mask = index_.size() - 1;
    for (const Indexed& entry : old) {
        if (entry.slot == NoNameSlot) continue;
        std::size_t free = entry.hash & mask;
        while (index_[free].slot != NoNameSlot) free = (free + 1) & mask;
        index_[free] = entry;
    }
}

}  // namespace platform::dos
