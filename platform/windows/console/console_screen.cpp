#include "platform/windows/console/console_screen.h"

#include <algorithm>
#include <string>
#include <vector>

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
    : CellScreen(rows), caller_(caller), buffer_(buffer) {}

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

void ConsoleScreen::showCursor() {
    const CONSOLE_CURSOR_INFO info{cursorPercent(cursorShape()), cursorVisible()};
    SetConsoleCursorInfo(buffer_, &info);
    // The console's cursor stays where clearing the screen puts it, at row
    // 1, column 1: a placed cursor is for terminals that cannot hide theirs.
    SetConsoleCursorPosition(buffer_, coord(0, 0));
}

void ConsoleScreen::showCells(const Changes& changes) {
    // What the buffer holds is unknown: blank it all, outside the screen's
    // cells too, before the rows are written.
    if (changes.whole) blankBuffer();
    // Rows of 80 cells from the window's top left corner; those past its
    // right edge go into the buffer beside it, unseen.
    const std::vector<std::uint8_t>& bytes = windowCells();
    std::vector<CHAR_INFO> block;
    for (int top = changes.firstRow; top < changes.endRow; top += RowsPerWrite) {
        const int bottom = std::min(top + RowsPerWrite, changes.endRow) - 1;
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
    if (changes.cursor) showCursor();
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

void ConsoleScreen::showNotice(const std::vector<NoticeLine>& lines) {
    blankBuffer();
    DWORD done = 0;
    for (const NoticeLine& line : lines) {
        const std::wstring text(line.text.begin(), line.text.end());  // plain ASCII
        WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(text.size()),
                                     coord(window_.Left + line.column, window_.Top + line.row), &done);
    }
    const CONSOLE_CURSOR_INFO hidden{cursorPercent(cursorShape()), FALSE};
    SetConsoleCursorInfo(buffer_, &hidden);
}

void ConsoleScreen::windowResized() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
    window_ = info.srWindow;
    // The window's cells are drawn from the buffer's top left corner.
    if (windowFits(heightOf(window_), widthOf(window_)) && (window_.Left != 0 || window_.Top != 0)) {
        SMALL_RECT origin = rectangle(0, 0, widthOf(window_) - 1, heightOf(window_) - 1);
        SetConsoleWindowInfo(buffer_, TRUE, &origin);
        window_ = origin;
    }
    // The console may have cut or moved what the buffer held.
    windowChanged(heightOf(window_), widthOf(window_));
}

}  // namespace platform::console
