#include "platform/windows/windows_calls.h"

#include <vector>

namespace platform::windows {
namespace {

// Not among mingw-w64's names of the Windows errors.
constexpr DWORD ErrorDiskQuotaExceeded = 1295;

}  // namespace

DosError dosErrorFromWindows(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return DosError::None;
    case ERROR_FILE_NOT_FOUND: return DosError::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return DosError::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_CANNOT_MAKE:
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_NETWORK_ACCESS_DENIED: return DosError::AccessDenied;
    case ERROR_WRITE_PROTECT:
    case ERROR_BUSY: return DosError::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ErrorDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE: return DosError::DiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return DosError::TooManyFiles;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return DosError::FileExists;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NO_UNICODE_TRANSLATION:
    case ERROR_INVALID_PARAMETER: return DosError::BadFileName;
    case ERROR_NOT_READY: return DosError::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_UNRECOGNIZED_MEDIA: return DosError::DiskMediaError;
    case ERROR_GEN_FAILURE: return DosError::DeviceFault;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return DosError::DeviceUnavailable;
    case ERROR_INVALID_HANDLE: return DosError::InvalidHandle;
    case ERROR_NO_MORE_FILES: return DosError::NoMoreFiles;
    default: return DosError::DeviceIoError;  // ERROR_IO_DEVICE and every other device failure
    }
}

DosError lastError() {
    DWORD error = GetLastError();
    // A call that failed without saying why must not read as success.
    return error == ERROR_SUCCESS ? DosError::DeviceIoError : dosErrorFromWindows(error);
}

bool toWide(std::string_view text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                               length) == length;
}

bool toUtf8(std::wstring_view wide, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                     0, nullptr, nullptr);
    if (length <= 0) return false;
    text.resize(static_cast<std::size_t>(length));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), text.data(),
                               length, nullptr, nullptr) == length;
}

namespace {

bool isSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Whether a path names its place from a drive's root or a share, with no
// "." or ".." among its names: only such a path can go to the file system
// as it stands.
bool takesLiteralForm(std::wstring_view path) {
    bool drive = path.size() >= 3 && path[1] == L':' && isSeparator(path[2]) &&
                 ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    bool share = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]) &&
                 path[2] != L'?' && path[2] != L'.';
    if (!drive && !share) return false;
    std::size_t start = drive ? 3 : 2;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::wstring_view name = path.substr(start, end - start);
        if (name == L"." || name == L"..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool widePath(const std::string& path, std::wstring& wide) {
    if (!toWide(path, wide)) return false;
    if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
    if (!takesLiteralForm(wide)) return true;
    // "\\?\" hands the path to the file system as it stands: a name such as
    // CON or one that ends in a dot is an entry of its directory there, never
    // a device or a name cut short, and no length limit of 260 applies. That
    // form takes backslashes only, never two in a row.
    bool share = isSeparator(wide[0]);
    std::wstring literal = share ? L"\\\\?\\UNC\\" : L"\\\\?\\";
    for (std::size_t i = share ? 2 : 0; i < wide.size(); ++i) {
        wchar_t c = isSeparator(wide[i]) ? L'\\' : wide[i];
        if (c == L'\\' && !literal.empty() && literal.back() == L'\\' && literal.size() > (share ? 8u : 4u)) continue;
        literal += c;
    }
    wide = std::move(literal);
    return true;
}

std::string hostPathOf(std::wstring_view windowsPath) {
    std::wstring_view rest = windowsPath;
    std::wstring prefix;
    if (rest.substr(0, 8) == L"\\\\?\\UNC\\") {
        rest.remove_prefix(8);
        prefix = L"//";
    } else if (rest.substr(0, 4) == L"\\\\?\\") {
        rest.remove_prefix(4);
    }
    std::wstring path = prefix + std::wstring(rest);
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    // A drive's root keeps its slash ("C:/"); any other directory drops it.
    if (path.size() > 3 && path.back() == L'/') path.pop_back();
    std::string text;
    toUtf8(path, text);
    return text;
}

DosError finalWidePathOf(HANDLE handle, std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return lastError();
        if (length < buffer.size()) {
            path.assign(buffer.data(), length);
            return DosError::None;
        }
        buffer.resize(length + 1);
    }
}

DosError finalPathOf(HANDLE handle, std::string& path) {
    std::wstring wide;
    DosError error = finalWidePathOf(handle, wide);
    if (error == DosError::None) path = hostPathOf(wide);
    return error;
}

namespace {

// FILETIME counts tenths of microseconds from 1601; Unix time seconds from 1970.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000;

}  // namespace

host::HostTime hostTimeOf(std::int64_t fileTime) {
    std::int64_t ticks = fileTime - UnixEpochTicks;
    std::int64_t seconds = ticks / TicksPerSecond;
    std::int64_t rest = ticks % TicksPerSecond;
    if (rest < 0) {
        rest += TicksPerSecond;
        --seconds;
    }
    return {seconds, rest * 100};
}

std::time_t unixTimeOf(FILETIME time) { return static_cast<std::time_t>(hostTimeOf(time).seconds); }

std::string eachDriveOnItsRoot(DWORD logicalDrives) {
    std::string text;
    for (int i = 0; i < 26; ++i) {
        if ((logicalDrives & (DWORD{1} << i)) == 0) continue;
        char letter = static_cast<char>('A' + i);
        if (!text.empty()) text += ';';
        text += {letter, '=', letter, ':', '/'};
    }
    return text;
}

std::wstring_view argumentsOf(std::wstring_view commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        // No escapes in the program name: it cannot hold a quote.
        at = commandLine.find(L'"', 1);
        at = at == std::wstring_view::npos ? commandLine.size() : at + 1;
    } else {
        at = commandLine.find_first_of(L" \t");
        if (at == std::wstring_view::npos) at = commandLine.size();
    }
    std::wstring_view rest = commandLine.substr(at);
    std::size_t start = rest.find_first_not_of(L" \t");
    return start == std::wstring_view::npos ? std::wstring_view{} : rest.substr(start);
}

}  // namespace platform::windows
