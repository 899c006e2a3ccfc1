#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/posix_calls.h"
#include "tests/support/temp_drives.h"

using namespace platform::posix;
using platform::DosError;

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

TEST(PosixCalls, FreshDirectoryStampIsNeverSettled) {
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
    EXPECT_EQ(made.modified.seconds, 1000000000);
    drives.makeFile('C', "file.txt");
    EXPECT_EQ(openDirectory(drives.path('C', "file.txt"), directory), ENOTDIR);
}
