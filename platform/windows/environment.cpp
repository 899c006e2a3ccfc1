#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/host_dos.h"
#include "platform/windows/windows_calls.h"

// The DOS view of this process: its drive map from the environment (or, when
// that names none, every drive letter Windows has, each on its own root),
// its current drive and directory from its working directory.

namespace platform {
namespace {

std::string drivesText() {
    std::wstring name;
    windows::toWide(dos::DrivesVariable, name);
    const wchar_t* value = _wgetenv(name.c_str());
    std::string text;
    if (value != nullptr && *value != L'\0') {
        // A value that is not UTF-16 is shown as what the parse refuses.
        if (windows::toUtf8(value, text)) return text;
        return std::string(1, '?');
    }
    return windows::eachDriveOnItsRoot(GetLogicalDrives());
}

// The working directory in the DOS view's form, or "" when it cannot be read.
std::string workingDirectory() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return {};
    std::vector<wchar_t> buffer(length + 1);
    DWORD got = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (got == 0 || got >= buffer.size()) return {};
    return windows::hostPathOf(std::wstring_view(buffer.data(), got));
}

}  // namespace

HostDosSetup openHostDosFromEnvironment() {
    std::string working = workingDirectory();
    if (working.empty()) return {nullptr, "the working directory cannot be read"};
    return openHostDos(drivesText().c_str(), working);
}

HostDosSetup openHostPathsFromEnvironment() {
    // A working directory that is gone is outside every drive.
    return openHostPaths(drivesText().c_str(), workingDirectory());
}

}  // namespace platform
