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

// How the host writes an absolute directory: "/srv/dos" on Linux; on
// Windows "D:\Morvel", "D:/Morvel" or "\\server\share\dir".
enum class HostPathForm { Posix, Windows };
#ifdef _WIN32
inline constexpr HostPathForm NativePathForm = HostPathForm::Windows;
#else
inline constexpr HostPathForm NativePathForm = HostPathForm::Posix;
#endif

// A letter (either case), '=', an absolute host directory; ';' between
// entries, empty entries passed over. Null or empty: C: is the host root
// ("/", or "C:/" on Windows). Directories come back with '/' between names,
// without doubled or trailing slashes, but for a root's own ("/", "C:/")
// and the two that begin a Windows network path ("//server/share").
DriveMapResult parseDriveMap(const char* text, HostPathForm form = NativePathForm);

// The drive letter `c` stands for, in either case: 'A' to 'Z', or 0 for none.
char driveLetter(char c);

inline int driveIndex(char letter) { return letter - 'A'; }

// Whether the host directory `root` holds `path`, or is it (both absolute,
// in the form parseDriveMap gives).
bool holdsPath(const std::string& root, const std::string& path);

// The letter of the deepest drive whose directory holds `path` or is it, the
// first letter among equals, as the programs choose their start drive; 0 when
// none does.
char deepestDriveHolding(const DriveMap& map, const std::string& path);

// The names of the directories that lead from `root` down to `path`, which
// it holds.
std::vector<std::string> componentsBelow(const std::string& root, std::string_view path);

}  // namespace platform::dos
