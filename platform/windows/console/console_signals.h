#pragma once

#include <windows.h>

#include <deque>

#include "platform/keyboard.h"

// The console's control events while the program shows its screen.
// Ctrl+Break becomes a key, and so does Ctrl+C where the console sends it as
// an event although the input mode asks for it as a key (Wine's console
// does): the handler counts them and wakes the keyboard's read with an input
// record that makes no key. Every other event ends the program (the window
// closed, a log-off or shut-down): the caller's screen buffer and input mode
// are put back first, and the event then ends the program as it would have.

namespace platform::console {

// Installs the handler; false when the console refuses it.
bool armConsoleSignals(HANDLE callerBuffer, HANDLE input, DWORD callerInputMode);

// Once the console was given back in an orderly way.
void disarmConsoleSignals();

// Appends the keys that came as control events since the last call: the
// Ctrl+C presses, then the Ctrl+Break ones.
void takeSignalKeys(std::deque<Key>& keys);

}  // namespace platform::console
