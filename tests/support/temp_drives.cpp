#include "tests/support/temp_drives.h"

#include <gtest/gtest.h>
#ifdef _WIN32
// For what the C++ library cannot do there: a directory's times, sparse
// files and the volume's short names.
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"
#include "platform/host_dos.h"

namespace fs = std::filesystem;

namespace {

// A path of the DOS view's host form (UTF-8) as the library takes it: on
// Windows its narrow strings are in the ANSI code page instead.
fs::path native(const std::string& path) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

void setModified(const std::string& path, std::time_t modified) {
#ifdef _WIN32
    // The library's call opens no directory (that takes backup semantics).
    std::wstring wide = native(path).wstring();
    HANDLE handle = CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    constexpr std::int64_t TicksPerSecond = 10'000'000;
    constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000;
    const auto ticks = static_cast<std::uint64_t>(modified * TicksPerSecond + UnixEpochTicks);
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    bool set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!set) ADD_FAILURE() << "SetFileTime " << path << ": " << GetLastError();
#else
    std::error_code error;
    auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(modified));
    fs::last_write_time(native(path), when, error);
    if (error) ADD_FAILURE() << "last_write_time " << path << ": " << error.message();
#endif
}

// The volume's own short name of an entry, or none where it keeps none (on
// Linux, or when the name is a short name already).
std::optional<std::string> volumeShortName(const std::string& path) {
#ifdef _WIN32
    std::wstring wide = native(path).wstring();
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) {
        ADD_FAILURE() << "GetShortPathNameW " << path << ": " << GetLastError();
        return std::nullopt;
    }
    buffer.resize(length);
    fs::path shortPath(buffer);
    if (shortPath.filename() == native(path).filename()) return std::nullopt;
    std::u8string text = shortPath.filename().u8string();
    // In code page 437, as the DOS view gives its names.
    std::string utf8(text.begin(), text.end()), converted;
    return platform::utf8ToCp437(utf8, converted) ? converted : utf8;
#else
    static_cast<void>(path);
    return std::nullopt;
#endif
}

// The directory for temporary files, as the host paths of the DOS view
// write it ('/' between names).
std::string temporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && *tmp != '\0') return tmp;
#ifdef _WIN32
    std::u8string text = fs::temp_directory_path().generic_u8string();
    std::string directory(text.begin(), text.end());
    if (directory.size() > 3 && directory.back() == '/') directory.pop_back();
    return directory;
#else
    return "/tmp";
#endif
}

}  // namespace

TempDrives::TempDrives() {
    // A new directory of its own, never one that is there already: without
    // it every path would fall under the host root, so the test stops here
    // rather than write there.
    std::string parent = temporaryDirectory();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && base_.empty(); ++attempt) {
        std::string candidate = parent + "/morvel-drives-" + std::to_string(random());
        std::error_code error;
        if (fs::create_directory(native(candidate), error)) base_ = candidate;
    }
    if (base_.empty()) throw std::runtime_error("no new directory under " + parent);
#ifndef _WIN32
    // Only its owner may look in, as mkdtemp would have it.
    fs::permissions(native(base_), fs::perms::owner_all);
#endif
}

void TempDrives::useUtc() {
#ifdef _WIN32
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    setenv("TZ", "UTC0", 1);
    tzset();
#endif
}

TempDrives::~TempDrives() {
    std::error_code ignored;
    if (base_.empty()) return;
#ifdef _WIN32
    // Windows deletes no read-only file.
    for (auto it = fs::recursive_directory_iterator(native(base_), ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
    fs::remove_all(native(base_), ignored);
}

void TempDrives::awaitLaterTimestamp(char letter) const {
    const fs::file_time_type held = fs::last_write_time(native(path(letter)));
    const fs::path probe = native(base_ + "/clock-probe");
    // The file system stamps with the system's clock, in steps of its own (a
    // tick of a coarse clock, whole seconds on some): the wait is for the
    // moment one step past the held time, a probe written then tells whether
    // the step was long enough, and a coarser file system gets a longer one.
    const auto heldOnTheClock = fs::file_time_type::clock::to_sys(held);
    for (std::chrono::milliseconds step(1);; step *= 2) {
        std::this_thread::sleep_until(heldOnTheClock + step);
        std::ofstream(probe, std::ios::binary | std::ios::trunc) << 'x';
        if (fs::last_write_time(probe) > held) break;
    }
    fs::remove(probe);
}

std::string TempDrives::addDrive(char letter) {
    std::string directory = path(letter);
    fs::create_directories(native(directory));
    if (!drives_.empty()) drives_ += ';';
    drives_ += std::string(1, letter) + "=" + directory;
    return directory;
}

std::string TempDrives::path(char letter, std::string_view relative) const {
    std::string out = base_ + "/" + letter;
    if (!relative.empty()) out += "/" + std::string(relative);
    return out;
}

std::string TempDrives::shownPath(char letter, std::string_view relative) const {
    std::string out = path(letter, relative);
#ifdef _WIN32
    std::replace(out.begin(), out.end(), '/', '\\');
#endif
    return out;
}

void TempDrives::makeDirectory(char letter, std::string_view relative, std::optional<std::time_t> modified) {
    std::string directory = path(letter, relative);
    fs::create_directories(native(directory));
    if (modified) setModified(directory, *modified);
}

void TempDrives::makeFile(char letter, std::string_view relative, std::string_view content, FileAccess access,
                          std::optional<std::time_t> modified) {
    std::string file = path(letter, relative);
    fs::create_directories(native(file).parent_path());
    {
        std::ofstream out(native(file), std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) ADD_FAILURE() << "cannot write " << file;
    }
    // The time first: Windows refuses to change a read-only file's times.
    if (modified) setModified(file, *modified);
    constexpr auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(native(file), access == FileAccess::ReadOnly ? readable : readable | fs::perms::owner_write);

}

void TempDrives::makeSparseFile(char letter, std::string_view relative, std::uint64_t size) {
    makeFile(letter, relative);
    std::string file = path(letter, relative);
#ifdef _WIN32
    // NTFS sets room aside for a file's whole length unless it is marked
    // sparse; a volume that cannot mark it makes it whole all the same.
    std::wstring wide = native(file).wstring();
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "open " << file << ": " << GetLastError();
        return;
    }
    DWORD ignored = 0;
    DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(size);
    bool sized = SetFilePointerEx(handle, length, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    if (!sized) ADD_FAILURE() << "SetEndOfFile " << file << ": " << GetLastError();
    CloseHandle(handle);
#else
    if (truncate(file.c_str(), static_cast<off_t>(size)) != 0) ADD_FAILURE() << "truncate " << file;
#endif
}

void TempDrives::makeSymlink(char letter, std::string_view relative, const std::string& target) {
    std::string link = path(letter, relative);
    fs::create_directories(native(link).parent_path());
    std::error_code error;
    fs::create_symlink(native(target), native(link), error);
    if (error) ADD_FAILURE() << "symlink " << link << ": " << error.message();
}

bool TempDrives::hiddenByHost(char letter, std::string_view relative) const {
#ifdef _WIN32
    std::wstring wide = native(path(letter, relative)).wstring();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) ADD_FAILURE() << "GetFileAttributesW " << path(letter, relative);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
#else
    static_cast<void>(letter);
    static_cast<void>(relative);
    return false;
#endif
}

std::optional<std::string> TempDrives::readFile(char letter, std::string_view relative) const {
    std::ifstream in(native(path(letter, relative)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TempDrives::drivesText() const { return drives_; }

std::unique_ptr<platform::DosServices> TempDrives::open(char letter, std::string_view relative) const {
    auto setup = platform::openHostDos(drives_.c_str(), path(letter, relative));
    if (!setup.dos) ADD_FAILURE() << "openHostDos: " << setup.error;
    return std::move(setup.dos);
}

std::vector<std::string> searchNames(platform::DosServices& dos, std::string_view pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    platform::SearchRecord record{};
    for (auto error = dos.findFirst(pattern, mask, record); error == platform::DosError::None;
         error = dos.findNext(record))
        names.emplace_back(record.name);
    return names;
}

bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

ExpectedNames& ExpectedNames::alias(char letter, std::string_view relative, const std::string& alias) {
    auto shortName = volumeShortName(drives_.path(letter, relative));
    if (!shortName) return *this;
    // An alias a test writes in lower case (to show that case does not
    // matter) stands for the short name in lower case.
    bool lower = std::none_of(alias.begin(), alias.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                 std::any_of(alias.begin(), alias.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (lower)
        std::transform(shortName->begin(), shortName->end(), shortName->begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    replaced_.emplace_back(alias, *shortName);
    return *this;
}

ExpectedNames& ExpectedNames::linuxOnly(const std::string& name) {
#ifdef _WIN32
    missing_.push_back(name);
#else
    static_cast<void>(name);
#endif
    return *this;
}

std::string ExpectedNames::operator()(const std::string& name) const {
    for (const auto& [alias, shortName] : replaced_)
        if (alias == name) return shortName;
    return name;
}

std::string ExpectedNames::path(const std::string& dosPath) const {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end; (end = dosPath.find('\\', start)) != std::string::npos; start = end + 1)
        out += (*this)(dosPath.substr(start, end - start)) + '\\';
    return out + (*this)(dosPath.substr(start));
}

bool ExpectedNames::has(const std::string& name) const {
    return std::find(missing_.begin(), missing_.end(), name) == missing_.end();
}

std::vector<std::string> ExpectedNames::operator()(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    bool moved = false;
    for (const auto& name : names) {
        if (!has(name)) continue;
        out.push_back((*this)(name));
        moved = moved || out.back() != name;
    }
    if (moved) {
        // Searches give "." and ".." first, then the names in byte order.
        auto dots = std::find_if(out.begin(), out.end(), [](const std::string& n) { return n != "." && n != ".."; });
        std::sort(dots, out.end());
    }
    return out;
}
