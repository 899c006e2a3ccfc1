#include "platform/windows/console/console_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/notice_lines.h"

#include "platform/windows/console/console_cells.h"

namespace platform::console {

static_assert(colour::ForegroundBlue == FOREGROUND_BLUE && colour::ForegroundGreen == FOREGROUND_GREEN &&
              colour::ForegroundRed == FOREGROUND_RED && colour::ForegroundIntensity == FOREGROUND_INTENSITY &&
              colour::BackgroundBlue == BACKGROUND_BLUE && colour::BackgroundGreen == BACKGROUND_GREEN &&
              colour::BackgroundRed == BACKGROUND_RED && colour::BackgroundIntensity == BACKGROUND_INTENSITY);

namespace {


// Rows written by one call: the console limits the size of one block.
constexpr int RowsPerWrite = 50;

// The cursor fills the scan lines from start to end of a character cell of
// a colour adapter, 8 lines high; the console wants the part it fills in percent.
constexpr int ScanLinesPerCell = 8;
constexpr std::uint8_t ScanLineBits = 0x1F;

DWORD cursorPercent(CursorShape shape) {
    const int start = shape.start & ScanLineBits, end = shape.end & ScanLineBits;
    if (end < start) return 100;
    return static_cast<DWORD>(std::clamp((end - start + 1) * 100 / ScanLinesPerCell, 1, 100));
}

int widthOf(const SMALL_RECT& r) { return r.Right - r.Left + 1; }
int heightOf(const SMALL_RECT& r) { return r.Bottom - r.Top + 1; }
SMALL_RECT rectangle(int left, int top, int right, int bottom) {
    return {static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(right), static_cast<SHORT>(bottom)};
}
COORD coord(int x, int y) { return {static_cast<SHORT>(x), static_cast<SHORT>(y)}; }

}  // namespace

std::unique_ptr<ConsoleScreen> ConsoleScreen::open(HANDLE caller, std::string& error) {
    HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        error = "the console cannot make a screen buffer";
        return nullptr;
    }
    if (!SetConsoleActiveScreenBuffer(buffer)) {
        CloseHandle(buffer);
        error = "the console cannot show a screen buffer of its own";
        return nullptr;
    }
    const int rows = fitToScreen(buffer);
    std::unique_ptr<ConsoleScreen> screen(new ConsoleScreen(caller, buffer, rows));
    // The first picture is drawn as after a resize: from scratch.
    screen->windowResized();
    return screen;
}

ConsoleScreen::ConsoleScreen(HANDLE caller, HANDLE buffer, int rows)
    : caller_(caller), buffer_(buffer), rows_(rows), cells_(rows) {}

ConsoleScreen::~ConsoleScreen() {
    SetConsoleActiveScreenBuffer(caller_);
    CloseHandle(buffer_);
}

int ConsoleScreen::fitToScreen(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return ScreenRows;
    // A buffer is never smaller than its window: a larger window shrinks
    // first. A console that sizes the window itself (a terminal's) refuses,
    // and the screen then takes the rows it has.
    SMALL_RECT smaller = rectangle(0, 0, std::min(widthOf(info.srWindow), ScreenColumns) - 1,
                                   std::min(heightOf(info.srWindow), ScreenRows) - 1);
    SetConsoleWindowInfo(buffer, TRUE, &smaller);
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return ScreenRows;
    const int width = widthOf(info.srWindow), height = heightOf(info.srWindow);
    const int rows = std::max(height, ScreenRows);
    SetConsoleScreenBufferSize(buffer, coord(std::max(width, ScreenColumns), rows));
    if (width < ScreenColumns || height < ScreenRows) {
        SMALL_RECT whole = rectangle(0, 0, ScreenColumns - 1, ScreenRows - 1);
        SetConsoleWindowInfo(buffer, TRUE, &whole);
    }
    return rows;
}

void ConsoleScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    cells_.write(row, column, text, attribute);
}

void ConsoleScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    cells_.copyOut(top, left, bottom, right, buffer);
}

void ConsoleScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    cells_.copyIn(top, left, bottom, right, buffer);
}

void ConsoleScreen::clear() { cells_.clear(); }

void ConsoleScreen::setCursorShape(CursorShape shape) {
    cursor_ = shape;
    cursorPending_ = true;
}

void ConsoleScreen::showCursor() {
    const CONSOLE_CURSOR_INFO info{cursorPercent(cursor_), (cursor_.start & CursorHiddenBit) == 0};
    SetConsoleCursorInfo(buffer_, &info);
    // Only the screen clear places the text cursor, at row 1, column 1.
    SetConsoleCursorPosition(buffer_, coord(0, 0));
    cursorPending_ = false;
}

void ConsoleScreen::flush() {
    if (!fits_) return;
    const std::vector<std::uint8_t>& bytes = cells_.bytes();
    const bool whole = !known_;
    if (whole) {
        // What the buffer holds is unknown: blank it all, outside the
        // screen's cells too, and write every row.
        blankBuffer();
        shown_.assign(bytes.size(), 0);
        known_ = true;
    }
    auto rowChanged = [&](int row) {
        const auto from = static_cast<std::ptrdiff_t>(row) * BytesPerRow;
        return whole || !std::equal(bytes.begin() + from, bytes.begin() + from + BytesPerRow, shown_.begin() + from);
    };
    // The rows from the first changed one to the last, in blocks.
    int first = 0;
    while (first < rows_ && !rowChanged(first)) ++first;
    int last = rows_ - 1;
    while (last >= first && !rowChanged(last)) --last;
    std::vector<CHAR_INFO> block;
    for (int top = first; top <= last; top += RowsPerWrite) {
        const int bottom = std::min(top + RowsPerWrite - 1, last);
        const int count = bottom - top + 1;
        block.resize(static_cast<std::size_t>(count) * ScreenColumns);
        for (std::size_t k = 0; k < block.size(); ++k) {
            const std::size_t at = static_cast<std::size_t>(top) * BytesPerRow + k * BytesPerCell;
            const ConsoleCell cell = consoleCellOf(bytes[at], bytes[at + 1]);
            block[k].Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
            block[k].Attributes = cell.attributes;
        }
        SMALL_RECT region = rectangle(0, top, ScreenColumns - 1, bottom);
        WriteConsoleOutputW(buffer_, block.data(), coord(ScreenColumns, count), coord(0, 0), &region);
    }
    if (first <= last)
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first) * BytesPerRow,
                  bytes.begin() + static_cast<std::ptrdiff_t>(last + 1) * BytesPerRow,
                  shown_.begin() + static_cast<std::ptrdiff_t>(first) * BytesPerRow);
    if (cursorPending_) showCursor();
}

void ConsoleScreen::blankBuffer() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(buffer_, L' ', cells, coord(0, 0), &done);
    FillConsoleOutputAttribute(buffer_, consoleCellOf(BlankCharacter, ClearAttribute).attributes, cells, coord(0, 0),
                               &done);
}

void ConsoleScreen::showNotice(const SMALL_RECT& window) {
    blankBuffer();
    DWORD done = 0;
    const int columns = widthOf(window), rows = heightOf(window);
    const std::vector<std::string> lines = fittedLines(TooSmallNotice, columns, rows);
    const int top = (std::max(rows, 0) - static_cast<int>(lines.size())) / 2;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::wstring text(lines[k].begin(), lines[k].end());  // plain ASCII
        const int width = static_cast<int>(text.size());
        WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(width),
                                     coord(window.Left + (columns - width) / 2, window.Top + top + static_cast<int>(k)),
                                     &done);
    }
    const CONSOLE_CURSOR_INFO hidden{cursorPercent(cursor_), FALSE};
    SetConsoleCursorInfo(buffer_, &hidden);
    cursorPending_ = true;
}

void ConsoleScreen::windowResized() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
    SMALL_RECT window = info.srWindow;
    fits_ = widthOf(window) >= ScreenColumns && heightOf(window) >= ScreenRows;
    // The console may have cut or moved what the buffer held.
    known_ = false;
    if (!fits_) {
        showNotice(window);
        return;
    }
    // Row 1 of the screen at the top of the window.
    if (window.Left != 0 || window.Top != 0) {
        SMALL_RECT origin = rectangle(0, 0, widthOf(window) - 1, heightOf(window) - 1);
        SetConsoleWindowInfo(buffer_, TRUE, &origin);
    }
    cursorPending_ = true;
    flush();
}

}  // namespace platform::console
