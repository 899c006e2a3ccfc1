#pragma once

#include <windows.h>

// The console's control events while the program shows its screen. Ctrl+Break
// becomes a key: it sets the break event, which the keyboard waits on beside
// the input. Every other event ends the program (Ctrl+C sent by another
// program, the window closed, a log-off or shut-down): the caller's screen
// buffer and input mode are put back first, and the event then ends the
// program as it would have. Ctrl+C typed at the keyboard is a key, not an
// event: the input mode leaves it to the program.

namespace platform::console {

// Installs the handler; false when the console refuses it.
bool armConsoleSignals(HANDLE callerBuffer, HANDLE input, DWORD callerInputMode);

// Once the console was given back in an orderly way.
void disarmConsoleSignals();

// Set by each Ctrl+Break (it resets as a wait takes it); null when not armed.
HANDLE breakEvent();

}  // namespace platform::console
