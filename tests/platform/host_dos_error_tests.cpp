#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>

#include "platform/dos_services.h"
#include "platform/host_dos.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
using platform::DosServices;

// The error kind of each failure that can be brought about on a real machine,
// as root (for whom the kernel refuses no access).
TEST(HostDosErrors, EachFailureHasItsKind) {
    TempDrives drives;
    drives.addDrive('C');
    drives.addDrive('D');
    drives.makeFile('C', "exists.txt", "x");
    drives.makeFile('C', "locked.txt", "x", FileAccess::ReadOnly);
    drives.makeFile('C', ".hidden");
    drives.makeDirectory('C', "sub");
    drives.makeDirectory('C', "very long directory");
    // A fifo and links: Windows has no fifos, and lets only some users make links.
    constexpr bool LinuxOnly = true;
#ifndef _WIN32
    ASSERT_EQ(mkfifo(drives.path('C', "pipe").c_str(), 0644), 0);
    drives.makeSymlink('C', "broken", drives.path('C', "nowhere"));
    drives.makeSymlink('C', "linked.txt", drives.path('C', "locked.txt"));
#endif
    ExpectedNames names(drives);
    names.alias('C', ".hidden", "HID~EV8F");
    const std::string hidden = names("HID~EV8F");
    std::string text = drives.drivesText() + ";E=" + drives.path('C', "unmounted");
    auto setup = platform::openHostDos(text.c_str(), drives.path('C'));
    ASSERT_NE(setup.dos, nullptr) << setup.error;
    DosServices& dos = *setup.dos;

    auto open = [&dos](const char* name) { return [&dos, name] { return dos.openFile(name).error; }; };
    auto create = [&dos](const char* name) { return [&dos, name] { return dos.createFile(name).error; }; };
    auto remove = [&dos](const char* name) { return [&dos, name] { return dos.deleteFile(name); }; };
    auto rename = [&dos](const char* from, const char* to) { return [&dos, from, to] { return dos.renameFile(from, to); }; };
    auto change = [&dos](const char* path) { return [&dos, path] { return dos.changeDirectory(path); }; };
    auto write = [&dos](const char* name) {
        return [&dos, name] {
            auto file = dos.openFile(name);
            DosError error = dos.writeAt(file.value, 0, "y", 1);
            dos.closeFile(file.value);
            return error;
        };
    };
    struct Case {
        const char* what;
        std::function<DosError()> run;
        DosError error;
        bool linuxOnly = false;
    } cases[] = {
        {"open in a missing directory", open("NOSUCH\\A.TXT"), DosError::PathNotFound},
        {"open through a file", open("EXISTS.TXT\\A.TXT"), DosError::PathNotFound},
        {"open with wildcards", open("A*.TXT"), DosError::BadFileName},
        {"open with a question mark", open("A?.TXT"), DosError::BadFileName},
        {"open a name too long", open("LONGFILENAME.TXT"), DosError::BadFileName},
        {"open a forbidden character", open("A+B.TXT"), DosError::BadFileName},
        {"open a device name", open("CON"), DosError::BadFileName},
        {"open a device name with extension", open("NUL.TXT"), DosError::BadFileName},
        {"open no name", open("SUB\\"), DosError::BadFileName},
        {"open a directory", open("SUB"), DosError::AccessDenied},
        {"open a fifo", open("PIPE"), DosError::AccessDenied, LinuxOnly},
        {"open a broken link", open("BROKEN"), DosError::FileNotFound, LinuxOnly},
        {"open on an unmapped drive", open("Q:\\A.TXT"), DosError::DeviceUnavailable},
        {"open on a drive without its directory", open("E:\\A.TXT"), DosError::DiskNotReady},
        {"open in a long-named directory by its host name", open("VERY LONG DIRECTORY\\A.TXT"), DosError::PathNotFound},
        {"create a taken name", create("EXISTS.TXT"), DosError::FileExists},
        {"create over a directory", create("SUB"), DosError::FileExists},
        {"create in a missing directory", create("NOSUCH\\A.TXT"), DosError::PathNotFound},
        {"create with wildcards", create("*.TXT"), DosError::BadFileName},
        {"create a device name", create("PRN.TXT"), DosError::BadFileName},
        {"write to a read-only file", write("LOCKED.TXT"), DosError::AccessDenied},
        {"write through a link to a read-only file", write("LINKED.TXT"), DosError::AccessDenied, LinuxOnly},
        {"delete a missing file", remove("MISSING.TXT"), DosError::FileNotFound},
        {"delete in a missing directory", remove("NOSUCH\\A.TXT"), DosError::PathNotFound},
        {"delete a read-only file", remove("LOCKED.TXT"), DosError::AccessDenied},
        {"delete a hidden file", remove(hidden.c_str()), DosError::FileNotFound},
        {"delete a system file", remove("PIPE"), DosError::FileNotFound, LinuxOnly},
        {"rename a missing file", rename("MISSING.TXT", "NEW.TXT"), DosError::FileNotFound},
        {"rename onto a taken name", rename("LOCKED.TXT", "EXISTS.TXT"), DosError::FileExists},
        {"rename onto a read-only file", rename("EXISTS.TXT", "LOCKED.TXT"), DosError::AccessDenied},
        {"rename to a bad name", rename("EXISTS.TXT", "A B"), DosError::BadFileName},
        {"rename to another drive", rename("EXISTS.TXT", "D:\\EXISTS.TXT"), DosError::AccessDenied},
        {"rename into a missing directory", rename("EXISTS.TXT", "NOSUCH\\X.TXT"), DosError::PathNotFound},
        {"change to a missing directory", change("NOSUCH"), DosError::PathNotFound},
        {"change to a file", change("EXISTS.TXT"), DosError::PathNotFound},
        {"change to an unmapped drive", change("Q:\\"), DosError::DeviceUnavailable},
    };
    for (const auto& c : cases) {
        if (c.linuxOnly && OnWindows) continue;
        EXPECT_EQ(c.run(), c.error) << c.what;
    }
    EXPECT_EQ(drives.readFile('C', "locked.txt"), "x");
}
