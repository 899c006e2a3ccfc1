// The screen base both display back ends share: what it hands a back end
// when the program presents, the window through which a smaller display
// shows the screen, and the notice in place of a display too small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/screen_window.h"

namespace {

using platform::NoticeLine;
using platform::ScreenWindow;
using platform::WindowCell;
using platform::WindowFocus;
using platform::WindowSize;

// A back end that notes what it is handed.
class NotingScreen final : public platform::CellScreen {
public:
    NotingScreen() : CellScreen(25) { windowChanged(25, 80); }

    using CellScreen::cursorCell;
    using CellScreen::windowCells;
    using CellScreen::windowChanged;

    // "whole 0-25 cursor", "2-3", " cursor" (no rows): one for each time the
    // cells were shown.
    std::vector<std::string> shown;
    std::vector<NoticeLine> notice;

    // The characters of a row of what the display shows, as far as it is seen.
    std::string windowRow(int row) const {
        std::string text;
        for (int column = 0; column < windowColumns(); ++column)
            text += static_cast<char>(windowCells()[static_cast<std::size_t>((row * platform::ScreenColumns + column) * 2)]);
        return text;
    }

private:
    void showCells(const Changes& changes) override {
        std::string rows = changes.firstRow < changes.endRow
                               ? std::to_string(changes.firstRow) + "-" + std::to_string(changes.endRow)
                               : "";
        shown.push_back(std::string(changes.whole ? "whole " : "") + rows + (changes.cursor ? " cursor" : ""));
    }
    void showNotice(const std::vector<NoticeLine>& lines) override { notice = lines; }
};

TEST(CellScreen, HandsOnOnlyTheRowsThatDifferWhenPresented) {
    NotingScreen screen;
    EXPECT_EQ(screen.shown, std::vector<std::string>{"whole 0-25 cursor"}) << "the first picture";
    struct Case {
        const char* name;
        void (*change)(NotingScreen&);
        const char* shown;  // what the next present hands on; "" nothing
    } cases[] = {
        {"nothing written", [](NotingScreen&) {}, ""},
        {"one cell", [](NotingScreen& s) { s.writeCells(3, 5, "x", 0x07); }, "2-3"},
        {"written again as it is", [](NotingScreen& s) { s.writeCells(3, 5, "x", 0x07); }, ""},
        {"the same cells twice, then back", [](NotingScreen& s) {
             s.writeCells(10, 1, "ab", 0x1F);
             s.writeCells(10, 1, "  ", 0x07);
         }, ""},
        {"a colour alone", [](NotingScreen& s) { s.writeCells(3, 5, "x", 0x70); }, "2-3"},
        {"rows apart: the span between them", [](NotingScreen& s) {
             s.writeCells(2, 1, "a", 0x07);
             s.writeCells(20, 80, "b", 0x07);
         }, "1-20"},
        {"running on into the next row", [](NotingScreen& s) { s.writeCells(5, 80, "cd", 0x07); }, "4-6"},
        {"the row below the screen, which 25 rows leave out", [](NotingScreen& s) { s.writeCells(26, 1, "e", 0x07); },
         ""},
        {"off the screen", [](NotingScreen& s) { s.writeCells(27, 1, "f", 0x07); }, ""},
        {"the cursor placed", [](NotingScreen& s) { s.placeCursor(12, 40); }, " cursor"},
        {"placed where it is", [](NotingScreen& s) { s.placeCursor(12, 40); }, ""},
        {"its shape", [](NotingScreen& s) { s.setCursorShape({0x26, 7}); }, " cursor"},
        {"a focus a whole window shows", [](NotingScreen& s) { s.keepInView(24, 41, 39); }, ""},
        {"cleared", [](NotingScreen& s) { s.clear(); }, "1-20 cursor"},
    };
    for (const Case& c : cases) {
        screen.shown.clear();
        c.change(screen);
        EXPECT_TRUE(screen.shown.empty()) << c.name << ": shown before the present";
        screen.present();
        const std::vector<std::string> expected =
            *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{};
        EXPECT_EQ(screen.shown, expected) << c.name;
    }
    EXPECT_EQ(screen.cursorShape().start, 0x26);
}

// Window size and focus (the highlighted entry, 39 cells wide, in list column
// 1 at screen column 1 or list column 2 at column 41) -> which screen rows
// and columns the display shows, and whether the title and status rows stay.
TEST(ScreenWindow, ShowsTheFocusAndKeepsTheTitleOnTop) {
    struct Case {
        const char* name;
        WindowSize size;
        WindowFocus earlier, focus;  // the focus followed before, and now
        bool title;                  // the window's first row shows screen row 1
        int firstRow, lastRow;       // the screen rows on the window's other rows
        bool status;                 // row 25 is among them
        int firstColumn, lastColumn; // the screen columns of the middle rows
    } cases[] = {
        {"80 x 25: as it is", {25, 80}, {}, {24, 41, 39}, true, 2, 25, true, 1, 80},
        {"80 x 24: all but the status bar", {24, 80}, {}, {24, 41, 39}, true, 2, 24, false, 1, 80},
        {"80 x 23 (tmux in 80 x 24), the list's last row", {23, 80}, {}, {24, 1, 39}, true, 3, 24, false, 1, 80},
        {"80 x 23, the list's first row", {23, 80}, {}, {2, 41, 39}, true, 2, 23, false, 1, 80},
        {"80 x 30: the row below the screen too", {30, 80}, {}, {2, 1, 39}, true, 2, 26, true, 1, 80},
        {"200 x 60: the screen from the top left corner", {60, 200}, {}, {2, 41, 39}, true, 2, 26, true, 1, 80},
        {"79 x 25: both list columns still whole", {25, 79}, {}, {2, 41, 39}, true, 2, 25, true, 1, 79},
        {"50 x 12, second list column", {12, 50}, {}, {13, 41, 39}, true, 3, 13, false, 30, 79},
        {"50 x 12, first list column", {12, 50}, {}, {5, 1, 39}, true, 2, 12, false, 1, 50},
        {"39 x 10: an entry's width", {10, 39}, {}, {2, 41, 39}, true, 2, 10, false, 41, 79},
        {"20 x 5, narrower than an entry: its start", {5, 20}, {}, {24, 41, 39}, true, 21, 24, false, 41, 60},
        {"20 x 5, the first entry", {5, 20}, {}, {2, 1, 39}, true, 2, 5, false, 1, 20},
        {"80 x 12: no scroll while the focus is in view", {12, 80}, {13, 1, 39}, {5, 1, 39}, true, 3, 13, false, 1, 80},
        {"80 x 12: up by as little as shows it", {12, 80}, {13, 1, 39}, {2, 1, 39}, true, 2, 12, false, 1, 80},
        {"50 x 12: back to the first list column", {12, 50}, {13, 41, 39}, {13, 1, 39}, true, 3, 13, false, 1, 50},
        {"no focus: from the top left corner", {12, 50}, {}, {}, true, 2, 12, false, 1, 50},
    };
    for (const Case& c : cases) {
        ScreenWindow window;
        window.resize(c.size, 26);
        window.follow(c.earlier);
        window.follow(c.focus);
        const int last = window.rows() - 1;
        EXPECT_EQ(window.screenRowAt(0) == 1 && window.firstColumnAt(0) == 1, c.title) << c.name;
        EXPECT_EQ(window.screenRowAt(1), c.firstRow) << c.name;
        EXPECT_EQ(window.screenRowAt(last), c.lastRow) << c.name;
        EXPECT_EQ(window.screenRowAt(last) >= 25, c.status) << c.name;
        EXPECT_EQ(window.firstColumnAt(1), c.firstColumn) << c.name;
        EXPECT_EQ(window.firstColumnAt(1) + window.columns() - 1, c.lastColumn) << c.name;
        // The focus's start is always seen, and all of it where it fits.
        WindowCell cell;
        if (c.focus.row != 0) {
            EXPECT_TRUE(window.shows(c.focus.row, c.focus.column, cell)) << c.name;
            if (c.focus.width <= window.columns()) {
                EXPECT_TRUE(window.shows(c.focus.row, c.focus.column + c.focus.width - 1, cell)) << c.name;
            }
        }
    }
}

TEST(CellScreen, ASmallerDisplayIsHandedTheWindowsCells) {
    NotingScreen screen;
    for (int row = 1; row <= 26; ++row) screen.writeCells(row, 1, std::string(80, static_cast<char>('A' + row - 1)), 0x17);
    screen.writeCells(1, 1, "TITLE", 0x70);
    screen.writeCells(13, 41, "ENTRY", 0x70);
    screen.keepInView(13, 41, 39);
    screen.placeCursor(13, 41);
    screen.shown.clear();
    screen.windowChanged(12, 50);
    EXPECT_EQ(screen.shown, std::vector<std::string>{"whole 0-12 cursor"});
    // The title from its first column; the list rows 3 to 13 from column 30.
    EXPECT_EQ(screen.windowRow(0), "TITLE" + std::string(45, 'A'));
    EXPECT_EQ(screen.windowRow(1), std::string(50, 'C'));
    EXPECT_EQ(screen.windowRow(11), std::string(11, 'M') + "ENTRY" + std::string(34, 'M'));
    EXPECT_EQ(screen.cursorCell().row, 11);
    EXPECT_EQ(screen.cursorCell().column, 11);

    // The highlight back on row 2: the window scrolls, and so does the cursor.
    screen.shown.clear();
    screen.keepInView(2, 1, 39);
    screen.placeCursor(2, 1);
    screen.present();
    EXPECT_EQ(screen.shown, std::vector<std::string>{"1-12 cursor"});
    EXPECT_EQ(screen.windowRow(1), std::string(50, 'B'));
    EXPECT_EQ(screen.cursorCell().row, 1);
    EXPECT_EQ(screen.cursorCell().column, 0);

    // Large again: the screen as it is, the row below it included.
    screen.windowChanged(30, 100);
    EXPECT_EQ(screen.windowRow(0), "TITLE" + std::string(75, 'A'));
    EXPECT_EQ(screen.windowRow(25), std::string(80, 'Z'));
}

TEST(CellScreen, ADisplayTooSmallShowsTheNoticeAndHoldsTheCells) {
    struct Case {
        const char* name;
        int rows, columns;
        std::vector<NoticeLine> notice;
    } cases[] = {
        {"19 x 4", 4, 19,
         {{0, 1, "Please make this"}, {1, 2, "window at least"}, {2, 0, "20 x 5 or press Esc"}, {3, 4, "to give up"}}},
        {"80 x 4", 4, 80, {{1, 8, "Please make this window at least 20 x 5 or press Esc to give up"}}},
        {"12 x 3: the short form", 3, 12, {{0, 1, "Window too"}, {1, 1, "small; Esc"}, {2, 2, "gives up"}}},
        {"12 x 1", 1, 12, {{0, 0, "Esc gives up"}}},
        {"3 x 1", 1, 3, {{0, 0, "Esc"}}},
        {"2 x 1: cut where nothing fits", 1, 2, {{0, 0, "Es"}}},
    };
    for (const Case& c : cases) {
        NotingScreen screen;
        screen.shown.clear();
        screen.windowChanged(c.rows, c.columns);
        EXPECT_FALSE(screen.fits()) << c.name;
        EXPECT_EQ(screen.notice, c.notice) << c.name;
        screen.writeCells(1, 1, "TITLE", 0x70);
        screen.present();
        EXPECT_TRUE(screen.shown.empty()) << c.name << ": drawn behind the notice";
    }

    NotingScreen screen;
    screen.windowChanged(4, 80);
    screen.writeCells(1, 1, "TITLE", 0x70);
    screen.shown.clear();
    screen.windowChanged(5, 20);
    EXPECT_TRUE(screen.fits());
    EXPECT_EQ(screen.shown, std::vector<std::string>{"whole 0-5 cursor"});
    EXPECT_EQ(screen.windowRow(0), "TITLE               ");
    screen.windowChanged(5, 19);
    EXPECT_FALSE(screen.fits());
}

}  // namespace
