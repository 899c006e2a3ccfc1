#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The drive letters of the DOS view and the host directories they stand for,
// as MORVEL_DRIVES gives them: "C=/srv/dos;D=/media/usb".

namespace platform::host {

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

// The letter of the deepest mapped directory that holds the absolute host
// path `path` or is it, the first letter among equals; 0 when none does.
// Both are compared as written: a caller gives them with links resolved.
char deepestDriveHolding(const DriveMap& map, std::string_view path);

// The components of `path` below the directory of drive `drive`, which holds it.
std::vector<std::string> componentsBelowRoot(const DriveMap& map, char drive, std::string_view path);

}  // namespace platform::host
