#include "tests/support/memory_screen.h"

#include <algorithm>
#include <stdexcept>

using platform::BytesPerCell;
using platform::ScreenColumns;

namespace {
// What a cleared PC screen holds: spaces in light grey on black.
constexpr std::uint8_t Blank = ' ';
constexpr std::uint8_t ClearAttribute = 0x07;
}  // namespace

MemoryScreen::MemoryScreen(int rows) : rows_(rows), cells_(static_cast<std::size_t>(rows) * platform::BytesPerRow) {
    if (rows < platform::ScreenRows) throw std::invalid_argument("a text screen has at least 25 rows");
    for (std::size_t i = 0; i < cells_.size(); i += BytesPerCell) {
        cells_[i] = Blank;
        cells_[i + 1] = ClearAttribute;
    }
}

std::size_t MemoryScreen::offset(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > ScreenColumns)
        throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(column) + " is off the screen");
    return (static_cast<std::size_t>(row - 1) * ScreenColumns + static_cast<std::size_t>(column - 1)) * BytesPerCell;
}

void MemoryScreen::checkRectangle(int top, int left, int bottom, int right) const {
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

std::uint8_t MemoryScreen::characterAt(int row, int column) const { return cells_[offset(row, column)]; }

std::uint8_t MemoryScreen::attributeAt(int row, int column) const { return cells_[offset(row, column) + 1]; }

void MemoryScreen::placeCursor(int row, int column) {
    offset(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
}

void MemoryScreen::writeCells(int row, int column, std::string_view text, std::uint8_t attribute) {
    if (text.empty()) return;
    std::size_t at = offset(row, column);
    if (at + text.size() * BytesPerCell > cells_.size()) throw std::out_of_range("write runs past the last cell");
    for (char c : text) {
        cells_[at++] = static_cast<std::uint8_t>(c);
        cells_[at++] = attribute;
    }
    cellsWritten_ += static_cast<long>(text.size());
}

void MemoryScreen::fillCells(int row, int column, int count, std::uint8_t character, std::uint8_t attribute) {
    if (count <= 0) return;
    writeCells(row, column, std::string(static_cast<std::size_t>(count), static_cast<char>(character)), attribute);
}

void MemoryScreen::copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
    checkRectangle(top, left, bottom, right);
    const std::size_t length = static_cast<std::size_t>(right - left + 1) * BytesPerCell;
    for (int row = top; row <= bottom; ++row, buffer += length)
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(offset(row, left)), length, buffer);
}

void MemoryScreen::copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
    checkRectangle(top, left, bottom, right);
    const std::size_t length = static_cast<std::size_t>(right - left + 1) * BytesPerCell;
    for (int row = top; row <= bottom; ++row, buffer += length)
        std::copy_n(buffer, length, cells_.begin() + static_cast<std::ptrdiff_t>(offset(row, left)));
    cellsWritten_ += static_cast<long>(bottom - top + 1) * (right - left + 1);
}

void MemoryScreen::clear() {
    for (std::size_t i = 0; i < cells_.size(); i += BytesPerCell) {
        cells_[i] = Blank;
        cells_[i + 1] = ClearAttribute;
    }
    cellsWritten_ += static_cast<long>(cells_.size() / BytesPerCell);
    cursorRow_ = 1;
    cursorColumn_ = 1;
}
