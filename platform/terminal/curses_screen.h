#pragma once

#include <string>

#include "platform/cell_screen.h"
#include "platform/terminal/cell_painter.h"

namespace platform {

// The text screen shown in the terminal. Curses owns the terminal (its
// modes, the alternate screen, its size); the changed rows reach it through
// the painter, which sends only the cells in them that differ, a whole frame
// in one write.
class CursesScreen final : public CellScreen {
public:
    // `alternateScreen`: the terminal shows the program on a screen of its
    // own, and the caller's comes back by itself at the end.
    CursesScreen(int rows, CellPainter painter, bool alternateScreen);
    ~CursesScreen() override;  // the terminal is given back

    // The window has a new size (curses knows it already), or what it shows
    // is no longer known (the program was stopped and continued): all is
    // drawn again.
    void windowResized();

private:
    void showCells(const Changes& changes) override;
    void showNotice(const std::vector<NoticeLine>& lines) override;
    // Ends curses and gives the terminal back; nothing when already done.
    void endSession();
    static void send(const std::string& bytes);

    CellPainter painter_;
    bool alternateScreen_;
};

}  // namespace platform
