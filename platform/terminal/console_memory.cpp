/*
 * Finds the /dev/vcsaN memory of a Linux virtual console and reads all of it, header and cells.
 * The descriptor is kept open so the caller can write the screen back later. saveConsoleScreen
 * relies on consoleMemoryPath to turn away any terminal that is not a virtual console.
 */
#include "platform/terminal/console_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::string consoleMemoryPath(std::string_view terminalName) {
    constexpr std::string_view Prefix = "/dev/tty";
    constexpr int LastConsole = 63;
    if (!terminalName.starts_with(Prefix)) return {};
    std::string_view number = terminalName.substr(Prefix.size());
    // Accepts one or two digits without a leading zero: /dev/tty3 and /dev/tty12 pass; /dev/tty0,
    // /dev/tty07 and /dev/ttyS0 do not.
    if (number.empty() || number.size() > 2 || number[0] == '0') return {};
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return {};
        value = value * 10 + (c - '0');
    }
    if (value > LastConsole) return {};
    return "/dev/vcsa" + std::string(number);
}

SavedConsole saveConsoleScreen(int terminal) {
    SavedConsole saved;
    const char* name = ttyname(terminal);
    if (name == nullptr) return saved;
    const std::string path = consoleMemoryPath(name);
    if (path.empty()) return saved;
    // Opened for reading and writing, since the same descriptor is kept for the write back;
    // O_CLOEXEC keeps it from programs this process executes.
    const int memory = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (memory < 0) return saved;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(memory, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(memory);
            return SavedConsole{};
        }
        if (n == 0) break;
        saved.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    constexpr std::size_t HeaderBytes = 4;
    // A read that yields the four header bytes or less has no cells to restore, so nothing is
    // saved.
    if (saved.bytes.size() <= HeaderBytes) {
        close(memory);
        return SavedConsole{};
    }
    // From here the caller owns the open descriptor.
    saved.memory = memory;
    return saved;
}

}  // namespace platform
