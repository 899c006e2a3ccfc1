#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_cells.h"
#include "platform/screen_window.h"
#include "platform/text_screen.h"

// In-memory 80-column text screen (25 rows by default, more on request)
// standing in for the terminal. A cell outside the screen is a fault of the
// caller: touching one throws std::out_of_range, so a test sees it at once.
class MemoryScreen : public platform::TextScreen {
public:
    explicit MemoryScreen(int rows = platform::ScreenRows);

    // The 80 character codes (code page 437) or the 80 attributes of a row.
    std::string rowText(int row) const;
    std::string rowAttributes(int row) const;
    std::uint8_t characterAt(int row, int column) const;
    std::uint8_t attributeAt(int row, int column) const;

    // Row 1's characters as of the last present(): what a terminal that holds
    // its changes back would show meanwhile (empty before any present()).
    const std::string& presentedTitleRow() const { return presentedTitleRow_; }

    // Cells written so far by writeCells, fillCells, copyRowsIn and clear.
    long cellsWritten() const { return cellsWritten_; }

    // The whole screen as text memory holds it: 2 bytes a cell, row-major.
    const std::vector<std::uint8_t>& cells() const { return cells_.bytes(); }

    // Where the cursor is.
    void placeCursor(int row, int column) override;
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

    // The cells last asked to be kept in view.
    void keepInView(int row, int column, int width) override;
    const platform::WindowFocus& focus() const { return focus_; }

    int columns() const override { return platform::ScreenColumns; }
    int rows() const override { return rows_; }
    void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) override;
    void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const override;
    void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) override;
    void clear() override;
    platform::CursorShape cursorShape() const override { return cursor_; }
    void setCursorShape(platform::CursorShape shape) override { cursor_ = shape; }
    void present() override { presentedTitleRow_ = rowText(1); }

private:
    // Offset of a cell in `cells()`; throws when the cell is off the screen.
    std::size_t offset(int row, int column) const;
    void checkRectangle(int top, int left, int bottom, int right) const;

    int rows_;
    platform::ScreenCells cells_;
    long cellsWritten_ = 0;
    platform::CursorShape cursor_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    platform::WindowFocus focus_;
    std::string presentedTitleRow_;
};
