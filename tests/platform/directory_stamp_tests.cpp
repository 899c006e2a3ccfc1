/*
 * Tests two functions on DirectoryStamp. The cases expect stampIsSettled to hold only when both
 * the modified and changed times lie strictly more than three seconds before takenAt: exactly
 * three seconds, or a time after takenAt, is not settled. sameStamp compares device, inode and
 * both times down to the nanosecond, but ignores takenAt.
 */
#include <gtest/gtest.h>

#include "platform/dos/host_calls.h"

using namespace platform::host;

TEST(DirectoryStamp, SettledAndSame) {
    // Times in seconds before the moment the stamp was taken.
    struct Case {
        const char* why;
        double modifiedBefore;
        double changedBefore;
        bool settled;
    } cases[] = {
        {"both long before", 60, 60, true},
        {"just over the margin", 3.001, 3.5, true},
        {"modified within the margin", 2.5, 60, false},
        {"changed within the margin", 60, 0.5, false},
        {"exactly the margin", 3, 3, false},
        {"changed after it was taken (a clock set back)", 60, -10, false},
    };
    // Builds a time `before` seconds earlier than now: it splits the offset into whole seconds and
    // a nanosecond remainder, then borrows or carries one second to keep nanoseconds in
    // 0..999999999. For example, 0.5 before {1700000000, 500000000} gives {1700000000, 0}, and a
    // negative offset gives a later time.
    auto at = [](const HostTime& now, double before) {
        std::int64_t nanoseconds = static_cast<std::int64_t>(before * 1e9);
        HostTime time = now;
        time.seconds -= nanoseconds / 1000000000;
        time.nanoseconds -= nanoseconds % 1000000000;
        if (time.nanoseconds < 0) {
            time.nanoseconds += 1000000000;
            --time.seconds;
        } else if (time.nanoseconds >= 1000000000) {
            time.nanoseconds -= 1000000000;
            ++time.seconds;
        }
        return time;
    };
    for (const auto& c : cases) {
        DirectoryStamp stamp;
        // takenAt carries half a second of nanoseconds, so fractional offsets such as 3.001
        // exercise the nanosecond arithmetic.
        stamp.takenAt = {1700000000, 500000000};
        stamp.modified = at(stamp.takenAt, c.modifiedBefore);
        stamp.changed = at(stamp.takenAt, c.changedBefore);
        EXPECT_EQ(stampIsSettled(stamp), c.settled) << c.why;
    }

    DirectoryStamp base;
    base.device = 1;
    base.inode = 2;
    base.modified = {100, 1};
    base.changed = {100, 2};
    base.takenAt = {200, 0};
    struct Change {
        const char* why;
        void (*apply)(DirectoryStamp&);
        bool same;
    } changes[] = {
        {"taken again later", [](DirectoryStamp& s) { s.takenAt.seconds += 60; }, true},
        {"another device", [](DirectoryStamp& s) { s.device = 9; }, false},
        {"another directory", [](DirectoryStamp& s) { s.inode = 9; }, false},
        {"modified a nanosecond later", [](DirectoryStamp& s) { s.modified.nanoseconds += 1; }, false},
        {"changed a second later", [](DirectoryStamp& s) { s.changed.seconds += 1; }, false},
    };
    for (const auto& c : changes) {
        // Each change is applied to a fresh copy of base, so exactly one field differs from it.
        DirectoryStamp other = base;
        c.apply(other);
        EXPECT_EQ(sameStamp(base, other), c.same) << c.why;
    }
}
