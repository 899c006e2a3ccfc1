// Bytes from a terminal, any bytes, read by the real keyboard through curses
// (an xterm description, a UTF-8 locale). The input goes into a pipe, then a
// few Enters, then the end of input. What must hold: every key is one of the
// PC key table; reading never blocks; and the keyboard is lost only at the
// end of input: every byte is read, and the Enters come through, whatever
// undecodable bytes came before them.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/cell_painter.h"
#include "platform/terminal/curses_keyboard.h"
#include "platform/terminal/curses_screen.h"
#include "tests/fuzz/fuzz_check.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

using platform::Key;
namespace scan = platform::scan;

namespace {

// What follows the input: more than a broken multi-byte sequence or an
// unfinished escape sequence could take in.
constexpr std::size_t TrailingEnters = 24;

int inputFd = -1;  // the descriptor curses reads; a new pipe behind it for each input
platform::CursesScreen* keyScreen = nullptr;

bool isTableKey(Key key) {
    const std::uint8_t c = key.character;
    const std::uint8_t s = key.scan;
    if (c == 0) {
        const bool navigation = (s >= 71 && s <= 83 && s != 74 && s != 76 && s != 78);  // Home to Del
        const bool function = (s >= scan::F1 && s <= scan::F1 + 9) || s == scan::F11 || s == scan::F12;
        const bool altLetter = (s >= 16 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50);  // Q-P, A-L, Z-M
        const bool altDigit = s >= 120 && s <= 129;
        return navigation || function || altLetter || altDigit || s == scan::Tab || s == scan::Break;
    }
    if (c >= 128) return s == 0;  // code page 437 characters
    switch (c) {
    case 8: return s == scan::Backspace;
    case 9: return s == scan::Tab;
    case 13: return s == scan::Enter;
    case 27: return s == scan::Esc;
    default: break;
    }
    if (c >= 1 && c <= 26) return s == platform::scanCodeOf(static_cast<char>('a' + c - 1));
    if (c >= 32 && c <= 126) return s != 0 && s == platform::scanCodeOf(static_cast<char>(c));
    return false;
}

std::string keysText(const std::vector<Key>& keys, int left) {
    std::string text = "keys:";
    for (Key key : keys) text += " " + std::to_string(key.character) + "/" + std::to_string(key.scan);
    return text + "\nbytes left unread: " + std::to_string(left);
}

bool isEnter(Key key) { return key.character == 13 && key.scan == scan::Enter; }
bool isEsc(Key key) { return key.character == 27 && key.scan == scan::Esc; }

platform::TerminalControls silentControls() {
    platform::TerminalControls controls;
    controls.moveTo = [](int, int) { return std::string(); };
    controls.foreground = [](int) { return std::string(); };
    controls.background = [](int) { return std::string(); };
    return controls;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The screen's own output goes nowhere; libFuzzer reports on standard error.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    inputFd = dup(null);
    close(null);
    std::setlocale(LC_ALL, "C.UTF-8");
    // A window of the full size: behind the too-small notice keys are dropped.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    FILE* in = fdopen(inputFd, "r");
    FILE* out = fopen("/dev/null", "w");
    if (in == nullptr || out == nullptr || newterm("xterm", out, in) == nullptr) {
        std::fprintf(stderr, "no xterm terminal description\n");
        std::exit(1);
    }
    // As the program sets the terminal up.
    set_escdelay(25);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    keyScreen = new platform::CursesScreen(25, platform::CellPainter(silentControls(), platform::ColourDepth::None), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A pipe holds 64 KiB; longer inputs add nothing the shorter ones lack.
    if (size > 16384) return 0;
    // Curses keeps the end of the last input in its queue: a fresh start.
    flushinp();
    int ends[2];
    FUZZ_CHECK(pipe(ends) == 0);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.append(TrailingEnters, '\r');
    FUZZ_CHECK(write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    close(ends[1]);
    dup2(ends[0], inputFd);
    close(ends[0]);

    // Each input gives at most one key, and a lost keyboard answers Esc for
    // ever: more reads than bytes leave a run of Escs at the end.
    platform::CursesKeyboard keyboard(*keyScreen);
    const std::size_t reads = bytes.size() + 8;
    std::vector<Key> keys;
    keys.reserve(reads);
    for (std::size_t i = 0; i < reads; ++i) {
        const Key key = keyboard.readKey();
        FUZZ_CHECK(isTableKey(key));
        keys.push_back(key);
    }
    int left = -1;
    FUZZ_CHECK(ioctl(inputFd, FIONREAD, &left) == 0);
    // Every byte was read before the keyboard was taken for lost.
    FUZZ_CHECK_ABOUT(left == 0, keysText(keys, left));
    std::size_t last = keys.size();
    while (last > 0 && isEsc(keys[last - 1])) --last;
    FUZZ_CHECK_ABOUT(last > 0 && isEnter(keys[last - 1]), keysText(keys, left));  // the Enters came through
    return 0;
}
