/*
 * Maps between the text screen and a window of another size. resize sets the size and keeps the
 * scroll offsets in range, and follow scrolls the middle rows to a focus. The other calls
 * translate rows and cells both ways using the same two offsets, rowsAbove_ and columnsLeft_.
 * shows is the inverse of screenRowAt and firstColumnAt, so a change to one mapping must be made
 * in the others.
 */
#include "platform/screen_window.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int MiddleRowCount = LastMiddleRow - FirstMiddleRow + 1;

bool isMiddle(int row) { return row >= FirstMiddleRow && row <= LastMiddleRow; }

}  // namespace

void ScreenWindow::resize(WindowSize size, int screenRows) {
    size_ = size;
    screenRows_ = screenRows;
    // Clamped so that a window grown taller or wider never scrolls past the last middle row or
    // column.
    rowsAbove_ = std::clamp(rowsAbove_, 0, MiddleRowCount - middleRows());
    columnsLeft_ = std::clamp(columnsLeft_, 0, ScreenColumns - columns());
}

int ScreenWindow::middleRows() const {
    // One window row goes to the top row, so a window of 10 rows shows 9 middle rows.
    return keepsBottom() ? MiddleRowCount : std::clamp(size_.rows - 1, 0, MiddleRowCount);
}

int ScreenWindow::rows() const {
    if (keepsBottom()) return std::min(size_.rows, screenRows_);
    return size_.rows > 0 ? 1 + middleRows() : 0;
}

int ScreenWindow::columns() const { return std::clamp(size_.columns, 0, ScreenColumns); }

int ScreenWindow::screenRowAt(int row) const {
    if (keepsBottom()) return row + 1;
    // Example: with three middle rows scrolled out above, window row 1 shows screen row 2 + 3 + 1
    // - 1 = 5.
    return row == 0 ? TopRow : FirstMiddleRow + rowsAbove_ + row - 1;
}

int ScreenWindow::firstColumnAt(int row) const { return isMiddle(screenRowAt(row)) ? 1 + columnsLeft_ : 1; }

bool ScreenWindow::shows(int row, int column, WindowCell& cell) const {
    int windowRow = row - 1;
    if (!keepsBottom() && row != TopRow) windowRow = isMiddle(row) ? row - FirstMiddleRow - rowsAbove_ + 1 : -1;
    // A middle row scrolled out just above the window maps to window row 0, which only the top row
    // may take, so it is left out.
    if (windowRow < 0 || windowRow >= rows() || (row != TopRow && windowRow == 0)) return false;
    const int windowColumn = column - (isMiddle(row) ? columnsLeft_ : 0) - 1;
    if (windowColumn < 0 || windowColumn >= columns()) return false;
    cell = {windowRow, windowColumn};
    return true;
}

void ScreenWindow::follow(const WindowFocus& focus) {
    if (!isMiddle(focus.row)) return;
    const int shown = middleRows();
    const int index = focus.row - FirstMiddleRow;
    if (index < rowsAbove_)
        rowsAbove_ = index;
    else if (index >= rowsAbove_ + shown)
        rowsAbove_ = index - shown + 1;

    const int wide = columns();
    const int first = focus.column - 1;
    const int width = std::max(focus.width, 1);
    // Example: a window 40 columns wide at offset 0 and a focus at column 50, 5 wide, gives first
    // 49; 49 + 5 > 40 moves the offset to 14, showing columns 15 to 54.
    if (width >= wide || first < columnsLeft_)
        columnsLeft_ = first;
    else if (first + width > columnsLeft_ + wide)
        columnsLeft_ = first + width - wide;
    rowsAbove_ = std::clamp(rowsAbove_, 0, MiddleRowCount - shown);
    columnsLeft_ = std::clamp(columnsLeft_, 0, ScreenColumns - wide);
}

}  // namespace platform
