#pragma once

#include <windows.h>

#include <deque>

#include "platform/keyboard.h"
#include "platform/windows/console/console_screen.h"

namespace platform::console {

// Keys read from the console's input as a PC keyboard gives them. While it
// lives the input gives raw key events: no line editing, no echo, Ctrl+C a
// key, no mouse selection. It answers size changes itself: a resize is
// never a key. Ctrl+Break comes through the console's control events, which
// it handles while it lives.
class ConsoleKeyboard final : public Keyboard {
public:
    ConsoleKeyboard(HANDLE input, DWORD callerMode, ConsoleScreen& screen);
    ~ConsoleKeyboard() override;  // the handler goes and the input mode is put back
    Key readKey() override;

private:
    // Waits for input, then takes what there is and the keys that came as
    // control events.
    void readEvents();

    HANDLE input_;
    DWORD callerMode_;
    ConsoleScreen& screen_;
    std::deque<Key> pending_;  // read, not yet given
    bool gone_ = false;        // the input cannot be read any more
};

}  // namespace platform::console
