#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal.h"
#include "platform/console.h"
#include "platform/terminal/console_memory.h"
#include "platform/terminal/curses_keyboard.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminfo_string.h"

// Last: the terminal description header names its capabilities as macros
// (`columns`, `lines`) that would clash with the declarations above.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// Esc must answer at once: a key sequence that starts with Esc arrives in
// one burst, far faster than this.
constexpr int EscapeDelayMs = 25;

bool hasCapability(const char* name) { return terminfoString(name) != nullptr; }

// What puts the terminal back in plain form, for a signal handler to send:
// attributes off, cursor shown, keypad in local mode, alternate screen left
// (cleared first, as CursesScreen does at its end).
std::string restoreSequences() {
    std::string sequences;
    for (const char* name : {"sgr0", "rmacs", "cnorm", "rmkx"})
        if (const char* value = terminfoString(name)) sequences += value;
    if (const char* leave = terminfoString("rmcup")) {
        if (const char* clear = terminfoString("clear")) sequences += clear;
        sequences += leave;
    }
    return sequences;
}

enum class CharacterSet { Utf8, Local, Ascii };

// Whether a locale's name says UTF-8 ("en_US.UTF-8", "de_DE.utf8").
bool namesUtf8(const char* name) {
    if (name == nullptr) return false;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The locale's name as the environment gives it for characters.
const char* characterLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
    return nullptr;
}

// The terminal is taken to use the locale's character set. The C and POSIX
// locales, and none at all, are ASCII: a terminal started so (a plain xterm,
// many SSH sessions, a fresh minimal machine) takes UTF-8's bytes above 127
// for controls. A UTF-8 locale that this machine lacks still says what the
// terminal uses.
CharacterSet characterSet() {
    const char* locale = std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return CharacterSet::Utf8;
    if (locale == nullptr && namesUtf8(characterLocaleName())) return CharacterSet::Utf8;
    const bool ascii = locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
    return ascii ? CharacterSet::Ascii : CharacterSet::Local;
}

// A character in the locale's set, one cell wide; empty when it has none.
std::string localCharacter(char32_t character) {
    if (wcwidth(static_cast<wchar_t>(character)) != 1) return {};
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(character), &state);
    if (length == static_cast<std::size_t>(-1)) return {};
    return std::string(bytes, length);
}

GlyphTable glyphTable(CharacterSet set) {
    if (set == CharacterSet::Utf8) return utf8Glyphs();
    // Without a way in and out of the alternate set, its map is no use.
    const bool alternate = hasCapability("smacs") && hasCapability("rmacs") && hasCapability("acsc");
    const char* pairs = alternate ? terminfoString("acsc") : "";
    return set == CharacterSet::Ascii ? asciiGlyphs(pairs) : localGlyphs(localCharacter, pairs);
}

ColourDepth colourDepth() {
    // The user's wish for no colour at all, whatever the terminal has: the
    // screen shows as on a terminal without colours, in its own default ones.
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != '\0') return ColourDepth::None;
    const int colours = tigetnum("colors");
    if (!hasCapability("setaf") || !hasCapability("setab")) return ColourDepth::None;
    if (colours >= 16) return ColourDepth::Sixteen;
    if (colours >= 8) return ColourDepth::Eight;
    return ColourDepth::None;
}

// A capability's bytes, delays stripped, collected instead of sent.
std::string* collected = nullptr;
int collect(int c) {
    collected->push_back(static_cast<char>(c));
    return c;
}
std::string expand(const char* value) {
    std::string out;
    if (value == nullptr) return out;
    collected = &out;
    tputs(value, 1, collect);
    collected = nullptr;
    return out;
}
std::string capability(const char* name) { return expand(terminfoString(name)); }

TerminalControls terminalControls() {
    TerminalControls controls;
    const std::string cup = tigetstr("cup");
    const std::string setaf = hasCapability("setaf") ? tigetstr("setaf") : "";
    const std::string setab = hasCapability("setab") ? tigetstr("setab") : "";
    controls.moveTo = [cup](int row, int column) { return expand(tparm(cup.c_str(), row, column)); };
    controls.foreground = [setaf](int colour) { return expand(tparm(setaf.c_str(), colour)); };
    controls.background = [setab](int colour) { return expand(tparm(setab.c_str(), colour)); };
    controls.home = capability("home");
    controls.plain = capability("sgr0");
    controls.bold = capability("bold");
    controls.blink = capability("blink");
    controls.reverse = capability("rev");
    controls.clearScreen = capability("clear");
    // A line feed moves down only: curses has turned off its translation (nonl).
    controls.down = capability("cud1");
    controls.hideCursor = capability("civis");
    controls.showCursor = capability("cnorm");
    controls.enableAlternate = capability("enacs");
    controls.enterAlternate = capability("smacs");
    controls.exitAlternate = capability("rmacs");
    controls.lastCellScrolls = tigetflag("am") == 1 && tigetflag("xenl") != 1;
    return controls;
}

Terminal failure(std::string error) {
    Terminal terminal;
    terminal.error = std::move(error);
    return terminal;
}

}  // namespace

Terminal openTerminal() {
    // Everything is checked before anything is sent to the terminal.
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
        return failure("standard input and output must be a terminal");
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return failure("the terminal type is unknown: TERM is not set");
    int status = 0;
    if (setupterm(type, STDOUT_FILENO, &status) != OK)
        return failure(status == -1 ? "no terminal description database (terminfo) was found"
                                    : std::string("unknown terminal type TERM=") + type);
    const bool canPlaceCursor = hasCapability("cup");
    const std::string sequences = restoreSequences();
    const std::string altScreen = hasCapability("smcup") ? terminfoString("smcup") : "";
    del_curterm(cur_term);
    if (!canPlaceCursor) return failure(std::string("the terminal TERM=") + type + " cannot place the cursor");
    const CharacterSet set = characterSet();
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return failure("the terminal's modes cannot be read");

    // Without an alternate screen the caller's screen is saved, where the
    // console lets us, before anything is drawn over it.
    const bool alternateScreen = !altScreen.empty();
    if (!alternateScreen) {
        SavedConsole console = saveConsoleScreen(STDOUT_FILENO);
        setConsoleScreen(console.memory, std::move(console.bytes));
    }
    armTerminalRestore(STDOUT_FILENO, modes, sequences);
    if (newterm(type, stdout, stdin) == nullptr) {
        disarmTerminalRestore();
        return failure(std::string("the terminal TERM=") + type + " cannot be used");
    }
    set_escdelay(EscapeDelayMs);
    raw();  // Ctrl+C, Ctrl+S and the like are keys, as on the PC
    noecho();
    nonl();  // Enter reads as 13
    keypad(stdscr, TRUE);
    // A stop gives the terminal back as an end does; a continue takes it
    // again as it stands now.
    termios programModes{};
    if (tcgetattr(STDOUT_FILENO, &programModes) == 0)
        armStopAndContinue(programModes, capability("smcup") + capability("smkx"));

    Terminal terminal;
    terminal.console = makeHeldOutput();
    auto screen = std::make_unique<CursesScreen>(std::max(LINES, ScreenRows),
                                                 CellPainter(terminalControls(), colourDepth(), glyphTable(set)),
                                                 alternateScreen);
    terminal.keyboard = std::make_unique<CursesKeyboard>(*screen);
    terminal.screen = std::move(screen);
    return terminal;
}

}  // namespace platform
