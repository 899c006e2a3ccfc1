#include "platform/terminal/curses_screen.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminfo_string.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace platform {
namespace {

void putCapability(const char* name) {
    if (const char* value = terminfoString(name)) putp(value);
}

}  // namespace

CursesScreen::CursesScreen(int rows, CellPainter painter, bool alternateScreen)
    : CellScreen(rows), painter_(std::move(painter)), alternateScreen_(alternateScreen) {
    // The first picture is drawn as after a resize: from scratch.
    windowResized();
}

CursesScreen::~CursesScreen() { endSession(); }

void CursesScreen::endSession() {
    if (stdscr == nullptr || isendwin()) return;
    disarmTerminalRestore();
    // Curses does not know what the painter left set; the cursor may be hidden.
    putCapability("sgr0");
    putCapability("rmacs");
    putCapability("cnorm");
    // A terminal that ignores the alternate screen it says it has (GNU
    // screen without "altscreen on", tmux with alternate-screen off, xterm
    // with titeInhibit) would leave our last picture on the caller's screen:
    // it is cleared first, which a terminal that honours it never shows.
    if (alternateScreen_) putCapability("clear");
    std::fflush(stdout);
    endwin();
    // Without an alternate screen the caller's screen must be put back (or
    // at least ours cleared away) by us.
    restoreCallerScreen();
}

void CursesScreen::send(const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone takes nothing more
        written += static_cast<std::size_t>(n);
    }
}

void CursesScreen::showCells(const Changes& changes) {
    // The painter forgot what the terminal showed when the window changed,
    // and then repaints it whole by itself.
    std::string bytes = painter_.update(windowCells(), changes.firstRow * ScreenColumns,
                                        changes.endRow * ScreenColumns, LINES, COLS);
    // Drawing moved the cursor: it goes back to its cell every time.
    const WindowCell cursor = cursorCell();
    bytes += painter_.cursor(cursorVisible(), cursor.row, cursor.column);
    send(bytes);
}

void CursesScreen::showNotice(const std::vector<NoticeLine>& lines) { send(painter_.notice(lines)); }

void CursesScreen::windowResized() {
    // Curses brings its own picture up to date first, so that it has nothing
    // left to send over the cells later.
    send(painter_.plain());
    wrefresh(stdscr);
    painter_.forget();
    if (!alternateScreen_) setEndSequences(painter_.endSequences(LINES));
    windowChanged(LINES, COLS);
}

}  // namespace platform
