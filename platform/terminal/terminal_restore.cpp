#include "platform/terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Everything the handler needs is set before it is armed and read with
// async-signal-safe calls only.
int restoreFd = -1;
termios restoreModes{};
char restoreBytes[512];
std::size_t restoreLength = 0;
volatile sig_atomic_t armed = 0;
void (*orderlyEnd)() = nullptr;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,
                                 SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};

void restoreFromSignal(int signal) {
    if (armed) {
        armed = 0;
        std::size_t written = 0;
        while (written < restoreLength) {
            ssize_t n = write(restoreFd, restoreBytes + written, restoreLength - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        tcsetattr(restoreFd, TCSADRAIN, &restoreModes);
    }
    // The signal, now unblocked with its default action, ends the program
    // as it would have without us.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void restoreAtExit() {
    if (armed && orderlyEnd) orderlyEnd();
}

}  // namespace

void armTerminalRestore(int fd, const termios& modes, const std::string& sequences, void (*normalEnd)()) {
    restoreFd = fd;
    restoreModes = modes;
    restoreLength = std::min(sequences.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, sequences.data(), restoreLength);
    orderlyEnd = normalEnd;
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit(restoreAtExit) == 0;
    armed = 1;

    for (int signal : EndingSignals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) continue;  // a signal the caller chose to ignore stays ignored
        struct sigaction action {};
        action.sa_handler = restoreFromSignal;
        // A second ending signal waits until the first has restored.
        sigemptyset(&action.sa_mask);
        for (int other : EndingSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

void disarmTerminalRestore() { armed = 0; }

}  // namespace platform
