#include "platform/windows/console/console_signals.h"

#include <atomic>

namespace platform::console {
namespace {

constexpr Key CtrlC{3, 46};
constexpr Key CtrlBreak{0, scan::Break};

// Shared with the handler, which the console runs on a thread of its own.
HANDLE theCallerBuffer = nullptr;
HANDLE theInput = nullptr;
DWORD theCallerInputMode = 0;
std::atomic<bool> armed{false};
std::atomic<unsigned> ctrlCPresses{0};
std::atomic<unsigned> breakPresses{0};

// A focus record: a read blocked on the input returns with it, and it makes no key.
void wakeReader() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    DWORD written = 0;
    WriteConsoleInputW(theInput, &record, 1, &written);
}

BOOL WINAPI onControlEvent(DWORD event) {
    if (!armed.load()) return FALSE;
    if (event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT) {
        (event == CTRL_C_EVENT ? ctrlCPresses : breakPresses).fetch_add(1);
        wakeReader();
        return TRUE;
    }
    SetConsoleMode(theInput, theCallerInputMode);
    SetConsoleActiveScreenBuffer(theCallerBuffer);
    return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

bool armConsoleSignals(HANDLE callerBuffer, HANDLE input, DWORD callerInputMode) {
    theCallerBuffer = callerBuffer;
    theInput = input;
    theCallerInputMode = callerInputMode;
    ctrlCPresses.store(0);
    breakPresses.store(0);
    armed.store(true);
    if (SetConsoleCtrlHandler(onControlEvent, TRUE)) return true;
    armed.store(false);
    return false;
}

void disarmConsoleSignals() {
    armed.store(false);
    SetConsoleCtrlHandler(onControlEvent, FALSE);
}

void takeSignalKeys(std::deque<Key>& keys) {
    for (unsigned n = ctrlCPresses.exchange(0); n > 0; --n) keys.push_back(CtrlC);
    for (unsigned n = breakPresses.exchange(0); n > 0; --n) keys.push_back(CtrlBreak);
}

}  // namespace platform::console
