#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/host_calls.h"
#include "platform/dos_error.h"

// What the Windows host calls share: the one place where a Windows error
// becomes a DOS error kind, handles, and the paths and times between the DOS
// view's forms (UTF-8 with '/' between names, Unix seconds) and Windows' own.

namespace platform::windows {

// ERROR_FILE_NOT_FOUND reads as "File not found" here; a caller that knows
// the directory is missing too says "Path not found" instead. A file another
// program holds (a sharing or lock violation) is the access error.
DosError dosErrorFromWindows(DWORD error);

// The error GetLastError holds now, as a DOS error.
DosError lastError();

// UTF-8 as UTF-16, false when it is not UTF-8; and back, false when the
// text is not UTF-16 (a lone surrogate).
bool toWide(std::string_view text, std::wstring& wide);
bool toUtf8(std::wstring_view wide, std::string& text);

// A host path as the wide calls take it. A bare drive ("C:") means the
// drive's root here, never Windows' current directory of that drive.
bool widePath(const std::string& path, std::wstring& wide);

// A path as Windows gives it back ("\\?\C:\Dir", "\\?\UNC\server\share")
// in the DOS view's form: "C:/Dir", "//server/share".
std::string hostPathOf(std::wstring_view windowsPath);

// The path an open handle leads to now, in the DOS view's form.
DosError finalPathOf(HANDLE handle, std::string& path);
// The same as Windows gives it ("\\?\C:\Dir"), ready for a name to be added.
DosError finalWidePathOf(HANDLE handle, std::wstring& path);

host::HostTime hostTimeOf(std::int64_t fileTime);
inline host::HostTime hostTimeOf(FILETIME time) {
    return hostTimeOf(static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime));
}
std::time_t unixTimeOf(FILETIME time);

// The attribute bits MS-DOS knows, which Windows keeps with the same values.
inline constexpr DWORD DosAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                          FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

// The arguments of a command line, the program name skipped as Windows' own
// rule does (up to the closing quote when it starts with one, else up to the
// first blank or tab), and the blanks after it.
std::wstring_view argumentsOf(std::wstring_view commandLine);

// The drive map of every drive letter in GetLogicalDrives' mask, each on
// its own root: "C=C:/;D=D:/".
std::string eachDriveOnItsRoot(DWORD logicalDrives);

inline HANDLE handleOf(host::NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
inline host::NativeHandle nativeOf(HANDLE handle) { return reinterpret_cast<host::NativeHandle>(handle); }

// A handle a call gave back, handed to `owner`; a failed one is the error
// GetLastError holds.
inline DosError opened(HANDLE handle, host::OwnedHandle& owner) {
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    owner = host::OwnedHandle(nativeOf(handle));
    return DosError::None;
}

// Other programs may read, write, rename and delete a file we hold open, as
// they may on Linux; a program that wants it alone says so itself.
inline constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace platform::windows
