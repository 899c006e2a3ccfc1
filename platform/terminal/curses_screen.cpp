#include "platform/terminal/curses_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/terminal/terminal_restore.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace platform {
namespace {

constexpr std::uint8_t Blank = ' ';
constexpr std::uint8_t ClearAttribute = 0x07;
constexpr int cellCount(int rows) { return rows * ScreenColumns; }

constexpr std::string_view TooSmallNotice = "Please make this window at least 80 x 25";

void putCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) putp(value);
}

}  // namespace

CursesScreen::CursesScreen(int rows, CellPainter painter)
    : rows_(rows), painter_(std::move(painter)), cells_(static_cast<std::size_t>(cellCount(rows)) * BytesPerCell) {
    for (std::size_t i = 0; i < cells_.size(); i += BytesPerCell) {
        cells_[i] = Blank;
        cells_[i + 1] = ClearAttribute;
    }
    // The first picture is drawn as after a resize: from scratch.
    windowResized();
}

CursesScreen::~CursesScreen() { endSession(); }

void CursesScreen::endSession() {
    if (stdscr == nullptr || isendwin()) return;
    disarmTerminalRestore();
    // Curses does not know what the painter left set; the cursor may be hidden.
    putCapability("sgr0");
    putCapability("cnorm");
    std::fflush(stdout);
    endwin();
}

bool CursesScreen::windowFits() { return COLS >= ScreenColumns && LINES >= ScreenRows; }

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
    if (!fits_) return;
    std::string bytes = painter_.update(cells_, first, end, LINES, COLS);
    bytes += painter_.cursor((cursor_.start & CursorHiddenBit) == 0);
    send(bytes);
}

void CursesScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    const int start = (row - 1) * ScreenColumns + (column - 1);
    // Cells that would fall outside the screen are not written.
    const int first = std::max(start, 0);
    const int end = std::min(start + static_cast<int>(text.size()), cellCount(rows_));
    if (first >= end) return;
    for (int index = first; index < end; ++index) {
        cells_[static_cast<std::size_t>(index) * BytesPerCell] = static_cast<std::uint8_t>(text[index - start]);
        cells_[static_cast<std::size_t>(index) * BytesPerCell + 1] = attribute;
    }
    show(first, end);
}

void CursesScreen::fillCells(int row, int column, int count, std::uint8_t character, std::uint8_t attribute) {
    if (count <= 0) return;
    writeCells(row, column, std::string(static_cast<std::size_t>(count), static_cast<char>(character)), attribute);
}

void CursesScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column, buffer += BytesPerCell) {
            const bool onScreen = row >= 1 && row <= rows_ && column >= 1 && column <= ScreenColumns;
            const auto index = static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
            buffer[0] = onScreen ? cells_[index * BytesPerCell] : Blank;
            buffer[1] = onScreen ? cells_[index * BytesPerCell + 1] : ClearAttribute;
        }
    }
}

void CursesScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column, buffer += BytesPerCell) {
            if (row < 1 || row > rows_ || column < 1 || column > ScreenColumns) continue;
            const auto index = static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
            cells_[index * BytesPerCell] = buffer[0];
            cells_[index * BytesPerCell + 1] = buffer[1];
        }
    }
    show(0, cellCount(rows_));
}

void CursesScreen::clear() {
    for (std::size_t i = 0; i < cells_.size(); i += BytesPerCell) {
        cells_[i] = Blank;
        cells_[i + 1] = ClearAttribute;
    }
    show(0, cellCount(rows_));
}

void CursesScreen::setCursorShape(CursorShape shape) {
    // The text cursor never leaves row 1, column 1: only the screen clear
    // places it, and it puts it there.
    cursor_ = shape;
    show(0, 0);
}

void CursesScreen::showNotice() { send(painter_.notice(TooSmallNotice, LINES, COLS)); }

void CursesScreen::windowResized() {
    // Curses brings its own picture up to date first, so that it has nothing
    // left to send over the cells later.
    send(painter_.plain());
    wrefresh(stdscr);
    painter_.forget();
    fits_ = windowFits();
    if (fits_)
        show(0, cellCount(rows_));
    else
        showNotice();
}

}  // namespace platform
