#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/dos/drive_map.h"
#include "platform/windows/windows_calls.h"

using platform::DosError;
using namespace platform::windows;

TEST(WindowsCalls, ErrorsAsDosErrors) {
    struct Case {
        DWORD error;
        DosError dos;
    } cases[] = {
        {ERROR_SUCCESS, DosError::None},
        {ERROR_FILE_NOT_FOUND, DosError::FileNotFound},
        {ERROR_PATH_NOT_FOUND, DosError::PathNotFound},
        {ERROR_DIRECTORY, DosError::PathNotFound},
        {ERROR_ACCESS_DENIED, DosError::AccessDenied},
        // A file another program holds is the access error, as under SHARE.
        {ERROR_SHARING_VIOLATION, DosError::AccessDenied},
        {ERROR_LOCK_VIOLATION, DosError::AccessDenied},
        {ERROR_NOT_SAME_DEVICE, DosError::AccessDenied},
        {ERROR_DELETE_PENDING, DosError::AccessDenied},
        {ERROR_WRITE_PROTECT, DosError::PermissionDenied},
        {ERROR_DISK_FULL, DosError::DiskFull},
        {ERROR_HANDLE_DISK_FULL, DosError::DiskFull},
        {1295, DosError::DiskFull},  // the disk quota exceeded
        {ERROR_TOO_MANY_OPEN_FILES, DosError::TooManyFiles},
        {ERROR_FILE_EXISTS, DosError::FileExists},
        {ERROR_ALREADY_EXISTS, DosError::FileExists},
        {ERROR_DIR_NOT_EMPTY, DosError::FileExists},
        {ERROR_INVALID_NAME, DosError::BadFileName},
        {ERROR_FILENAME_EXCED_RANGE, DosError::BadFileName},
        {ERROR_NOT_READY, DosError::DiskNotReady},
        {ERROR_CRC, DosError::DiskMediaError},
        {ERROR_GEN_FAILURE, DosError::DeviceFault},
        {ERROR_INVALID_DRIVE, DosError::DeviceUnavailable},
        {ERROR_BAD_NETPATH, DosError::DeviceUnavailable},
        {ERROR_INVALID_HANDLE, DosError::InvalidHandle},
        {ERROR_NO_MORE_FILES, DosError::NoMoreFiles},
        {ERROR_IO_DEVICE, DosError::DeviceIoError},
        {ERROR_SEM_TIMEOUT, DosError::DeviceIoError},  // anything else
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
