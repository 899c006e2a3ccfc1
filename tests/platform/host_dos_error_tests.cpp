/*
 * Checks which DosError each failing operation of the host DOS service yields, and what errorText
 * reads for failures brought about for real. The first test sets up plain, read-only and hidden
 * files, subdirectories and, off Windows, a fifo and links. It runs each operation through a
 * deferred lambda and compares the error, skipping linuxOnly cases on Windows. Off Windows,
 * underLimit lowers one process resource limit around a single call, so the kernel refuses the
 * host call and yields the disk-full and too-many-files texts.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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
    // The hidden file shows under an alias, and the case that deletes it uses the alias through
    // names.
    names.alias('C', ".hidden", "HID~EV8F");
    const std::string hidden = names("HID~EV8F");
    // E: maps to a directory that does not exist, for the DiskNotReady cases.
    std::string text = drives.drivesText() + ";E=" + drives.path('C', "unmounted");
    auto setup = platform::openHostDos(text.c_str(), drives.path('C'));
    ASSERT_NE(setup.dos, nullptr) << setup.error;
    DosServices& dos = *setup.dos;

    // Each helper returns a lambda that runs only when its case comes up, so the calls happen in
    // table order against the one service.
    auto open = [&dos](const char* name) { return [&dos, name] { return dos.openFile(name).error; }; };
    auto create = [&dos](const char* name) { return [&dos, name] { return dos.createFile(name).error; }; };
    auto remove = [&dos](const char* name) { return [&dos, name] { return dos.deleteFile(name); }; };
    auto rename = [&dos](const char* from, const char* to) { return [&dos, from, to] { return dos.renameFile(from, to); }; };
    auto change = [&dos](const char* path) { return [&dos, path] { return dos.changeDirectory(path); }; };
    // The open's result is not checked. The write's error is returned, and the close always
    // follows.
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
    // After every case, including the write and the renames onto it, locked.txt must still hold x.
    EXPECT_EQ(drives.readFile('C', "locked.txt"), "x");
}

#ifndef _WIN32
namespace {

// A limit of the process lowered for one call and raised again after it:
// the kernel itself then refuses the host call.
DosError underLimit(int resource, rlim_t limit, const std::function<DosError()>& call) {
    // Saves the current limits so they can be restored once the call returns.
    rlimit before{};
    getrlimit(resource, &before);
    rlimit lowered = before;
    lowered.rlim_cur = limit;
    // A file grown past the size limit would end the process instead of failing the write.
    auto xfsz = signal(SIGXFSZ, SIG_IGN);
    setrlimit(resource, &lowered);
    const DosError error = call();
    // The limit and then the SIGXFSZ handler are restored, in the reverse order of setting.
    setrlimit(resource, &before);
    signal(SIGXFSZ, xfsz);
    return error;
}

// The lowest descriptor number free now: with the limit there, no new one can be opened.
rlim_t descriptorsInUse() {
    // dup returns the lowest free descriptor, and it is closed at once; using its number as the
    // limit leaves room for no new descriptor.
    const int next = dup(0);
    close(next);
    return static_cast<rlim_t>(next);
}

}  // namespace
#endif

// What users read (the converter's report shows these texts) for failures
// brought about for real, the host's own refusals among them: each text is
// reached from a failing operation, not from a table of error kinds.
TEST(HostDosErrors, RealFailuresReadAsTheirTexts) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "exists.txt", "x");
    drives.makeFile('C', "locked.txt", "x", FileAccess::ReadOnly);
    std::string text = drives.drivesText() + ";E=" + drives.path('C', "unmounted");
    auto setup = platform::openHostDos(text.c_str(), drives.path('C'));
    ASSERT_NE(setup.dos, nullptr) << setup.error;
    DosServices& dos = *setup.dos;

    auto open = [&dos](const char* name) { return [&dos, name] { return dos.openFile(name).error; }; };
    // Returns the open's error if the open failed, otherwise the write's error, and otherwise the
    // close's.
    auto writeAt = [&dos](const char* name, std::uint32_t position) {
        return [&dos, name, position] {
            auto file = dos.openFile(name);
            if (!file.ok()) return file.error;
            DosError error = dos.writeAt(file.value, position, "y", 1);
            DosError closed = dos.closeFile(file.value);
            return error != DosError::None ? error : closed;
        };
    };
    struct Case {
        const char* what;
        std::function<DosError()> run;
        const char* text;
    } cases[] = {
        {"a file that is not there", [&dos] { return dos.openForReading("MISSING.TXT").error; }, "File not found"},
        {"a directory that is a file", open("EXISTS.TXT\\A.TXT"), "Path not found"},
        {"a name with wildcards", open("A*.TXT"), "Bad file name"},
        {"a name that is taken", [&dos] { return dos.createFile("EXISTS.TXT").error; }, "File already exists"},
        {"a read-only file written", writeAt("LOCKED.TXT", 0), "Path/File access error"},
        {"a drive whose directory is gone", open("E:\\A.TXT"), "Disk not ready"},
        {"a drive that is not mapped", open("Q:\\A.TXT"), "Device unavailable"},
        {"a handle that is not open", [&dos] { return dos.closeFile(platform::FileHandle{250}); }, "Invalid file handle"},
#ifndef _WIN32
        // The kernel's own refusals: EFBIG and EMFILE.
        {"a write past the file size limit",
         [&] { return underLimit(RLIMIT_FSIZE, 4096, writeAt("EXISTS.TXT", 1u << 20)); }, "Disk full"},
        {"no descriptor left for the file",
         [&] { return underLimit(RLIMIT_NOFILE, descriptorsInUse(), open("EXISTS.TXT")); }, "Too many files"},
#endif
    };
    // errorText turns each error from a real call into the text users read.
    for (const auto& c : cases) EXPECT_EQ(platform::errorText(c.run()), c.text) << c.what;
    // The write at 1048576, past the 4096-byte size limit, must leave exists.txt unchanged.
    EXPECT_EQ(drives.readFile('C', "exists.txt"), "x");
}
