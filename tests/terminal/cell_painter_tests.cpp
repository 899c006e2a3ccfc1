/*
 * Checks that the cell painter turns a 25 × 80 text screen of character and attribute bytes into
 * terminal output, using controls that print as bracket tags so expected bytes can be written out.
 * Each test makes a painter, lets a first update paint everything, changes cells and compares the
 * bytes of later updates: only changed cells are sent, grouped by style with the present style
 * first, and each move is chosen from where the cursor was left. Further tests cover cells beyond
 * the window, forgetting, centred notices, the alternate character set, cursor placement and
 * joined colour selections, and fittedLines on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/notice_lines.h"
#include "platform/terminal/cell_painter.h"
#include "platform/text_screen.h"

using platform::CellPainter;
using platform::ColourDepth;
using platform::TerminalControls;

namespace {

// Controls that show themselves in brackets; positions 1-based.
TerminalControls readableControls(bool lastCellScrolls = false) {
    // moveTo is given a 0-based row and column and prints them 1-based, so "<3,10>" is row 2,
    // column 9 counted from 0.
    TerminalControls controls;
    controls.moveTo = [](int row, int column) {
        return "<" + std::to_string(row + 1) + "," + std::to_string(column + 1) + ">";
    };
    controls.foreground = [](int colour) { return "<f" + std::to_string(colour) + ">"; };
    controls.background = [](int colour) { return "<b" + std::to_string(colour) + ">"; };
    controls.home = "<H>";
    controls.plain = "<0>";
    controls.bold = "<B>";
    controls.blink = "<K>";
    controls.reverse = "<R>";
    controls.clearScreen = "<C>";
    controls.down = "<d>";
    controls.hideCursor = "<h>";
    controls.showCursor = "<s>";
    controls.lastCellScrolls = lastCellScrolls;
    return controls;
}

// Two bytes per cell, character then attribute, addressed by 1-based row and column as the
// expected tags are.
struct Screen {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(25 * platform::BytesPerRow, 0);
    // Starts blank: spaces in 0x07, the light grey on black that the first paint selects with
    // <f7><b0>.
    Screen() {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    // Row-major over 80 columns: (3, 10) is cell 169, its bytes at 338 and 339.
    int index(int row, int column) const { return (row - 1) * 80 + column - 1; }
    // Text past column 80 goes on into the next row: (3, 79, "abcd") fills row 3 columns 79 and
    // 80, then row 4 columns 1 and 2.
    void write(int row, int column, const std::string& text, std::uint8_t attribute) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            const auto at = static_cast<std::size_t>(index(row, column) + static_cast<int>(k)) * 2;
            cells[at] = static_cast<std::uint8_t>(text[k]);
            cells[at + 1] = attribute;
        }
    }
};

// The bytes of a first update of a blank screen: everything is sent.
std::string firstPaint() {
    // The first paint resets the style and clears, reaches row 1 by home and selects the colours
    // of 0x07 once; each later row starts with a move to its column 1, then 80 blanks.
    std::string out = "<0><C>";
    for (int row = 1; row <= 25; ++row) {
        out += row == 1 ? "<H><f7><b0>" : "<" + std::to_string(row) + ",1>";
        out += std::string(80, ' ');
    }
    return out;
}

}  // namespace

TEST(CellPainter, SendsOnlyTheCellsThatChanged) {
    using Change = std::function<void(Screen&)>;
    struct Case {
        const char* name;
        ColourDepth depth;
        std::vector<Change> updates;  // each followed by an update of the whole screen
        std::string last;             // the bytes of the last update
    } cases[] = {
        {"nothing changed", ColourDepth::Sixteen, {[](Screen&) {}}, ""},
        {"the same cell written again", ColourDepth::Sixteen, {[](Screen& s) { s.write(3, 10, " ", 0x07); }}, ""},
        {"one cell", ColourDepth::Sixteen, {[](Screen& s) { s.write(3, 10, "x", 0x07); }}, "<3,10>x"},
        {"a run goes on without moves", ColourDepth::Sixteen, {[](Screen& s) { s.write(3, 10, "abc", 0x07); }},
         "<3,10>abc"},
        {"unchanged cells in between are skipped", ColourDepth::Sixteen,
         {[](Screen& s) {
             // Columns 3 to 10 of row 3 are unchanged between the runs, so one move to column 11
             // stands in for them.
             s.write(3, 1, "ab", 0x07);
             s.write(3, 11, "cd", 0x07);
         }},
         "<3,1>ab<3,11>cd"},
        {"a run runs on into the next row", ColourDepth::Sixteen,
         {[](Screen& s) { s.write(3, 79, "abcd", 0x07); }}, "<3,79>ab<4,1>cd"},
        {"colours go with the first cell that needs them and stay", ColourDepth::Sixteen,
         {[](Screen& s) { s.write(5, 1, "ab", 0x17); }, [](Screen& s) { s.write(6, 1, "cd", 0x17); }}, "\r<d>cd"},
        {"the highlight moves down", ColourDepth::Sixteen,
         {[](Screen& s) {
              // After the first update the terminal is in 0x70 with the cursor after row 6's
              // "two"; row 7's "six" needs that style and goes first, reached by a carriage return
              // and down, then a move back to row 6 and new colours for 0x17.
              s.write(5, 1, "one", 0x17);
              s.write(6, 1, "two", 0x70);
          },
          [](Screen& s) {
              s.write(6, 1, "two", 0x17);
              s.write(7, 1, "six", 0x70);
          }},
         "\r<d>six<6,1><f7><b4>two"},
        {"the start of the next row", ColourDepth::Sixteen,
         {[](Screen& s) { s.write(9, 5, "x", 0x07); }, [](Screen& s) { s.write(10, 1, "y", 0x07); }}, "\r<d>y"},
        {"one style at a time, the present one first", ColourDepth::Sixteen,
         {[](Screen& s) {
              // The terminal is left in 0x70 after "b", so "c" (by a carriage return from column
              // 3) and "e" (by a move past "d") go before "d" gets its colours.
              s.write(5, 1, "a", 0x17);
              s.write(5, 2, "b", 0x70);
          },
          [](Screen& s) {
              s.write(5, 1, "c", 0x70);
              s.write(5, 2, "d", 0x17);
              s.write(5, 3, "e", 0x70);
          }},
         "\rc<5,3>e<5,2><f7><b4>d"},
        {"back to column 1 of the same row", ColourDepth::Sixteen,
         {[](Screen& s) { s.write(9, 5, "x", 0x07); }, [](Screen& s) { s.write(9, 1, "y", 0x07); }}, "\ry"},
        {"home", ColourDepth::Sixteen, {[](Screen& s) { s.write(1, 1, "z", 0x07); }}, "<H>z"},
        {"bright colours", ColourDepth::Sixteen, {[](Screen& s) { s.write(1, 1, "\xB1", 0x4F); }},
         "<H><f15><b1>\xE2\x96\x92"},
        {"blink on, then off again", ColourDepth::Sixteen,
         {[](Screen& s) {
             // Blink ends only by <0>, which also drops the colours, so <f0><b7> is sent again for
             // "C".
             s.write(1, 4, "\x04", 0xF0);
             s.write(1, 5, "C", 0x70);
         }},
         "<1,4><K><f0><b7>\xE2\x99\xA6<0><f0><b7>C"},
        {"code page 437 glyphs", ColourDepth::Sixteen,
         {[](Screen& s) { s.write(2, 1, std::string("\x10\x11\xB3\xD9\x00", 5), 0x07); }},
         "<2,1>\xE2\x96\xBA\xE2\x97\x84\xE2\x94\x82\xE2\x94\x98 "},
        {"eight colours: bright is bold", ColourDepth::Eight,
         {[](Screen& s) {
             // In eight colours 0x4F is bold white on red; white is already set by the first
             // paint, so only <B> and <b1> go, and "b" in 0x70 drops bold by <0> and selects both
             // colours.
             s.write(1, 1, "a", 0x4F);
             s.write(1, 2, "b", 0x70);
         }},
         "<H><B><b1>a<0><f0><b7>b"},
        {"no colours: the highlight is reversed", ColourDepth::None,
         {[](Screen& s) {
             // Without colours 0x17 is plain and 0x70 reversed: rows 6 and 8 share the present
             // plain style and go first, row 7 last with <R>.
             s.write(6, 1, "ab", 0x17);
             s.write(7, 1, "cd", 0x70);
             s.write(8, 1, "ef", 0x17);
         }},
         "<6,1>ab<8,1>ef<7,1><R>cd"},
    };
    // Each case has a fresh painter whose first update paints everything and is ignored; every
    // change is followed by an update over cells 0 to 2000, and only the last update's bytes are
    // compared, the earlier ones setting the cursor and style it starts from.
    for (const auto& c : cases) {
        CellPainter painter(readableControls(), c.depth);
        Screen screen;
        painter.update(screen.cells, 0, 0, 25, 80);
        std::string last;
        for (const auto& change : c.updates) {
            change(screen);
            last = painter.update(screen.cells, 0, 2000, 25, 80);
        }
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST(CellPainter, PaintsWhatTheTerminalCanShow) {
    struct Case {
        const char* name;
        bool lastCellScrolls;
        int terminalRows, terminalColumns;
        int row, column;
        std::string sent;
    } cases[] = {
        {"bottom right cell", false, 25, 80, 25, 80, "<25,80>x"},
        {"bottom right cell where writing it would scroll", true, 25, 80, 25, 80, ""},
        {"that cell in a larger window", true, 26, 80, 25, 80, "<25,80>x"},
        {"a row the window lacks", false, 24, 80, 25, 1, ""},
        {"a column the window lacks", false, 30, 79, 3, 80, ""},
    };
    // The last two update arguments are the window's size: a cell outside it is never sent, and
    // with lastCellScrolls the bottom-right cell of a 25 × 80 window is left out, while a window
    // one row taller takes it.
    for (const auto& c : cases) {
        CellPainter painter(readableControls(c.lastCellScrolls), ColourDepth::Sixteen);
        Screen screen;
        painter.update(screen.cells, 0, 0, c.terminalRows, c.terminalColumns);
        screen.write(c.row, c.column, "x", 0x07);
        EXPECT_EQ(painter.update(screen.cells, 0, 2000, c.terminalRows, c.terminalColumns), c.sent) << c.name;
    }
}

// A painter that does not know what the terminal shows sends the whole first paint whatever its
// second and third arguments (0 and 0, then 5 and 6); a notice clears the screen, so the update
// after it is a whole paint again.
TEST(CellPainter, RepaintsEverythingWhenTheTerminalIsNotKnown) {
    CellPainter painter(readableControls(), ColourDepth::Sixteen);
    Screen screen;
    EXPECT_EQ(painter.update(screen.cells, 0, 0, 25, 80), firstPaint()) << "first update";
    EXPECT_EQ(painter.update(screen.cells, 0, 2000, 25, 80), "") << "second update";
    painter.forget();
    EXPECT_EQ(painter.update(screen.cells, 5, 6, 25, 80), firstPaint()) << "after forget";
    // Centred in 10 rows of 20 columns, the one 9-character line lands at row 5, column 6.
    EXPECT_EQ(painter.notice(platform::centredNotice("Too small", 10, 20)), "<0><h><C><5,6>Too small");
    EXPECT_EQ(painter.update(screen.cells, 0, 0, 25, 80), firstPaint()) << "after the notice";
}

TEST(CellPainter, NoticeLinesFitTheWindow) {
    // The no-break spaces tie "80 x 24" into one word that moves to a new line whole; in the lines
    // they come out as plain spaces.
    const std::string_view text = "Make it 80\xA0" "x\xA0" "24 or press Esc";
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::string> lines;
    } cases[] = {
        {"wide enough for all", 40, 3, {"Make it 80 x 24 or press Esc"}},
        {"broken at spaces", 16, 3, {"Make it 80 x 24", "or press Esc"}},
        {"the joined words move together", 12, 4, {"Make it", "80 x 24 or", "press Esc"}},
        {"a space at the very width", 15, 3, {"Make it 80 x 24", "or press Esc"}},
        {"too few rows keep the first lines", 12, 2, {"Make it", "80 x 24 or"}},
        {"a word wider than the window is cut", 5, 9, {"Make", "it", "80 x", "24 or", "press", "Esc"}},
        {"no room at all", 0, 5, {}},
    };
    // With 12 columns "Make it 80" would fit, but the tied 7-character word after "Make it" needs
    // 15, so it starts the next line; with 5 columns it is cut to "80 x" and "24".
    for (const Case& c : cases) EXPECT_EQ(platform::fittedLines(text, c.width, c.height), c.lines) << c.name;
}

TEST(CellPainter, NoticeIsCentredLineByLine) {
    CellPainter painter(readableControls(), ColourDepth::Sixteen);
    // Two lines in 6 rows start at row 3; each is centred on its own length in 8 columns, so "one
    // two" starts at column 1 and "three" at column 2.
    EXPECT_EQ(painter.notice(platform::centredNotice("one two three", 6, 8)), "<0><h><C><3,1>one two<4,2>three");
}

// Glyphs of the alternate character set go between its enter and exit
// sequences, each sent only where the set changes.
TEST(CellPainter, AlternateCharacterSetOnlyWhereNeeded) {
    TerminalControls controls = readableControls();
    controls.enableAlternate = "<E>";
    controls.enterAlternate = "<(>";
    controls.exitAlternate = "<)>";
    auto ascii = [](char32_t) { return std::string(); };
    CellPainter painter(controls, ColourDepth::Sixteen,
                        platform::localGlyphs(ascii, "aaxxqq"));
    Screen screen;
    const std::string first = painter.update(screen.cells, 0, 0, 25, 80);
    // The first paint enables the alternate set between the reset and the clear.
    EXPECT_EQ(first.substr(0, 9), "<0><E><C>");
    screen.write(1, 1, "\xB1\xB1x\xB3\xC4 ", 0x07);
    // Both 0xB1 cells and the 0xB3, 0xC4 pair come from the alternate set, while the plain "x"
    // between needs an exit; the trailing blank is unchanged and not sent, so the set is left
    // entered.
    EXPECT_EQ(painter.update(screen.cells, 0, 2000, 25, 80), "<H><(>aa<)>x<(>xq");
    // The notice leaves the set right after the reset, as the last update left it entered.
    EXPECT_EQ(painter.notice(platform::centredNotice("Small", 3, 10)), "<0><)><h><C><2,3>Small");
}

// Shown or hidden, the cursor goes back to its cell after every update: a
// terminal that cannot hide it shows it there, and screen readers read there.
TEST(CellPainter, CursorRestsOnItsCell) {
    CellPainter painter(readableControls(), ColourDepth::Sixteen);
    Screen screen;
    painter.update(screen.cells, 0, 0, 25, 80);
    // The paint left the cursor at the bottom, so it is shown and homed; asking again sends
    // nothing.
    EXPECT_EQ(painter.cursor(true), "<s><H>");
    EXPECT_EQ(painter.cursor(true), "");
    screen.write(4, 4, "x", 0x07);
    painter.update(screen.cells, 0, 2000, 25, 80);
    // The update moved the cursor to row 4, so it is homed again; already shown, no <s>.
    EXPECT_EQ(painter.cursor(true), "<H>");
    // Hiding sends only <h>: the cursor already sits on its cell.
    EXPECT_EQ(painter.cursor(false), "<h>");
    screen.write(4, 5, "y", 0x07);
    painter.update(screen.cells, 0, 2000, 25, 80);
    // Already hidden, so only a move; the same place again sends nothing.
    EXPECT_EQ(painter.cursor(false, 5, 0), "<6,1>") << "hidden, on the start of row 6";
    EXPECT_EQ(painter.cursor(false, 5, 0), "");
    EXPECT_EQ(painter.cursor(false, 5, 40), "<6,41>");
}

TEST(CellPainter, ColoursGoInOneSelectionWhereTheTerminalTakesIt) {
    struct Case {
        const char* name;
        std::function<std::string(int)> foreground, background;
        std::string expected;
    } cases[] = {
        {"ANSI selections joined", [](int c) { return "\x1b[3" + std::to_string(c) + "m"; },
         [](int c) { return "\x1b[4" + std::to_string(c) + "m"; }, "\x1b[32;44m"},
        {"others as they are", [](int c) { return "\x1b[3" + std::to_string(c) + "m"; },
         [](int c) { return "<b" + std::to_string(c) + ">"; }, "\x1b[32m<b4>"},
    };
    for (const auto& c : cases) {
        TerminalControls controls = readableControls();
        controls.foreground = c.foreground;
        controls.background = c.background;
        CellPainter painter(controls, ColourDepth::Sixteen);
        Screen screen;
        painter.update(screen.cells, 0, 0, 25, 80);
        // 0x12 is green on blue, terminal 2 on 4; when both selections are of the ESC [ … m form
        // they are joined with ';', otherwise each is sent as given.
        screen.write(3, 3, "x", 0x12);
        EXPECT_EQ(painter.update(screen.cells, 0, 2000, 25, 80), "<3,3>" + c.expected + "x") << c.name;
    }
}
