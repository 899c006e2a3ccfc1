#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/notice_lines.h"
#include "platform/screen_cells.h"
#include "platform/text_screen.h"

namespace platform {

// The text screen kept as cells and shown on a host's display (a terminal, a
// console buffer) by a back end that knows only its own output. What the
// operations change is held back until the program presents (or waits for a
// key, which presents): then the back end is handed the rows that differ from
// what the display shows, once, however often they were written meanwhile.
// The cells stay the truth: while the window is too small to show them a
// notice takes their place, and they are shown in full as soon as it is
// large enough again.
class CellScreen : public TextScreen {
public:
    int columns() const override { return ScreenColumns; }
    int rows() const override { return rows_; }
    void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) override;
    void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const override;
    void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) override;
    void clear() override;
    CursorShape cursorShape() const override { return cursor_; }
    void setCursorShape(CursorShape shape) override;
    void placeCursor(int row, int column) override;
    // Shows what changed since the last time; nothing while the notice shows.
    void present() override;

    // False while the window is too small and the notice shows instead.
    bool fits() const { return fits_; }

protected:
    // `fewestRows`: the fewest rows of a window that shows the screen (the
    // rows below them, if any, may go unseen); the notice asks for them.
    CellScreen(int rows, int fewestRows);

    // What present() hands the back end. Rows are counted from 0.
    struct Changes {
        // What the display shows is not known: the back end clears it all
        // (outside the screen's cells too) before it draws.
        bool whole = false;
        // Rows [firstRow, endRow) hold every row that differs from what the
        // display shows; empty when none does.
        int firstRow = 0, endRow = 0;
        // The cursor's shape or place changed.
        bool cursor = false;
    };
    // The back end's output: the cells of the changed rows, then the cursor.
    virtual void showCells(const Changes& changes) = 0;
    // The notice, its lines placed in a window of the given size, in place
    // of everything the display showed; the cursor hidden.
    virtual void showNotice(const std::vector<NoticeLine>& lines) = 0;

    // The display is now `windowRows` by `windowColumns`, and what it shows
    // is no longer known (it was resized, or the program stopped and went
    // on): the cells are shown in full when they fit, the notice otherwise.
    void windowChanged(int windowRows, int windowColumns);
    // Whether a window of that size shows the screen.
    bool windowFits(int windowRows, int windowColumns) const;

    const ScreenCells& cells() const { return cells_; }
    // The cursor's cell, 1-based; hidden when the shape says so.
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorVisible() const { return (cursor_.start & CursorHiddenBit) == 0; }

private:
    bool rowShown(int row) const;

    int rows_;
    int fewestRows_;
    ScreenCells cells_;
    // What the display shows of the cells, when known_.
    std::vector<std::uint8_t> shown_;
    bool known_ = false;
    CursorShape cursor_{};
    int cursorRow_ = 1, cursorColumn_ = 1;
    bool cursorChanged_ = true;
    bool fits_ = true;
};

}  // namespace platform
