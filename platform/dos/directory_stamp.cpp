#include "platform/dos/host_calls.h"

// Whether a directory's cached names can be trusted, from its stamps alone.

namespace platform::host {
namespace {

// Longer than a tick of the kernel's coarse clock plus the two seconds in
// which FAT keeps its times.
constexpr std::int64_t SettledSeconds = 3;

bool sameTime(const HostTime& a, const HostTime& b) {
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

bool before(const HostTime& time, const HostTime& limit) {
    return time.seconds < limit.seconds || (time.seconds == limit.seconds && time.nanoseconds < limit.nanoseconds);
}

}  // namespace

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
    return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

bool stampIsSettled(const DirectoryStamp& stamp) {
    HostTime limit = stamp.takenAt;
    limit.seconds -= SettledSeconds;
    return before(stamp.modified, limit) && before(stamp.changed, limit);
}

}  // namespace platform::host
