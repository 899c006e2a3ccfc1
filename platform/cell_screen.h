#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/notice_lines.h"
#include "platform/screen_cells.h"
#include "platform/screen_window.h"
#include "platform/text_screen.h"

namespace platform {

// The text screen kept as cells and shown on a host's display (a terminal, a
// console buffer) by a back end that knows only its own output. What the
// operations change is held back until the program presents (or waits for a
// key, which presents): then the back end is handed the rows that differ from
// what the display shows, once, however often they were written meanwhile.
// A display smaller than the screen shows it through a window that follows
// the focus (screen_window.h). The cells stay the truth: while the display is
// too small even for that a notice takes their place, and they are shown
// again as soon as it is large enough.
class CellScreen : public TextScreen {
public:
    // The smallest display that shows the screen through a window.
    static constexpr int FewestColumns = 20;
    static constexpr int FewestRows = 5;

    int columns() const override { return ScreenColumns; }
    int rows() const override { return rows_; }
    void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) override;
    void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const override;
    void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) override;
    void clear() override;
    CursorShape cursorShape() const override { return cursor_; }
    void setCursorShape(CursorShape shape) override;
    void placeCursor(int row, int column) override;
    void keepInView(int row, int column, int width) override;
    // Shows what changed since the last time; nothing while the notice shows.
    void present() override;

    // False while the display is too small and the notice shows instead.
    bool fits() const { return fits_; }

protected:
    // `displayRows`: the rows of the display at the start. The screen has as
    // many, and at least the PC's 25 and one more below them: a program may
    // show there what has no place on the PC's screen, seen where the
    // display has room for it.
    explicit CellScreen(int displayRows);

    // What present() hands the back end. Rows are the window's, counted from 0.
    struct Changes {
        // What the display shows is not known: the back end clears it all
        // (outside the window's cells too) before it draws.
        bool whole = false;
        // Rows [firstRow, endRow) hold every row that differs from what the
        // display shows; empty when none does.
        int firstRow = 0, endRow = 0;
        // The cursor's shape or place changed.
        bool cursor = false;
    };
    // The back end's output: the cells of the changed rows, then the cursor.
    virtual void showCells(const Changes& changes) = 0;
    // The notice, its lines placed in a display of the given size, in place
    // of everything the display showed; the cursor hidden.
    virtual void showNotice(const std::vector<NoticeLine>& lines) = 0;

    // The display is now `displayRows` by `displayColumns`, and what it shows
    // is no longer known (it was resized, or the program stopped and went
    // on): the cells are shown in full when it is large enough, the notice
    // otherwise.
    void windowChanged(int displayRows, int displayColumns);
    // Whether a display of that size shows the screen.
    static bool windowFits(int displayRows, int displayColumns);

    // What the display shows, from its top left corner: the window's rows
    // of 80 cells (2 bytes a cell), of which the first windowColumns() are
    // seen.
    const std::vector<std::uint8_t>& windowCells() const { return shownCells_; }
    int windowRows() const { return window_.rows(); }
    int windowColumns() const { return window_.columns(); }
    // The cursor's cell in the window (0-based), or the nearest one the
    // window shows; hidden when the shape says so.
    WindowCell cursorCell() const;
    bool cursorVisible() const { return (cursor_.start & CursorHiddenBit) == 0; }

private:
    // The cells the window shows now, into next_.
    void takeWindowCells();
    bool rowShown(int row) const;

    int rows_;
    ScreenCells cells_;
    ScreenWindow window_;
    WindowFocus focus_;
    std::vector<std::uint8_t> next_;
    // What the display shows of the cells, when known_.
    std::vector<std::uint8_t> shownCells_;
    bool known_ = false;
    CursorShape cursor_{};
    int cursorRow_ = 1, cursorColumn_ = 1;
    bool cursorChanged_ = true;
    bool fits_ = true;
};

}  // namespace platform
