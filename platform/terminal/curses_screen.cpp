#include "platform/terminal/curses_screen.h"

#include <unistd.h>

#include <algorithm>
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

// The status bar is the only thing a window of 24 rows, the commonest size,
// cannot show: such a window leaves it out, and nothing else changes.
constexpr int FewestRows = ScreenRows - 1;

// Shown while the window is smaller; the way out is always told.
constexpr std::string_view TooSmallText = "Please make this window at least 80\xA0" "x\xA0" "24 or press Esc to give up";

void putCapability(const char* name) {
    if (const char* value = terminfoString(name)) putp(value);
}

}  // namespace

CursesScreen::CursesScreen(int rows, CellPainter painter, bool alternateScreen)
    : rows_(rows), painter_(std::move(painter)), cells_(rows), alternateScreen_(alternateScreen) {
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
    std::fflush(stdout);
    endwin();
    // Without an alternate screen the caller's screen must be put back (or
    // at least ours cleared away) by us.
    restoreCallerScreen();
}

bool CursesScreen::windowFits() { return COLS >= ScreenColumns && LINES >= FewestRows; }

void CursesScreen::send(const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone takes nothing more
        written += static_cast<std::size_t>(n);
    }
}

void CursesScreen::show(int first, int end) {
    if (first < end && pendingFirst_ < pendingEnd_) {
        pendingFirst_ = std::min(pendingFirst_, first);
        pendingEnd_ = std::max(pendingEnd_, end);
    } else if (first < end) {
        pendingFirst_ = first;
        pendingEnd_ = end;
    }
    pending_ = true;
}

void CursesScreen::flush() {
    if (!pending_ || !fits_) return;
    std::string bytes = painter_.update(cells_.bytes(), pendingFirst_, pendingEnd_, LINES, COLS);
    // A cell the window does not show (the status bar's row at 24 rows)
    // gives the nearest it does.
    bytes += painter_.cursor((cursor_.start & CursorHiddenBit) == 0, std::min(cursorRow_, LINES) - 1,
                             std::min(cursorColumn_, COLS) - 1);
    pending_ = false;
    pendingFirst_ = pendingEnd_ = 0;
    send(bytes);
}

void CursesScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    // Cells that would fall outside the screen are not written.
    const ScreenCells::Span written = cells_.write(row, column, text, attribute);
    if (written.first < written.end) show(written.first, written.end);
}

void CursesScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    cells_.copyOut(top, left, bottom, right, buffer);
}

void CursesScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    cells_.copyIn(top, left, bottom, right, buffer);
    show(0, cells_.count());
}

void CursesScreen::clear() {
    cells_.clear();
    cursorRow_ = cursorColumn_ = 1;
    show(0, cells_.count());
}

void CursesScreen::setCursorShape(CursorShape shape) {
    cursor_ = shape;
    show(0, 0);
}

void CursesScreen::placeCursor(int row, int column) {
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorColumn_ = std::clamp(column, 1, ScreenColumns);
    show(0, 0);
}

void CursesScreen::showNotice() { send(painter_.notice(TooSmallText, LINES, COLS)); }

void CursesScreen::windowResized() {
    // Curses brings its own picture up to date first, so that it has nothing
    // left to send over the cells later.
    send(painter_.plain());
    wrefresh(stdscr);
    painter_.forget();
    if (!alternateScreen_) setEndSequences(painter_.endSequences(LINES));
    fits_ = windowFits();
    if (fits_) {
        show(0, cells_.count());
        flush();
    } else {
        showNotice();
    }
}

}  // namespace platform
