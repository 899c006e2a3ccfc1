#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DOS paths: an optional drive, '\' between components ('/' taken as well),
// absolute from the root or relative to the drive's current directory.

namespace platform::dos {

struct DosPath {
    char drive = 0;                        // 'A' to 'Z'; 0 when the path names no drive
    bool absolute = false;                 // begins at the drive's root
    std::vector<std::string> directories;  // the components before the last one
    std::string name;                      // the last component; empty when the path ends in a separator
};

// Splits a path. None when a colon stands anywhere but after a leading drive
// letter, or when two separators follow each other.
std::optional<DosPath> parseDosPath(std::string_view text);

// The directory reached from `start` (components below the root) by going
// through `components`: "." stays, ".." goes up, but never above the root.
std::vector<std::string> walkComponents(std::vector<std::string> start, const std::vector<std::string>& components);

// "C:\" for the root, "C:\DOCS\OLD" below it.
std::string directoryText(char drive, const std::vector<std::string>& components);

}  // namespace platform::dos
