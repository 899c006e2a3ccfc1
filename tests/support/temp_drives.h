#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // The same path as the DOS view shows host paths to users: exactly
    // path() on Linux, '\\' between names on Windows.
    std::string shownPath(char letter, std::string_view relative = "") const;

    // Parent directories are made as needed. `modified` sets the host mtime.
    void makeDirectory(char letter, std::string_view relative, std::optional<std::time_t> modified = {});
    void makeFile(char letter, std::string_view relative, std::string_view content = {},
                  FileAccess access = FileAccess::Writable, std::optional<std::time_t> modified = {});
    // A file of `size` bytes that takes no room on the disk.
    void makeSparseFile(char letter, std::string_view relative, std::uint64_t size);
    // Linux only: Windows lets only some users make links.
    void makeSymlink(char letter, std::string_view relative, const std::string& target);

    // Whether the host itself marks the entry hidden (the attribute on
    // Windows; Linux keeps no such mark apart from the name).
    bool hiddenByHost(char letter, std::string_view relative) const;

    // Returns once a change made now in the drive's directory would stamp it
    // with a later time than it holds: the file system's clock has moved on
    // (a tick of a coarse clock, or whole seconds where the file system keeps
    // no finer times), as a probe file beside the drives shows.
    void awaitLaterTimestamp(char letter) const;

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

// Whether a case that rests on what Linux has and Windows does not (fifos,
// links that anyone may make, names that differ only in case or that Windows
// refuses) is passed over. tests/windows/ holds what Windows has in their place.
#ifdef _WIN32
inline constexpr bool OnWindows = true;
#else
inline constexpr bool OnWindows = false;
#endif

// Whether the Windows programs run under Wine, which keeps some things its
// own way: a directory's handle keeps the path it was opened by when another
// program renames the directory, and a directory held open stays until the
// handle goes.
bool underWine();

// The DOS names a test expects, written as the DOS view gives them on Linux,
// made into what this host gives: where the volume keeps a short name of its
// own for an entry the DOS view would name itself (Windows), that short name,
// and an entry the host cannot make (a fifo, a link) is not there. On Linux
// every name stays as written.
class ExpectedNames {
public:
    explicit ExpectedNames(const TempDrives& drives) : drives_(drives) {}

    // The entry at `relative` on drive `letter`, named `alias` by the DOS view
    // (an alias in lower case stands for the short name in lower case).
    ExpectedNames& alias(char letter, std::string_view relative, const std::string& alias);
    // The DOS name of an entry that only Linux holds.
    ExpectedNames& linuxOnly(const std::string& name);

    // One name as this host gives it.
    std::string operator()(const std::string& name) const;
    // Names in the order of a search, as this host gives them: replaced, the
    // ones it lacks left out, and put in order again where that changed it.
    std::vector<std::string> operator()(const std::vector<std::string>& names) const;
    // A DOS path ("C:\\LONGDI~1\\A.TXT") with each name as this host gives it.
    std::string path(const std::string& dosPath) const;
    // Whether the host has the entry so named.
    bool has(const std::string& name) const;

private:
    const TempDrives& drives_;
    std::vector<std::pair<std::string, std::string>> replaced_;
    std::vector<std::string> missing_;
};

// The names a directory search gives, in order, until it ends.
std::vector<std::string> searchNames(platform::DosServices& dos, std::string_view pattern, std::uint8_t mask);
