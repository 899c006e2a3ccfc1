#pragma once

#include <cstdint>

#include "platform/screen_cells.h"
#include "platform/terminal/cell_painter.h"
#include "platform/text_screen.h"

namespace platform {

// The text screen kept as cells and shown in the terminal. Curses owns the
// terminal (its modes, the alternate screen, its size); the cells reach it
// through the painter, which sends only what changed. What the operations
// change is shown when the program next waits for a key or presents (flush), in one
// write: a whole frame goes out at once and each cell in it once, however
// often the program wrote it meanwhile. The cells stay the
// truth: while the window is too small to show them they are kept, and shown
// in full as soon as it is large enough again.
class CursesScreen final : public TextScreen {
public:
    // `alternateScreen`: the terminal shows the program on a screen of its
    // own, and the caller's comes back by itself at the end.
    CursesScreen(int rows, CellPainter painter, bool alternateScreen);
    ~CursesScreen() override;  // the terminal is given back

    int columns() const override { return ScreenColumns; }
    int rows() const override { return rows_; }
    void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) override;
    void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const override;
    void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) override;
    void clear() override;
    CursorShape cursorShape() const override { return cursor_; }
    void setCursorShape(CursorShape shape) override;
    void placeCursor(int row, int column) override;

    // The window has a new size (curses knows it already), or what it shows
    // is no longer known (the program was stopped and continued): all is
    // drawn again.
    void windowResized();

    // Sends what changed since the last flush.
    void flush();
    void present() override { flush(); }

    // False while the window is too small and the notice shows instead.
    bool fits() const { return fits_; }

private:
    // Ends curses and gives the terminal back; nothing when already done.
    void endSession();
    // Cells [first, end) and the cursor are to be shown at the next flush.
    void show(int first, int end);
    void showNotice();
    static bool windowFits();
    static void send(const std::string& bytes);

    int rows_;
    CellPainter painter_;
    ScreenCells cells_;
    CursorShape cursor_{};
    int cursorRow_ = 1, cursorColumn_ = 1;
    bool fits_ = true;
    bool alternateScreen_;
    // What the next flush looks at: cells [pendingFirst_, pendingEnd_), and
    // the cursor when pending_.
    int pendingFirst_ = 0;
    int pendingEnd_ = 0;
    bool pending_ = false;
};

}  // namespace platform
