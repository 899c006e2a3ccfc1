#pragma once

#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/key_decoding.h"

namespace platform {

// Keys read from the terminal through curses, as a PC keyboard gives them.
// It answers window size changes itself: a resize is never a key.
class CursesKeyboard final : public Keyboard {
public:
    explicit CursesKeyboard(CursesScreen& screen) : screen_(screen) {}
    Key readKey() override;

private:
    // Waits for input, then takes all that came with it.
    void readInputs();
    // One input without waiting; false when there is none.
    bool takeInput(bool wait);

    CursesScreen& screen_;
    std::vector<TerminalInput> pending_;  // read, not yet decoded
    Utf8Assembler characters_;            // bytes of a character still coming
    bool gone_ = false;  // the terminal has gone away
};

}  // namespace platform
