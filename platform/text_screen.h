#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The PC text screen as cells of two bytes (character code in code page 437,
// then the colour attribute), 160 bytes a row. Rows and columns are 1-based.

namespace platform {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int BytesPerCell = 2;
inline constexpr int BytesPerRow = ScreenColumns * BytesPerCell;

// What a cleared screen holds in every cell: a space in light grey on black.
inline constexpr std::uint8_t BlankCharacter = ' ';
inline constexpr std::uint8_t ClearAttribute = 0x07;

// Cursor shape as start and end scan lines; bit 5 of the start line hides it.
struct CursorShape {
    std::uint8_t start = 6;
    std::uint8_t end = 7;
};
inline constexpr std::uint8_t CursorHiddenBit = 0x20;

class TextScreen {
public:
    virtual ~TextScreen() = default;

    // Geometry: 80 columns; 25 rows, or more (a screen may keep rows below
    // the PC's 25 that only a display with room for them shows).
    virtual int columns() const = 0;
    virtual int rows() const = 0;

    // Each character goes with the attribute into the next cell from the
    // given one, running on from a row into the next; the cursor does not
    // move; an empty text writes nothing.
    virtual void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) = 0;

    // As writeCells with `count` copies of one character.
    virtual void fillCells(int row, int column, int count, std::uint8_t character, std::uint8_t attribute) {
        if (count <= 0) return;
        writeCells(row, column, std::string(static_cast<std::size_t>(count), static_cast<char>(character)), attribute);
    }

    // Copy the cells of a rectangle (inclusive, 1-based) to or from a buffer
    // of rows of (right - left + 1) * 2 bytes, top row first.
    virtual void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const = 0;
    virtual void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) = 0;

    // Every cell blank (BlankCharacter, ClearAttribute); the cursor at row 1,
    // column 1.
    virtual void clear() = 0;

    virtual CursorShape cursorShape() const = 0;
    virtual void setCursorShape(CursorShape shape) = 0;

    // Puts the cursor on a cell (it stays hidden when hidden): where screen
    // readers and braille displays read, and where a terminal that cannot
    // hide its cursor shows it. Only clear() moves it otherwise.
    virtual void placeCursor(int /*row*/, int /*column*/) {}

    // The cells the user works on now (the highlighted entry of a list):
    // `width` cells from the given one. A window smaller than the screen
    // scrolls to show them.
    virtual void keepInView(int /*row*/, int /*column*/, int /*width*/) {}

    // Shows at once what was written so far. A screen may hold its changes
    // back until the program waits for a key; a program about to be busy
    // without reading one (listing a large or slow directory) calls this so
    // that what it drew meanwhile is seen.
    virtual void present() {}
};

}  // namespace platform
