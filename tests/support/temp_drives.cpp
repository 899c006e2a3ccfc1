#include "tests/support/temp_drives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/host_dos.h"

namespace fs = std::filesystem;

namespace {

void setModified(const std::string& path, std::time_t modified) {
    std::error_code error;
    auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(modified));
    fs::last_write_time(path, when, error);
    if (error) ADD_FAILURE() << "last_write_time " << path << ": " << error.message();
}

// The directory for temporary files, as the host paths of the DOS view
// write it ('/' between names).
std::string temporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && *tmp != '\0') return tmp;
#ifdef _WIN32
    std::string directory = fs::temp_directory_path().generic_string();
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
        if (fs::create_directory(candidate, error)) base_ = candidate;
    }
    if (base_.empty()) throw std::runtime_error("no new directory under " + parent);
#ifndef _WIN32
    // Only its owner may look in, as mkdtemp would have it.
    fs::permissions(base_, fs::perms::owner_all);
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
    for (auto it = fs::recursive_directory_iterator(base_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
    fs::remove_all(base_, ignored);
}

std::string TempDrives::addDrive(char letter) {
    std::string directory = path(letter);
    fs::create_directories(directory);
    if (!drives_.empty()) drives_ += ';';
    drives_ += std::string(1, letter) + "=" + directory;
    return directory;
}

std::string TempDrives::path(char letter, std::string_view relative) const {
    std::string out = base_ + "/" + letter;
    if (!relative.empty()) out += "/" + std::string(relative);
    return out;
}

void TempDrives::makeDirectory(char letter, std::string_view relative, std::optional<std::time_t> modified) {
    std::string directory = path(letter, relative);
    fs::create_directories(directory);
    if (modified) setModified(directory, *modified);
}

void TempDrives::makeFile(char letter, std::string_view relative, std::string_view content, FileAccess access,
                          std::optional<std::time_t> modified) {
    std::string file = path(letter, relative);
    fs::create_directories(fs::path(file).parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) ADD_FAILURE() << "cannot write " << file;
    }
    // The time first: Windows refuses to change a read-only file's times.
    if (modified) setModified(file, *modified);
    constexpr auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(file, access == FileAccess::ReadOnly ? readable : readable | fs::perms::owner_write);

}

void TempDrives::makeSymlink(char letter, std::string_view relative, const std::string& target) {
    std::string link = path(letter, relative);
    fs::create_directories(fs::path(link).parent_path());
    std::error_code error;
    fs::create_symlink(target, link, error);
    if (error) ADD_FAILURE() << "symlink " << link << ": " << error.message();
}

std::optional<std::string> TempDrives::readFile(char letter, std::string_view relative) const {
    std::ifstream in(path(letter, relative), std::ios::binary);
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
