// The console screen in a real console (Windows, or Wine's): what reaches
// the screen buffers is read back from the console itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/console/console_screen.h"
#include "tests/console/console_access.h"

using platform::CursorShape;
using platform::console::ConsoleScreen;

namespace {

constexpr WORD WhiteOnRed = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_RED;
constexpr WORD GreyOnBlue = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | BACKGROUND_BLUE;

std::unique_ptr<ConsoleScreen> openScreen(HANDLE caller) {
    std::string error;
    auto screen = ConsoleScreen::open(caller, error);
    EXPECT_TRUE(screen) << error;
    return screen;
}

}  // namespace

TEST(ConsoleScreen, DrawsInABufferOfItsOwnAndGivesTheCallersBack) {
    ConsoleHandle caller = openConsoleOutput();
    ASSERT_TRUE(caller.valid());
    writeText(caller.get(), 2, 0, u"the caller's line");
    const std::u16string callerRow = rowText(caller.get(), 2);
    ASSERT_EQ(callerRow.substr(0, 17), u"the caller's line");

    auto screen = openScreen(caller.get());
    ASSERT_TRUE(screen);
    screen->clear();
    screen->writeCells(1, 1, "\xB0\xB1 C:\\MAIL \x10\x11", 0x4F);
    screen->writeCells(2, 80, "ab", 0x17);  // runs on into row 3
    ConsoleHandle active = openConsoleOutput();
    // Held back until the program presents or waits for a key.
    EXPECT_EQ(rowText(active.get(), 0), std::u16string(80, u' '));
    screen->present();

    const std::u16string title = rowText(active.get(), 0);
    EXPECT_EQ(title.substr(0, 13), u"\u2591\u2592 C:\\MAIL \u25BA\u25C4");
    EXPECT_EQ(rowAttributes(active.get(), 0)[0], WhiteOnRed);
    EXPECT_EQ(rowText(active.get(), 1)[79], u'a');
    EXPECT_EQ(rowAttributes(active.get(), 1)[79], GreyOnBlue);
    EXPECT_EQ(rowText(active.get(), 2)[0], u'b');
    // Nothing of it in the caller's buffer.
    EXPECT_EQ(rowText(caller.get(), 2), callerRow);
    EXPECT_EQ(rowText(caller.get(), 0).find(u"C:\\MAIL"), std::u16string::npos);

    screen.reset();
    ConsoleHandle after = openConsoleOutput();
    EXPECT_EQ(rowText(after.get(), 2), callerRow);
}

TEST(ConsoleScreen, SmallerWindowShowsTheFocusThenTheNoticeThenTheCellsAgain) {
    ConsoleHandle caller = openConsoleOutput();
    auto screen = openScreen(caller.get());
    ASSERT_TRUE(screen);
    screen->clear();
    screen->writeCells(1, 1, "TITLE", 0x70);
    screen->writeCells(24, 41, "ENTRY", 0x70);
    screen->keepInView(24, 41, 39);
    screen->present();
    ConsoleHandle active = openConsoleOutput();

    // 60 x 20: the title on top, then rows 6 to 24 from column 20, so that
    // the 39 cells from row 24, column 41 are in view.
    ASSERT_TRUE(resizeWindow(active.get(), 60, 20));
    screen->windowResized();
    EXPECT_TRUE(screen->fits());
    EXPECT_EQ(rowText(active.get(), 0).substr(0, 5), u"TITLE");
    EXPECT_EQ(rowText(active.get(), 19).substr(21, 5), u"ENTRY");

    ASSERT_TRUE(resizeWindow(active.get(), 19, 4));
    screen->windowResized();
    EXPECT_FALSE(screen->fits());
    // Fitted to the 19 x 4 window, each line centred in it.
    EXPECT_EQ(rowText(active.get(), 0).substr(0, 19), u" Please make this  ");
    EXPECT_EQ(rowText(active.get(), 2).substr(0, 19), u"20 x 5 or press Esc");
    EXPECT_EQ(rowText(active.get(), 3).substr(0, 19), u"    to give up     ");

    // Drawn meanwhile, shown once the window is large enough.
    screen->writeCells(2, 1, "LATER", 0x07);
    screen->present();
    EXPECT_EQ(rowText(active.get(), 1).substr(0, 5), u"  win");
    ASSERT_TRUE(resizeWindow(active.get(), 80, 25));
    screen->windowResized();
    EXPECT_TRUE(screen->fits());
    EXPECT_EQ(rowText(active.get(), 0).substr(0, 5), u"TITLE");
    EXPECT_EQ(rowAttributes(active.get(), 0)[0], BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE);
    EXPECT_EQ(rowText(active.get(), 1).substr(0, 5), u"LATER");
    EXPECT_EQ(rowText(active.get(), 23).substr(40, 5), u"ENTRY");
    EXPECT_EQ(rowText(active.get(), 2).find(u"Esc"), std::u16string::npos);
}

TEST(ConsoleScreen, CursorShapeHidesAndShowsTheCursorAtTheTopLeft) {
    ConsoleHandle caller = openConsoleOutput();
    auto screen = openScreen(caller.get());
    ASSERT_TRUE(screen);
    ConsoleHandle active = openConsoleOutput();
    CONSOLE_CURSOR_INFO cursor{};

    screen->setCursorShape(CursorShape{static_cast<std::uint8_t>(6 | platform::CursorHiddenBit), 7});
    screen->present();
    ASSERT_TRUE(GetConsoleCursorInfo(active.get(), &cursor));
    EXPECT_FALSE(cursor.bVisible);

    screen->setCursorShape(CursorShape{6, 7});
    screen->present();
    ASSERT_TRUE(GetConsoleCursorInfo(active.get(), &cursor));
    EXPECT_TRUE(cursor.bVisible);
    EXPECT_EQ(cursor.dwSize, 25u);  // two of eight scan lines
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(active.get(), &info));
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, 0);
}
