#include "platform/dos/host_calls.h"

// Whether a directory's kept names can be trusted, from its stamps alone.

namespace platform::host {
namespace {

// Longer than a tick of the kernel's coarse clock plus the two seconds in
// which FAT keeps its times.
constexpr std::time_t SettledSeconds = 3;

bool sameTime(const std::timespec& a, const std::timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool before(const std::timespec& time, const std::timespec& limit) {
    return time.tv_sec < limit.tv_sec || (time.tv_sec == limit.tv_sec && time.tv_nsec < limit.tv_nsec);
}

}  // namespace

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
    return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

bool stampIsSettled(const DirectoryStamp& stamp) {
    std::timespec limit = stamp.takenAt;
    limit.tv_sec -= SettledSeconds;
    return before(stamp.modified, limit) && before(stamp.changed, limit);
}

}  // namespace platform::host
