#include "platform/windows/console/console_signals.h"

#include <atomic>

namespace platform::console {
namespace {

// Read by the handler, which the console runs on a thread of its own.
HANDLE theBreakEvent = nullptr;
HANDLE theCallerBuffer = nullptr;
HANDLE theInput = nullptr;
DWORD theCallerInputMode = 0;
std::atomic<bool> armed{false};

BOOL WINAPI onControlEvent(DWORD event) {
    if (!armed.load()) return FALSE;
    if (event == CTRL_BREAK_EVENT) {
        SetEvent(theBreakEvent);
        return TRUE;
    }
    SetConsoleMode(theInput, theCallerInputMode);
    SetConsoleActiveScreenBuffer(theCallerBuffer);
    return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

bool armConsoleSignals(HANDLE callerBuffer, HANDLE input, DWORD callerInputMode) {
    if (theBreakEvent == nullptr) theBreakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (theBreakEvent == nullptr) return false;
    theCallerBuffer = callerBuffer;
    theInput = input;
    theCallerInputMode = callerInputMode;
    ResetEvent(theBreakEvent);
    armed.store(true);
    if (SetConsoleCtrlHandler(onControlEvent, TRUE)) return true;
    armed.store(false);
    return false;
}

void disarmConsoleSignals() {
    armed.store(false);
    SetConsoleCtrlHandler(onControlEvent, FALSE);
}

HANDLE breakEvent() { return armed.load() ? theBreakEvent : nullptr; }

}  // namespace platform::console
