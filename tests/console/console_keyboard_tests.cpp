// The console keyboard in a real console (Windows, or Wine's): input records
// are put into the console's input and read back as PC keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/screen_cells.h"
#include "platform/windows/console/console_keyboard.h"
#include "platform/windows/console/console_screen.h"
#include "tests/console/console_access.h"

using platform::Key;
using platform::console::ConsoleKeyboard;
using platform::console::ConsoleScreen;

namespace {

// Whether a row of the buffer holds the notice that asks for a larger window.
bool showsNotice(HANDLE buffer) {
    for (int row = 0; row < 25; ++row)
        if (rowText(buffer, row).find(u"20 x 5 or press Esc") != std::u16string::npos) return true;
    return false;
}

std::string show(Key key) { return "{" + std::to_string(key.character) + "," + std::to_string(key.scan) + "}"; }

class ConsoleKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(input_.valid());
        ASSERT_TRUE(GetConsoleMode(input_.get(), &callerMode_));
        FlushConsoleInputBuffer(input_.get());
        std::string error;
        screen_ = ConsoleScreen::open(caller_.get(), error);
        ASSERT_TRUE(screen_) << error;
        ASSERT_TRUE(screen_->fits());
    }
    void TearDown() override { FlushConsoleInputBuffer(input_.get()); }

    ConsoleHandle caller_ = openConsoleOutput();
    ConsoleHandle input_ = openConsoleInput();
    DWORD callerMode_ = 0;
    std::unique_ptr<ConsoleScreen> screen_;
};

}  // namespace

TEST_F(ConsoleKeyboardTest, KeyEventsInOrderAsPcKeys) {
    ConsoleKeyboard keyboard(input_.get(), callerMode_, *screen_);
    ASSERT_TRUE(putInput(input_.get(), {
                                           keyRecord(true, 'X', 0x2D, L'x'),
                                           keyRecord(false, 'X', 0x2D, L'x'),
                                           keyRecord(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),
                                           keyRecord(true, VK_DOWN, 0x50, 0, ENHANCED_KEY),
                                           keyRecord(true, 'C', 0x2E, 3, LEFT_CTRL_PRESSED),
                                           keyRecord(true, VK_RETURN, 0x1C, L'\r', 0, 2),  // held: two
                                           keyRecord(true, VK_ESCAPE, 0x01, 27),
                                       }));
    const char* expected[] = {"{120,45}", "{0,80}", "{3,46}", "{13,28}", "{13,28}", "{27,1}"};
    for (const char* key : expected) EXPECT_EQ(show(keyboard.readKey()), key);
}

TEST_F(ConsoleKeyboardTest, RawInputWhileItLivesAndTheCallersModeAfter) {
    {
        ConsoleKeyboard keyboard(input_.get(), callerMode_, *screen_);
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(input_.get(), &mode));
        // Ctrl+C must be a key and nothing echoed or edited.
        EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT), 0u);
        EXPECT_NE(mode & ENABLE_WINDOW_INPUT, 0u);
    }
    DWORD after = 0;
    ASSERT_TRUE(GetConsoleMode(input_.get(), &after));
    EXPECT_EQ(after, callerMode_);
}

TEST_F(ConsoleKeyboardTest, KeysWhileTheWindowIsTooSmallAreDropped) {
    ConsoleKeyboard keyboard(input_.get(), callerMode_, *screen_);
    ConsoleHandle active = openConsoleOutput();
    ASSERT_TRUE(resizeWindow(active.get(), 19, 4));
    // Read in one go: the size record shows the notice, and the key behind
    // it is dropped; Esc, which goes through, tells that all of it was read.
    ASSERT_TRUE(putInput(input_.get(), {resizeRecord(80, 25), keyRecord(true, 'A', 0x1E, L'a'),
                                        keyRecord(true, VK_ESCAPE, 0x01, 27)}));
    EXPECT_EQ(show(keyboard.readKey()), "{27,1}");
    EXPECT_TRUE(showsNotice(active.get()));
    // Only now that the keyboard has seen the small window does it grow again.
    ASSERT_TRUE(resizeWindow(active.get(), 80, 25));
    ASSERT_TRUE(putInput(input_.get(), {resizeRecord(80, 25), keyRecord(true, 'B', 0x30, L'b')}));
    EXPECT_EQ(show(keyboard.readKey()), "{98,48}");
    EXPECT_TRUE(screen_->fits());
}

TEST_F(ConsoleKeyboardTest, EscWhileTheWindowIsTooSmallGivesUp) {
    ConsoleKeyboard keyboard(input_.get(), callerMode_, *screen_);
    ConsoleHandle active = openConsoleOutput();
    ASSERT_TRUE(resizeWindow(active.get(), 19, 4));
    // The key before Esc is dropped behind the notice; Esc, which the notice
    // offers, goes through while the window is still too small.
    ASSERT_TRUE(putInput(input_.get(), {resizeRecord(80, 25), keyRecord(true, 'A', 0x1E, L'a'),
                                        keyRecord(true, VK_ESCAPE, 0x01, 27)}));
    const Key key = keyboard.readKey();
    EXPECT_EQ(show(key), "{27,1}");
    EXPECT_FALSE(screen_->fits());
    ASSERT_TRUE(resizeWindow(active.get(), 80, 25));
    screen_->windowResized();
}
