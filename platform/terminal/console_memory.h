#pragma once

#include <string>
#include <string_view>

// The Linux console keeps what each virtual console shows in /dev/vcsaN: a
// header (rows, columns, cursor column, cursor row), then every cell as its
// character and attribute. It has no alternate screen, so the caller's
// screen is saved from there at start and written back at the end, as
// console screen savers do.

namespace platform {

// "/dev/vcsa3" for the virtual console "/dev/tty3"; empty for any other
// terminal (a pseudo-terminal, a serial line).
std::string consoleMemoryPath(std::string_view terminalName);

struct SavedConsole {
    int memory = -1;    // open for writing back; -1 when nothing was saved
    std::string bytes;  // header and cells, as read
};

// Saves the screen of the virtual console `terminal` (a descriptor) is, when
// it is one and its memory may be read and written.
SavedConsole saveConsoleScreen(int terminal);

}  // namespace platform
