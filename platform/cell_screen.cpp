#include "platform/cell_screen.h"

#include <algorithm>

namespace platform {
namespace {

// Shown while the window is smaller; the way out is always told, and the
// size asked for stays on one line.
std::string tooSmallNotice(int fewestRows) {
    return "Please make this window at least 80\xA0" "x\xA0" + std::to_string(fewestRows) + " or press Esc to give up";
}

}  // namespace

CellScreen::CellScreen(int rows, int fewestRows) : rows_(rows), fewestRows_(fewestRows), cells_(rows) {}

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
    placeCursor(1, 1);
}

void CellScreen::setCursorShape(CursorShape shape) {
    cursor_ = shape;
    cursorChanged_ = true;
}

void CellScreen::placeCursor(int row, int column) {
    row = std::clamp(row, 1, rows_);
    column = std::clamp(column, 1, ScreenColumns);
    if (row == cursorRow_ && column == cursorColumn_) return;
    cursorRow_ = row;
    cursorColumn_ = column;
    cursorChanged_ = true;
}

bool CellScreen::rowShown(int row) const {
    const auto from = cells_.bytes().begin() + static_cast<std::ptrdiff_t>(row) * BytesPerRow;
    return std::equal(from, from + BytesPerRow, shown_.begin() + static_cast<std::ptrdiff_t>(row) * BytesPerRow);
}

void CellScreen::present() {
    if (!fits_) return;
    Changes changes{!known_, 0, rows_, cursorChanged_};
    if (known_) {
        while (changes.firstRow < changes.endRow && rowShown(changes.firstRow)) ++changes.firstRow;
        while (changes.endRow > changes.firstRow && rowShown(changes.endRow - 1)) --changes.endRow;
        if (changes.firstRow == changes.endRow && !changes.cursor) return;
    } else {
        shown_.assign(cells_.bytes().size(), 0);
    }
    showCells(changes);
    const auto from = static_cast<std::ptrdiff_t>(changes.firstRow) * BytesPerRow;
    const auto end = static_cast<std::ptrdiff_t>(changes.endRow) * BytesPerRow;
    std::copy(cells_.bytes().begin() + from, cells_.bytes().begin() + end, shown_.begin() + from);
    known_ = true;
    cursorChanged_ = false;
}

bool CellScreen::windowFits(int windowRows, int windowColumns) const {
    return windowColumns >= ScreenColumns && windowRows >= fewestRows_;
}

void CellScreen::windowChanged(int windowRows, int windowColumns) {
    known_ = false;
    cursorChanged_ = true;
    fits_ = windowFits(windowRows, windowColumns);
    if (fits_)
        present();
    else
        showNotice(centredNotice(tooSmallNotice(fewestRows_), windowRows, windowColumns));
}

}  // namespace platform
