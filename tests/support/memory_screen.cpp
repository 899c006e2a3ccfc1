/*
 * Every access goes through offset, which turns a 1-based row and column into a byte index and
 * throws out_of_range off the screen. For example, row 2, column 3 is (1 × ScreenColumns + 2) ×
 * BytesPerCell, which is 164 with 80 columns of 2 bytes. Writes store into cells_ and add the
 * number of cells touched to cellsWritten_.
 */
#include "tests/support/memory_screen.h"

#include <stdexcept>

using platform::BytesPerCell;
using platform::ScreenColumns;

// More rows than the standard screen are allowed; fewer are refused.
MemoryScreen::MemoryScreen(int rows) : rows_(rows), cells_(rows) {
    if (rows < platform::ScreenRows) throw std::invalid_argument("a text screen has at least 25 rows");
}

std::size_t MemoryScreen::offset(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > ScreenColumns)
        throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(column) + " is off the screen");
    return (static_cast<std::size_t>(row - 1) * ScreenColumns + static_cast<std::size_t>(column - 1)) * BytesPerCell;
}

void MemoryScreen::checkRectangle(int top, int left, int bottom, int right) const {
    // Checking both corners bounds every cell between them; the order check comes after.
    offset(top, left);
    offset(bottom, right);
    if (bottom < top || right < left) throw std::out_of_range("empty rectangle");
}

std::string MemoryScreen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(characterAt(row, column));
    return text;
}

std::string MemoryScreen::rowAttributes(int row) const {
    std::string attributes;
    for (int column = 1; column <= ScreenColumns; ++column)
        attributes += static_cast<char>(attributeAt(row, column));
    return attributes;
}

std::uint8_t MemoryScreen::characterAt(int row, int column) const { return cells()[offset(row, column)]; }

// The attribute is the byte after the character.
std::uint8_t MemoryScreen::attributeAt(int row, int column) const { return cells()[offset(row, column) + 1]; }

void MemoryScreen::placeCursor(int row, int column) {
    offset(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
}

void MemoryScreen::keepInView(int row, int column, int width) {
    offset(row, column);
    // A width of 0 checks the cell before column, so at column 1 it throws.
    offset(row, column + width - 1);
    focus_ = {row, column, width};
}

void MemoryScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    // Empty text writes and counts nothing, and its position is not checked.
    if (text.empty()) return;
    std::size_t at = offset(row, column);
    // Only the last cell of the whole screen bounds the write, not the end of the row.
    if (at + text.size() * BytesPerCell > cells().size()) throw std::out_of_range("write runs past the last cell");
    cells_.write(row, column, text, attribute);
    cellsWritten_ += static_cast<long>(text.size());
}

void MemoryScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    checkRectangle(top, left, bottom, right);
    cells_.copyOut(top, left, bottom, right, buffer);
}

void MemoryScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    checkRectangle(top, left, bottom, right);
    cells_.copyIn(top, left, bottom, right, buffer);
    // This counts the rectangle's area: rows 2 to 4 by columns 10 to 19 adds 30.
    cellsWritten_ += static_cast<long>(bottom - top + 1) * (right - left + 1);
}

void MemoryScreen::clear() {
    cells_.clear();
    // A clear counts every cell as written and homes the cursor.
    cellsWritten_ += cells_.count();
    cursorRow_ = 1;
    cursorColumn_ = 1;
}
