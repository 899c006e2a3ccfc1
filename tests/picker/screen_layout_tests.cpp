/*
 * Checks the picker's fixed layout on a memory screen: the title bar in row 1, the status bar in
 * row 25, the list area in rows 2 to 24, a full clear, and cursor hiding. Each test first paints
 * every cell 'x' with attribute 0x5A, so any cell a drawing call leaves alone still reads that
 * way. Whole rows of characters and attributes are then compared, which catches both stray writes
 * and short ones. Table-driven cases each get a fresh screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "picker/screen_layout.h"
#include "tests/support/memory_screen.h"

using namespace picker;

namespace {

// A screen whose every cell differs from what the picker draws, so a cell
// left alone and a cell drawn can be told apart.
MemoryScreen patternedScreen(int rows = platform::ScreenRows) {
    MemoryScreen screen(rows);
    // Columns 1 to 80 of every row, including the rows past 25 when a taller screen is asked for.
    for (int row = 1; row <= rows; ++row) screen.fillCells(row, 1, 80, 'x', 0x5A);
    return screen;
}

std::string repeat(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

}  // namespace

TEST(ScreenLayout, TitleBarForms) {
    // The two corner cells carry attribute 0x4F and the rest of row 1 carries 0x70. The busy form
    // alone gives column 4 attribute 0xF0.
    const std::string corner = "\xB1\xB1";
    struct Case {
        const char* name;
        std::function<void(MemoryScreen&)> draw;
        std::string text;
        std::string attributes;
    } cases[] = {
        {"busy", [](MemoryScreen& s) { drawTitleBarBusy(s); }, corner + " \x04" + repeat(76, ' '),
         "\x4F\x4F\x70\xF0" + repeat(76, '\x70')},
        {"path", [](MemoryScreen& s) { drawTitleBarPath(s, "C:\\DOCS\\OLD"); },
         corner + " C:\\DOCS\\OLD" + repeat(66, ' '), "\x4F\x4F" + repeat(78, '\x70')},
        {"root", [](MemoryScreen& s) { drawTitleBarPath(s, "C:\\"); }, corner + " C:\\" + repeat(74, ' '),
         "\x4F\x4F" + repeat(78, '\x70')},
        {"path after busy: the busy mark is gone",
         [](MemoryScreen& s) {
             // Drawing one form over the other must blank the whole bar, so no character of the
             // earlier form survives.
             drawTitleBarBusy(s);
             drawTitleBarPath(s, "D:\\");
         },
         corner + " D:\\" + repeat(74, ' '), "\x4F\x4F" + repeat(78, '\x70')},
        {"busy after path: the path is gone",
         [](MemoryScreen& s) {
             drawTitleBarPath(s, "C:\\MAIL\\IN");
             drawTitleBarBusy(s);
         },
         corner + " \x04" + repeat(76, ' '), "\x4F\x4F\x70\xF0" + repeat(76, '\x70')},
        // A deep tree: the path keeps its start and stays in row 1.
        {"path of exactly 77 characters", [](MemoryScreen& s) { drawTitleBarPath(s, "C:\\" + repeat(74, 'A')); },
         corner + " C:\\" + repeat(74, 'A'), "\x4F\x4F" + repeat(78, '\x70')},
        {"path of 2,000 characters", [](MemoryScreen& s) { drawTitleBarPath(s, "C:\\" + repeat(1997, 'B')); },
         corner + " C:\\" + repeat(74, 'B'), "\x4F\x4F" + repeat(78, '\x70')},
    };
    // The corner and a space take 3 columns, leaving 77 for the path. "C:\" plus 74 letters is
    // exactly 77, and a 2,000-character path keeps only its first 77.
    for (const auto& c : cases) {
        MemoryScreen screen = patternedScreen();
        c.draw(screen);
        EXPECT_EQ(screen.rowText(1), c.text) << c.name;
        EXPECT_EQ(screen.rowAttributes(1), c.attributes) << c.name;
        // Rows 2 to 25 must still read as patterned, proving title drawing touches row 1 alone.
        for (int row = 2; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), repeat(80, 'x')) << c.name << row;
    }
}

TEST(ScreenLayout, StatusBarIsRow25) {
    MemoryScreen screen = patternedScreen();
    drawStatusBar(screen);
    // The text is 10 + 1 + 25 + 2 = 38 cells, so 42 spaces pad it to 80.
    EXPECT_EQ(screen.rowText(25), " Esc=Exit \xB3 Select a file and press \x11\xD9" + repeat(42, ' '));
    EXPECT_EQ(screen.rowAttributes(25), repeat(80, '\x70'));
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.rowText(row), repeat(80, 'x')) << row;
}

TEST(ScreenLayout, ListAreaIsRows2To24) {
    MemoryScreen screen = patternedScreen();
    clearListArea(screen);
    for (int row = 1; row <= 25; ++row) {
        const bool inArea = row >= 2 && row <= 24;
        EXPECT_EQ(screen.rowText(row), repeat(80, inArea ? ' ' : 'x')) << row;
        // Inside the area every cell becomes a space with attribute 0x17. Rows 1 and 25 keep the
        // pattern's 0x5A.
        EXPECT_EQ(screen.rowAttributes(row), repeat(80, inArea ? '\x17' : '\x5A')) << row;
    }
}

TEST(ScreenLayout, ClearScreenBlanksEveryRowAndHomesTheCursor) {
    // Taller screens show that clearing covers every row the screen has, not a fixed 25, and
    // resets attributes to 0x07.
    for (int rows : {25, 43, 50}) {
        MemoryScreen screen = patternedScreen(rows);
        screen.placeCursor(12, 40);
        clearScreen(screen);
        for (int row = 1; row <= rows; ++row) {
            EXPECT_EQ(screen.rowText(row), repeat(80, ' ')) << rows << " rows, row " << row;
            EXPECT_EQ(screen.rowAttributes(row), repeat(80, '\x07')) << rows << " rows, row " << row;
        }
        EXPECT_EQ(screen.cursorRow(), 1);
        EXPECT_EQ(screen.cursorColumn(), 1);
    }
}

// Hiding sets bit 5 of the start line, so 6 becomes 0x26. Showing clears bits 5 to 7, so 0xE6
// becomes 6. The end line never changes.
TEST(ScreenLayout, CursorShapeBits) {
    struct Case {
        const char* name;
        bool hide;
        platform::CursorShape before;
        platform::CursorShape after;
    } cases[] = {
        {"hide a normal cursor", true, {6, 7}, {0x26, 7}},
        {"hide a block cursor", true, {0, 13}, {0x20, 13}},
        {"hide a hidden cursor", true, {0x26, 7}, {0x26, 7}},
        {"show a hidden cursor", false, {0x26, 7}, {6, 7}},
        {"show clears bits 6 and 7 too", false, {0xE6, 7}, {6, 7}},
        {"show keeps a visible shape", false, {11, 12}, {11, 12}},
    };
    for (const auto& c : cases) {
        MemoryScreen screen;
        screen.setCursorShape(c.before);
        if (c.hide)
            hideCursor(screen);
        else
            showCursor(screen);
        EXPECT_EQ(screen.cursorShape().start, c.after.start) << c.name;
        EXPECT_EQ(screen.cursorShape().end, c.after.end) << c.name;
    }
}
