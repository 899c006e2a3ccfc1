#include "tests/support/temp_drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/host_dos.h"

namespace fs = std::filesystem;

namespace {

void setModified(const std::string& path, std::time_t modified) {
    timespec times[2] = {{modified, 0}, {modified, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) ADD_FAILURE() << "utimensat " << path;
}

}  // namespace

TempDrives::TempDrives() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/morvel-drives-XXXXXX";
    // Without its own directory every path would fall under the host root:
    // the test stops here rather than write there.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern + " failed");
    base_ = pattern;
}

void TempDrives::useUtc() {
    setenv("TZ", "UTC0", 1);
    tzset();
}

TempDrives::~TempDrives() {
    std::error_code ignored;
    if (!base_.empty()) fs::remove_all(base_, ignored);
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

void TempDrives::makeFile(char letter, std::string_view relative, std::string_view content, mode_t mode,
                          std::optional<std::time_t> modified) {
    std::string file = path(letter, relative);
    fs::create_directories(fs::path(file).parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) ADD_FAILURE() << "cannot write " << file;
    }
    chmod(file.c_str(), mode);
    if (modified) setModified(file, *modified);
}

void TempDrives::makeSymlink(char letter, std::string_view relative, const std::string& target) {
    std::string link = path(letter, relative);
    fs::create_directories(fs::path(link).parent_path());
    if (symlink(target.c_str(), link.c_str()) != 0) ADD_FAILURE() << "symlink " << link;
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
