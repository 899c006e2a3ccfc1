/*
 * Exercises the host file calls on temporary drives. createNewFile and renameNoReplace must refuse
 * any existing name, symbolic links included, even one whose target is missing. A directory stamp
 * read through openDirectory and stampOf must report itself unsettled while its change time is
 * current.
 */
#include <gtest/gtest.h>

#include "platform/dos/host_calls.h"
#include "tests/support/temp_drives.h"

using namespace platform::host;
using platform::DosError;

TEST(LinuxHostCalls, CreateAndRenameNeverTakeAnExistingName) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "target.dat", "keep me");
    drives.makeFile('C', "source.dat", "source");
    // One link points at a real file, the next at a name that does not exist; both count as taken.
    drives.makeSymlink('C', "link.dat", drives.path('C', "target.dat"));
    drives.makeSymlink('C', "dangling.dat", drives.path('C', "made-through-link"));
    struct Case {
        const char* name;
        DosError error;
    } cases[] = {
        {"target.dat", DosError::FileExists},
        {"link.dat", DosError::FileExists},
        {"dangling.dat", DosError::FileExists},
        {"fresh.dat", DosError::None},
    };
    for (const auto& c : cases) {
        OwnedHandle file;
        // A create through the dangling link would make made-through-link, which the check after
        // the loop rules out.
        EXPECT_EQ(createNewFile(drives.path('C', c.name), file), c.error) << c.name;
        // A handle is expected only when the create succeeds.
        EXPECT_EQ(file.get() != NoHandle, c.error == DosError::None) << c.name;
        file = OwnedHandle();
        // Every case name exists by now, fresh.dat included because the create above just made it,
        // so each rename is refused and source.dat stays where it is.
        EXPECT_EQ(renameNoReplace(drives.path('C', "source.dat"), drives.path('C', c.name)), DosError::FileExists)
            << c.name;
    }
    EXPECT_EQ(drives.readFile('C', "target.dat"), "keep me");
    EXPECT_EQ(drives.readFile('C', "source.dat"), "source");
    EXPECT_FALSE(drives.readFile('C', "made-through-link").has_value());
    // A free target still works, so the refusals above came from the taken names, not from the
    // source.
    EXPECT_EQ(renameNoReplace(drives.path('C', "source.dat"), drives.path('C', "moved.dat")), DosError::None);
    EXPECT_EQ(drives.readFile('C', "moved.dat"), "source");
}

TEST(LinuxHostCalls, FreshDirectoryStampIsNeverSettled) {
    // A directory just made, or just changed, is never settled, even with its
    // modification time set far back: its change time is now.
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "old", 1000000000);
    OwnedHandle directory;
    ASSERT_EQ(openDirectory(drives.path('C', "old"), directory), DosError::None);
    DirectoryStamp made;
    ASSERT_EQ(stampOf(directory.get(), made), DosError::None);
    EXPECT_FALSE(stampIsSettled(made));
    EXPECT_EQ(made.modified.seconds, 1000000000);
    drives.makeFile('C', "file.txt");
    // A regular file is not a directory: openDirectory reports PathNotFound instead of opening it.
    EXPECT_EQ(openDirectory(drives.path('C', "file.txt"), directory), DosError::PathNotFound);
}
