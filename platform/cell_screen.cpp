/*
 * Keeps the program's screen as cells and turns a present() into one hand-off of only the rows
 * that differ from what the display last showed. Writes, copies and clear go straight to the cell
 * store, while the cursor and the focus to keep in view are only recorded. present() moves the
 * window to the focus, copies the window's cells into next_, trims unchanged rows from both ends
 * by comparing with shownCells_, and swaps the two buffers before calling the back end.
 * windowChanged() forgets what the display shows, so the next output is complete: the cells, or
 * the notice while the display is too small.
 */
#include "platform/cell_screen.h"

#include <algorithm>
#include <string>

namespace platform {
namespace {

// The notice in the longest form the display shows whole: the way out is
// always told, and the size asked for stays on one line. The last form is
// cut only where even it does not fit.
std::vector<NoticeLine> tooSmallNotice(int rows, int columns) {
    const std::string forms[] = {
        "Please make this window at least " + std::to_string(CellScreen::FewestColumns) + "\xA0x\xA0" +
            std::to_string(CellScreen::FewestRows) + " or press Esc to give up",
        "Window too small; Esc gives up",
        "Esc gives up",
        "Esc",
    };
    for (const std::string& form : forms)
        if (fitsWhole(form, columns, rows)) return centredNotice(form, rows, columns);
    return centredNotice(forms[std::size(forms) - 1], rows, columns);
}

}  // namespace

// A display of 24 rows still gives rows_ = ScreenRows + 1, so the row below the PC's screen always
// exists; one of 40 rows gives 40.
CellScreen::CellScreen(int displayRows)
    : rows_(std::max(displayRows, ScreenRows + 1)), cells_(rows_) {}

void CellScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    cells_.write(row, column, text, attribute);
}

void CellScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    cells_.copyOut(top, left, bottom, right, buffer);
}

void CellScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    cells_.copyIn(top, left, bottom, right, buffer);
}

void CellScreen::clear() {
    cells_.clear();
    // placeCursor marks a change only when the cell really moves, so clearing with the cursor
    // already at the top left costs no cursor output.
    placeCursor(1, 1);
}

void CellScreen::setCursorShape(CursorShape shape) {
    cursor_ = shape;
    cursorChanged_ = true;
}

void CellScreen::placeCursor(int row, int column) {
    // Out-of-range places go to the nearest edge, e.g. (0, 90) becomes (1, ScreenColumns).
    row = std::clamp(row, 1, rows_);
    column = std::clamp(column, 1, ScreenColumns);
    if (row == cursorRow_ && column == cursorColumn_) return;
    cursorRow_ = row;
    cursorColumn_ = column;
    cursorChanged_ = true;
}

// Only recorded: the window follows it at the next present().
void CellScreen::keepInView(int row, int column, int width) { focus_ = {row, column, width}; }

WindowCell CellScreen::cursorCell() const {
    WindowCell cell;
    if (window_.shows(cursorRow_, cursorColumn_, cell)) return cell;
    // Off the window (the status bar's row in a short one): the nearest
    // cell it shows, on the same screen row where it shows that row.
    for (int row = 0; row < window_.rows(); ++row) {
        // Keeps the last window row whose screen row is not below the cursor's.
        if (window_.screenRowAt(row) > cursorRow_) break;
        cell.row = row;
    }
    // Only on the cursor's own screen row is the column mapped; otherwise it stays as the default
    // cell has it.
    if (window_.screenRowAt(cell.row) == cursorRow_)
        cell.column = std::clamp(cursorColumn_ - window_.firstColumnAt(cell.row), 0, window_.columns() - 1);
    return cell;
}

void CellScreen::takeWindowCells() {
    // Each window row holds a full ScreenColumns of cells from its first column, BytesPerRow bytes
    // each, even where the display shows fewer.
    next_.assign(static_cast<std::size_t>(window_.rows()) * BytesPerRow, 0);
    for (int row = 0; row < window_.rows(); ++row) {
        const int first = window_.firstColumnAt(row);
        cells_.copyOut(window_.screenRowAt(row), first, window_.screenRowAt(row), first + ScreenColumns - 1,
                       next_.data() + static_cast<std::ptrdiff_t>(row) * BytesPerRow);
    }
}

bool CellScreen::rowShown(int row) const {
    const auto from = static_cast<std::ptrdiff_t>(row) * BytesPerRow;
    return std::equal(next_.begin() + from, next_.begin() + from + BytesPerRow, shownCells_.begin() + from);
}

void CellScreen::present() {
    if (!fits_) return;
    // Taken before and after follow(), since moving the window moves the cursor on the display
    // without any placeCursor call.
    const WindowCell cursorBefore = cursorCell();
    window_.follow(focus_);
    takeWindowCells();
    const WindowCell cursorNow = cursorCell();
    const bool cursorMoved = cursorNow.row != cursorBefore.row || cursorNow.column != cursorBefore.column;
    Changes changes{!known_, 0, window_.rows(), cursorChanged_ || cursorMoved};
    if (known_) {
        while (changes.firstRow < changes.endRow && rowShown(changes.firstRow)) ++changes.firstRow;
        while (changes.endRow > changes.firstRow && rowShown(changes.endRow - 1)) --changes.endRow;
        // Returns before the swap, so shownCells_ still matches the display.
        if (changes.firstRow == changes.endRow && !changes.cursor) return;
    }
    // The old shown cells become next_, reused as the buffer for the next present().
    shownCells_.swap(next_);
    showCells(changes);
    known_ = true;
    cursorChanged_ = false;
}

bool CellScreen::windowFits(int displayRows, int displayColumns) {
    return displayColumns >= FewestColumns && displayRows >= FewestRows;
}

void CellScreen::windowChanged(int displayRows, int displayColumns) {
    known_ = false;
    // The cursor must be drawn again on a display whose contents are no longer known.
    cursorChanged_ = true;
    window_.resize({displayRows, displayColumns}, rows_);
    fits_ = windowFits(displayRows, displayColumns);
    if (fits_)
        present();
    else
        showNotice(tooSmallNotice(displayRows, displayColumns));
}

}  // namespace platform
