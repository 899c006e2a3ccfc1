// The screen base both display back ends share: what it hands a back end
// when the program presents, and the notice in place of a window too small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cell_screen.h"

namespace {

using platform::NoticeLine;

// A back end that notes what it is handed.
class NotingScreen final : public platform::CellScreen {
public:
    NotingScreen() : CellScreen(25, 24) { windowChanged(25, 80); }

    using CellScreen::windowChanged;

    // "whole 0-25 cursor", "2-3", " cursor" (no rows): one for each time the
    // cells were shown.
    std::vector<std::string> shown;
    std::vector<NoticeLine> notice;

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
        {"off the screen", [](NotingScreen& s) { s.writeCells(26, 1, "e", 0x07); }, ""},
        {"the cursor placed", [](NotingScreen& s) { s.placeCursor(12, 40); }, " cursor"},
        {"placed where it is", [](NotingScreen& s) { s.placeCursor(12, 40); }, ""},
        {"its shape", [](NotingScreen& s) { s.setCursorShape({0x26, 7}); }, " cursor"},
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

TEST(CellScreen, ASmallWindowShowsTheNoticeAndHoldsTheCells) {
    NotingScreen screen;
    screen.shown.clear();
    screen.windowChanged(10, 38);
    EXPECT_FALSE(screen.fits());
    // Fitted to 38 columns and centred; the size asked for stays whole.
    EXPECT_EQ(screen.notice, (std::vector<NoticeLine>{{4, 3, "Please make this window at least"},
                                                      {5, 3, "80 x 24 or press Esc to give up"}}));
    screen.writeCells(1, 1, "TITLE", 0x70);
    screen.present();
    EXPECT_TRUE(screen.shown.empty()) << "drawn behind the notice";

    // One row short of 25 is still enough: the status bar alone goes unseen.
    screen.windowChanged(24, 80);
    EXPECT_TRUE(screen.fits());
    EXPECT_EQ(screen.shown, std::vector<std::string>{"whole 0-25 cursor"});
    screen.windowChanged(24, 79);
    EXPECT_FALSE(screen.fits());
}

}  // namespace
