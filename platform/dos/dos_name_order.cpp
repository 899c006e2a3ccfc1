#include "platform/dos/dos_name_order.h"

namespace platform::dos {

void sortHostNameKeys(std::vector<HostNameKey>& keyed) {
    // Names alike in their numbers too are compared whole, still without
    // walking the slots again.
    std::size_t shared = keyed.empty() ? 0 : keyed.front().name.size();
    for (const HostNameKey& key : keyed) {
        std::string_view first = keyed.front().name.substr(0, shared);
        shared = std::mismatch(first.begin(), first.end(), key.name.begin(), key.name.end()).first - first.begin();
    }
    for (HostNameKey& key : keyed) {
        char head[sizeof(std::uint64_t)]{};
        key.name.substr(shared).copy(head, sizeof head);
        key.head = orderWord<std::uint64_t>(head);
    }
    std::sort(keyed.begin(), keyed.end());
}

}  // namespace platform::dos
