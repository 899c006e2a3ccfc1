#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The drive letters of the DOS view and the host directories they stand for,
// as MORVEL_DRIVES gives them: "C=/srv/dos;D=/media/usb".

namespace platform::dos {

inline constexpr const char* DrivesVariable = "MORVEL_DRIVES";

struct DriveMap {
    std::array<std::string, 26> roots;  // by letter from A; empty: no such drive
};

struct DriveMapResult {
    DriveMap map;
    std::string error;  // one line naming the variable; empty when the value is sound
};

// A letter (either case), '=', an absolute host directory; ';' between
// entries, empty entries passed over. Null or empty: C: is the host root.
// Directories come back without doubled or trailing slashes.
DriveMapResult parseDriveMap(const char* text);

// The drive letter `c` stands for, in either case: 'A' to 'Z', or 0 for none.
char driveLetter(char c);

inline int driveIndex(char letter) { return letter - 'A'; }

// Whether the host directory `root` holds `path`, or is it (both absolute,
// without trailing or doubled slashes).
bool holdsPath(const std::string& root, const std::string& path);

// The names of the directories that lead from `root` down to `path`, which
// it holds.
std::vector<std::string> componentsBelow(const std::string& root, std::string_view path);

}  // namespace platform::dos
