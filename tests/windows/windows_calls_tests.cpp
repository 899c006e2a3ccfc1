#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos/drive_map.h"
#include "platform/dos/host_calls.h"
#include "platform/windows/windows_calls.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
using namespace platform::windows;
namespace host = platform::host;

namespace {

// An open of a file by another program, with the sharing it allows.
host::OwnedHandle openedElsewhere(const std::string& path, DWORD share) {
    std::wstring wide;
    EXPECT_TRUE(widePath(path, wide)) << path;
    host::OwnedHandle file;
    EXPECT_EQ(opened(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr),
                     file),
              DosError::None)
        << path;
    return file;
}

}  // namespace

// What users read of the failures Windows reports, each brought about on
// real files through the host calls rather than read from a table of codes.
TEST(WindowsCalls, RealFailuresAsDosErrors) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "exists.txt", "x");
    drives.makeFile('C', "source.txt", "s");
    drives.makeFile('C', "held.txt", "h");
    drives.makeFile('C', "locked.txt", "l");
    drives.makeFile('C', "readonly.txt", "r", FileAccess::ReadOnly);
    auto path = [&drives](const char* name) { return drives.path('C', name); };
    host::OwnedHandle heldAlone = openedElsewhere(path("held.txt"), 0);
    host::OwnedHandle locker = openedElsewhere(path("locked.txt"), ShareAll);
    ASSERT_EQ(host::lockWholeFile(locker.get(), true), DosError::None);

    auto open = [&path](const char* name, bool writable) {
        return [&path, name, writable] {
            host::OwnedHandle file;
            return host::openRegularFile(path(name), writable, file);
        };
    };
    auto create = [&path](const char* name) {
        return [&path, name] {
            host::OwnedHandle file;
            return host::createNewFile(path(name), file);
        };
    };
    auto rename = [&path](const char* from, const char* to) {
        return [&path, from, to] { return host::renameNoReplace(path(from), path(to)); };
    };
    auto lock = [&path](const char* name) {
        return [&path, name] {
            host::OwnedHandle file;
            DosError error = host::openRegularFile(path(name), false, file);
            return error != DosError::None ? error : host::lockWholeFile(file.get(), false);
        };
    };
    // A number no open handle has: Windows counts handles up from 4 in fours.
    const auto notAHandle = host::NativeHandle{0xFFFFF0};
    struct Case {
        const char* what;
        std::function<DosError()> run;
        DosError error;
        bool wineOnly = false;
    } cases[] = {
        // Held by another program, as under SHARE: a sharing violation, then a lock violation.
        {"open a file another program holds alone", open("held.txt", false), DosError::AccessDenied},
        {"rename a file another program holds alone", rename("held.txt", "moved.txt"), DosError::AccessDenied},
        {"lock a file another open has locked", lock("locked.txt"), DosError::AccessDenied},
        {"delete a read-only file", [&path] { return host::removeFile(path("readonly.txt")); }, DosError::AccessDenied},
        {"create a taken name", create("exists.txt"), DosError::FileExists},
        {"rename onto a taken name", rename("source.txt", "exists.txt"), DosError::FileExists},
        {"open a missing file", open("missing.txt", true), DosError::FileNotFound},
        {"open in a missing directory", open("nosuch/a.txt", false), DosError::PathNotFound},
        {"ask the room of a file as of a directory",
         [&path] {
             std::uint64_t blocks = 0;
             std::uint64_t size = 0;
             return host::diskFree(path("exists.txt"), blocks, size);
         },
         DosError::PathNotFound},
        {"create a name Windows refuses", create("what?.txt"), DosError::BadFileName},
        {"close a handle no open gave", [notAHandle] { return host::closeHandle(notAHandle); }, DosError::InvalidHandle},
        // Linux's device that is always full, which Wine shows on its drive Z:.
        {"write to a full disk",
         [] {
             host::OwnedHandle full = openedElsewhere("Z:/dev/full", ShareAll);
             return host::writeFully(full.get(), 0, "x", 1);
         },
         DosError::DiskFull, true},
    };
    for (const auto& c : cases) {
        if (c.wineOnly && !underWine()) continue;
        EXPECT_EQ(c.run(), c.error) << c.what;
    }
    // Nothing failed halfway: every file is there as it was made.
    heldAlone = host::OwnedHandle();
    locker = host::OwnedHandle();
    for (auto [name, content] : {std::pair{"exists.txt", "x"}, {"source.txt", "s"}, {"held.txt", "h"},
                                 {"locked.txt", "l"}, {"readonly.txt", "r"}})
        EXPECT_EQ(drives.readFile('C', name), content) << name;
}

// Failures no test here can bring about (Wine reports none of them), kept
// because each text tells the user what to do: put a disk in, lift the write
// protection, free some room. Windows' number for an exceeded disk quota
// (1295) is one that mingw-w64 does not name, and so is written by hand.
TEST(WindowsCalls, FailuresThatSayWhatToDo) {
    struct Case {
        DWORD error;
        DosError dos;
    } cases[] = {
        {ERROR_NOT_READY, DosError::DiskNotReady},
        {ERROR_WRITE_PROTECT, DosError::PermissionDenied},
        {1295, DosError::DiskFull},
    };
    for (const auto& c : cases) EXPECT_EQ(dosErrorFromWindows(c.error), c.dos) << c.error;
}

TEST(WindowsCalls, ArgumentsAfterTheProgramName) {
    struct Case {
        const wchar_t* line;
        const wchar_t* arguments;
    } cases[] = {
        {L"mvfile.exe *.TXT", L"*.TXT"},
        {L"mvfile.exe", L""},
        {L"mvfile.exe    \t *.TXT  two ", L"*.TXT  two "},  // blanks inside kept as typed
        {L"\"C:\\Program Files\\Morvel\\mvfile.exe\" *.TXT", L"*.TXT"},
        {L"\"C:\\Program Files\\Morvel\\mvfile.exe\"*.TXT", L"*.TXT"},  // the quote ends the name
        {L"\"C:\\unclosed quote\\mvfile.exe *.TXT", L""},
        {L"C:\\Morvel\\mvcvt190.exe \"C:\\My Mail\"", L"\"C:\\My Mail\""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(argumentsOf(c.line)), c.arguments);
}

TEST(WindowsCalls, PathsAsTheHostCallsGiveThem) {
    struct Case {
        const wchar_t* windows;
        const char* host;
    } cases[] = {
        {L"\\\\?\\C:\\Morvel\\Mail", "C:/Morvel/Mail"},
        {L"\\\\?\\C:\\", "C:/"},
        {L"\\\\?\\UNC\\server\\share\\dir", "//server/share/dir"},
        {L"\\\\server\\share\\", "//server/share"},
        {L"C:\\Users\\Ann\\", "C:/Users/Ann"},
        {L"D:\\Caf\u00e9", "D:/Caf\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(hostPathOf(c.windows), c.host);
}

TEST(WindowsCalls, EveryDriveLetterOnItsOwnRoot) {
    struct Case {
        DWORD mask;
        const char* drives;
    } cases[] = {
        {0b100, "C=C:/"},
        {0b1101, "A=A:/;C=C:/;D=D:/"},
        {DWORD{1} << 25, "Z=Z:/"},
        {0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eachDriveOnItsRoot(c.mask), c.drives) << c.mask;
        if (c.mask == 0) continue;
        // What the drive map makes of it: each letter on its root.
        auto parsed = platform::dos::parseDriveMap(eachDriveOnItsRoot(c.mask).c_str());
        EXPECT_EQ(parsed.error, "") << c.mask;
        for (int i = 0; i < 26; ++i)
            EXPECT_EQ(parsed.map.roots[i], (c.mask >> i) & 1 ? std::string(1, char('A' + i)) + ":/" : "") << c.mask;
    }
}

TEST(WindowsCalls, TextBetweenUtf8AndUtf16) {
    std::wstring wide;
    ASSERT_TRUE(toWide("Caf\xc3\xa9 \xf0\x9f\x93\xa7", wide));
    EXPECT_EQ(wide, L"Caf\u00e9 \U0001F4E7");
    std::string text;
    ASSERT_TRUE(toUtf8(wide, text));
    EXPECT_EQ(text, "Caf\xc3\xa9 \xf0\x9f\x93\xa7");
    EXPECT_FALSE(toWide("a\xff", wide)) << "bytes that are not UTF-8";
    EXPECT_FALSE(toUtf8(std::wstring(1, wchar_t(0xD800)), text)) << "a lone surrogate";
}

TEST(WindowsCalls, PathsGoToTheFileSystemAsTheyStand) {
    struct Case {
        const char* path;
        const wchar_t* wide;
    } cases[] = {
        {"C:/Morvel/MAIL/con", L"\\\\?\\C:\\Morvel\\MAIL\\con"},  // CON names an entry there, not the console
        {"c:\\Morvel//name.", L"\\\\?\\c:\\Morvel\\name."},
        {"C:/", L"\\\\?\\C:\\"},
        {"D:", L"\\\\?\\D:\\"},  // a bare drive is its root, never the drive's current directory
        {"//server/share/dir", L"\\\\?\\UNC\\server\\share\\dir"},
        {"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
        // Only a whole path from a root: the rest as Windows reads it.
        {"C:/Morvel/../x", L"C:/Morvel/../x"},
        {"C:/Morvel/./x", L"C:/Morvel/./x"},
        {"NUL", L"NUL"},
        {"relative/name", L"relative/name"},
        {"C:relative", L"C:relative"},
        {"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
        {"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
    };
    for (const auto& c : cases) {
        std::wstring wide;
        ASSERT_TRUE(widePath(c.path, wide)) << c.path;
        EXPECT_EQ(wide, c.wide) << c.path;
    }
}

TEST(WindowsCalls, FileTimesAsUnixTimes) {
    struct Case {
        std::int64_t fileTime;
        std::int64_t seconds;
        std::int64_t nanoseconds;
    } cases[] = {
        {116'444'736'000'000'000, 0, 0},
        {116'444'736'000'000'001, 0, 100},
        {116'444'736'010'000'000, 1, 0},
        {116'444'735'999'999'999, -1, 999'999'900},
        {0, -11'644'473'600, 0},
    };
    for (const auto& c : cases) {
        auto time = hostTimeOf(c.fileTime);
        EXPECT_EQ(time.seconds, c.seconds) << c.fileTime;
        EXPECT_EQ(time.nanoseconds, c.nanoseconds) << c.fileTime;
    }
}
