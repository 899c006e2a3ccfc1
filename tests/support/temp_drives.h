#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_services.h"

// Whether a file made for a test may be written: read-only is the DOS
// attribute on Windows, no write permission bit on Linux.
enum class FileAccess { Writable, ReadOnly };

// Temporary host directories mapped as drive letters, with files and
// directories made in them as a test needs, and the DOS view opened on them.
// Paths inside a drive are host names with '/' between them. Everything is
// removed when the object goes.
class TempDrives {
public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // Host times in UTC, read back in UTC: what the DOS view shows of the
    // times a test sets is then the same on every machine.
    static void useUtc();

    // Maps `letter` to a new empty host directory and gives its path.
    std::string addDrive(char letter);

    // The host path of `relative` on a drive ("" is the drive's directory).
    std::string path(char letter, std::string_view relative = "") const;

    // Parent directories are made as needed. `modified` sets the host mtime.
    void makeDirectory(char letter, std::string_view relative, std::optional<std::time_t> modified = {});
    void makeFile(char letter, std::string_view relative, std::string_view content = {},
                  FileAccess access = FileAccess::Writable, std::optional<std::time_t> modified = {});
    // Linux only: Windows lets only some users make links.
    void makeSymlink(char letter, std::string_view relative, const std::string& target);

    // A host file's content, or none when it is missing.
    std::optional<std::string> readFile(char letter, std::string_view relative) const;

    // The MORVEL_DRIVES value for the drives added so far.
    std::string drivesText() const;

    // The DOS view of these drives, started in `relative` on drive `letter`.
    // A setup failure fails the test and gives null.
    std::unique_ptr<platform::DosServices> open(char letter, std::string_view relative = "") const;

private:
    std::string base_;
    std::string drives_;
};

// Passes over a test that rests on what Linux has and Windows does not:
// fifos, links that anyone may make, names that differ only in case, and
// DOS names the DOS view makes itself where a Windows volume gives its own
// short names. tests/windows/ holds what Windows has in their place.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << (why)
#else
#define SKIP_ON_WINDOWS(why) static_cast<void>(0)
#endif

// The names a directory search gives, in order, until it ends.
std::vector<std::string> searchNames(platform::DosServices& dos, std::string_view pattern, std::uint8_t mask);
