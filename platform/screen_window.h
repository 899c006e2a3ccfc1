#pragma once

#include "platform/text_screen.h"

// How a window of another size than the text screen shows it. The screen is
// a top row (a title bar), the middle rows 2 to 24, the bottom row 25 (a
// status bar) and, where it has them, rows below. A window of 25 rows or more
// shows the rows as they are, from the top. A shorter one keeps the top row
// on top and shows below it as many middle rows as it has room for, scrolled
// to the cells the user works on (the focus); the bottom row is left out. A
// window narrower than 80 columns shows the middle rows scrolled sideways to
// the focus, and the others from their first column, where their text begins.

namespace platform {

inline constexpr int TopRow = 1;
inline constexpr int FirstMiddleRow = 2;
inline constexpr int LastMiddleRow = ScreenRows - 1;

struct WindowSize {
    int rows = ScreenRows;
    int columns = ScreenColumns;
};

// The cells the user works on: `width` cells from `row`, `column` (1-based).
// A row of 0 is no focus.
struct WindowFocus {
    int row = 0;
    int column = 0;
    int width = 0;
};

// A cell of the window (0-based).
struct WindowCell {
    int row = 0;
    int column = 0;
};

class ScreenWindow {
public:
    // A window of `size` over a screen of `screenRows` rows; where the middle
    // rows were scrolled to is kept as far as the new size allows.
    void resize(WindowSize size, int screenRows);

    // Scrolls the least that shows the focus: all of it where the window is
    // wide enough, else as much as it can from its start.
    void follow(const WindowFocus& focus);

    // The part of the window that shows the screen, from its top left
    // corner: the rest of a larger window stays blank.
    int rows() const;
    int columns() const;

    // The screen row (1-based) that window row `row` (0-based) shows.
    int screenRowAt(int row) const;
    // The screen column (1-based) in the first column of window row `row`.
    int firstColumnAt(int row) const;

    // Where a screen cell (1-based) shows; false when the window leaves it out.
    bool shows(int row, int column, WindowCell& cell) const;

private:
    bool keepsBottom() const { return size_.rows >= ScreenRows; }
    // Middle rows the window has room for.
    int middleRows() const;

    WindowSize size_;
    int screenRows_ = ScreenRows;
    int rowsAbove_ = 0;    // middle rows scrolled out above the window
    int columnsLeft_ = 0;  // columns of the middle rows scrolled out on its left
};

}  // namespace platform
