#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/posix_calls.h"
#include "tests/support/temp_drives.h"

using namespace platform::posix;
using platform::DosError;

TEST(PosixCalls, ErrnoToDosError) {
    struct Case {
        int error;
        DosError kind;
    } cases[] = {
        {ENOENT, DosError::FileNotFound},     {ENOTDIR, DosError::PathNotFound},
        {EACCES, DosError::AccessDenied},     {EPERM, DosError::AccessDenied},
        {EROFS, DosError::PermissionDenied},  {ENOSPC, DosError::DiskFull},
        {EDQUOT, DosError::DiskFull},         {EFBIG, DosError::DiskFull},
        {EMFILE, DosError::TooManyFiles},     {ENFILE, DosError::TooManyFiles},
        {EEXIST, DosError::FileExists},       {EIO, DosError::DeviceIoError},
        {ENOMEDIUM, DosError::DiskNotReady},  {EMEDIUMTYPE, DosError::DiskMediaError},
        {ENXIO, DosError::DeviceUnavailable}, {ENAMETOOLONG, DosError::BadFileName},
        {EBADF, DosError::InvalidHandle},     {ENOTCONN, DosError::DeviceIoError},
    };
    for (const auto& c : cases) EXPECT_EQ(dosErrorFromErrno(c.error), c.kind) << c.error;
}

TEST(PosixCalls, CreateAndRenameNeverTakeAnExistingName) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "target.dat", "keep me");
    drives.makeFile('C', "source.dat", "source");
    drives.makeSymlink('C', "link.dat", drives.path('C', "target.dat"));
    drives.makeSymlink('C', "dangling.dat", drives.path('C', "made-through-link"));
    struct Case {
        const char* name;
        int error;
    } cases[] = {
        {"target.dat", EEXIST}, {"link.dat", EEXIST}, {"dangling.dat", EEXIST}, {"fresh.dat", 0},
    };
    for (const auto& c : cases) {
        int descriptor = -1;
        EXPECT_EQ(createNewFile(drives.path('C', c.name), descriptor), c.error) << c.name;
        if (descriptor >= 0) closeDescriptor(descriptor);
        EXPECT_EQ(renameNoReplace(drives.path('C', "source.dat"), drives.path('C', c.name)), c.error == 0 ? EEXIST : c.error)
            << c.name;
    }
    EXPECT_EQ(drives.readFile('C', "target.dat"), "keep me");
    EXPECT_EQ(drives.readFile('C', "source.dat"), "source");
    EXPECT_FALSE(drives.readFile('C', "made-through-link").has_value());
    EXPECT_EQ(renameNoReplace(drives.path('C', "source.dat"), drives.path('C', "moved.dat")), 0);
    EXPECT_EQ(drives.readFile('C', "moved.dat"), "source");
}

TEST(PosixCalls, DirectoryStamps) {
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
    auto at = [](const timespec& now, double before) {
        long nanoseconds = static_cast<long>(before * 1e9);
        timespec time = now;
        time.tv_sec -= nanoseconds / 1000000000;
        time.tv_nsec -= nanoseconds % 1000000000;
        if (time.tv_nsec < 0) {
            time.tv_nsec += 1000000000;
            --time.tv_sec;
        } else if (time.tv_nsec >= 1000000000) {
            time.tv_nsec -= 1000000000;
            ++time.tv_sec;
        }
        return time;
    };
    for (const auto& c : cases) {
        DirectoryStamp stamp;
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
        {"taken again later", [](DirectoryStamp& s) { s.takenAt.tv_sec += 60; }, true},
        {"another device", [](DirectoryStamp& s) { s.device = 9; }, false},
        {"another directory", [](DirectoryStamp& s) { s.inode = 9; }, false},
        {"modified a nanosecond later", [](DirectoryStamp& s) { s.modified.tv_nsec += 1; }, false},
        {"changed a second later", [](DirectoryStamp& s) { s.changed.tv_sec += 1; }, false},
    };
    for (const auto& c : changes) {
        DirectoryStamp other = base;
        c.apply(other);
        EXPECT_EQ(sameStamp(base, other), c.same) << c.why;
    }

    // A directory just made, or just changed, is never settled, even with its
    // modification time set far back: its change time is now.
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "old", 1000000000);
    Descriptor directory;
    ASSERT_EQ(openDirectory(drives.path('C', "old"), directory), 0);
    DirectoryStamp made;
    ASSERT_EQ(stampOf(directory.get(), made), 0);
    EXPECT_FALSE(stampIsSettled(made));
    EXPECT_EQ(made.modified.tv_sec, 1000000000);
    drives.makeFile('C', "file.txt");
    EXPECT_EQ(openDirectory(drives.path('C', "file.txt"), directory), ENOTDIR);
}
