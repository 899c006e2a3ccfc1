#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

namespace platform {

// The cells behind a text screen as text video memory holds them: two bytes a
// cell, the rows one after another. Rows and columns are 1-based. Cells off
// the screen are passed over when written and read as blank ones; a screen
// that must never meet them checks before it calls.
class ScreenCells {
public:
    explicit ScreenCells(int rows) : rows_(rows), bytes_(static_cast<std::size_t>(rows) * BytesPerRow) { clear(); }

    int count() const { return rows_ * ScreenColumns; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Cells [first, end), counted from 0, that a write changed; empty when none.
    struct Span {
        int first = 0;
        int end = 0;
    };

    // As TextScreen::writeCells.
    Span write(int row, int column, std::string_view text, std::uint8_t attribute) {
        const int start = index(row, column);
        const Span span{std::max(start, 0), std::min(start + static_cast<int>(text.size()), count())};
        for (int cell = span.first; cell < span.end; ++cell)
            put(cell, static_cast<std::uint8_t>(text[static_cast<std::size_t>(cell - start)]), attribute);
        return span;
    }

    // As TextScreen::copyRowsOut and copyRowsIn.
    void copyOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const {
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column, buffer += BytesPerCell) {
                const bool shown = onScreen(row, column);
                buffer[0] = shown ? bytes_[at(index(row, column))] : BlankCharacter;
                buffer[1] = shown ? bytes_[at(index(row, column)) + 1] : ClearAttribute;
            }
    }
    void copyIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) {
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column, buffer += BytesPerCell)
                if (onScreen(row, column)) put(index(row, column), buffer[0], buffer[1]);
    }

    void clear() {
        for (int cell = 0; cell < count(); ++cell) put(cell, BlankCharacter, ClearAttribute);
    }

private:
    bool onScreen(int row, int column) const {
        return row >= 1 && row <= rows_ && column >= 1 && column <= ScreenColumns;
    }
    static int index(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }
    static std::size_t at(int cell) { return static_cast<std::size_t>(cell) * BytesPerCell; }
    void put(int cell, std::uint8_t character, std::uint8_t attribute) {
        bytes_[at(cell)] = character;
        bytes_[at(cell) + 1] = attribute;
    }

    int rows_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
