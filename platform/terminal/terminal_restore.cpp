#include "platform/terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Everything the handlers need is set before they are armed and read with
// async-signal-safe calls only.
int restoreFd = -1;
termios restoreModes{};
char restoreBytes[512];
std::size_t restoreLength = 0;
volatile sig_atomic_t armed = 0;

termios programModes{};
char takeBytes[256];
std::size_t takeLength = 0;
volatile sig_atomic_t continued = 0;
// The terminal was given back for a stop and not taken again yet.
volatile sig_atomic_t givenBack = 0;
volatile sig_atomic_t continues = 0;  // how often the program was continued

// The signals that stop the program: the stop key's, and a read or a change
// of modes tried from the background.
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

int consoleFd = -1;
std::string consoleSaved;  // set before arming; never changed while armed
char endBytes[128];
std::size_t endLength = 0;

// Signals whose default action ends the program, besides the real-time ones.
constexpr int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGSYS,  SIGTRAP, SIGXCPU, SIGXFSZ,   SIGUSR1, SIGUSR2, SIGPIPE,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSTKFLT};

template <class F>
void forEachEndingSignal(F each) {
    for (int signal : EndingSignals) each(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

void writeAll(const char* bytes, std::size_t length) {
    std::size_t written = 0;
    while (written < length) {
        ssize_t n = write(restoreFd, bytes + written, length - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

bool restoreConsoleScreen() {
    if (consoleFd < 0 || consoleSaved.empty()) return false;
    // What was sent must have reached the console before its memory is
    // written, or the console would draw it over the saved screen.
    tcdrain(restoreFd);
    std::size_t written = 0;
    while (written < consoleSaved.size()) {
        ssize_t n = pwrite(consoleFd, consoleSaved.data() + written, consoleSaved.size() - written,
                           static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    return written == consoleSaved.size();
}

void giveBack() {
    writeAll(restoreBytes, restoreLength);
    tcsetattr(restoreFd, TCSADRAIN, &restoreModes);
    restoreCallerScreen();
}

void restoreFromSignal(int signal) {
    if (armed) {
        armed = 0;
        giveBack();
    }
    // The signal, now unblocked with its default action, ends the program
    // as it would have without us.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void stopFromSignal(int signal) {
    const int savedErrno = errno;
    // Given back once: a second stop (a read tried from the background after
    // bg) must not touch a terminal that another job may be using.
    if (armed && !givenBack) {
        giveBack();
        givenBack = 1;
    }
    // Stop as the default action would; the program goes on from here once
    // continued, and SIGCONT's handler has taken the terminal again by then.
    struct sigaction stop {}, ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal, &stop, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    sigaction(signal, &ours, nullptr);
    errno = savedErrno;
}

// A terminal that is not the controlling one (a program started with
// setsid) has no foreground to leave: the program counts as in it.
bool inForeground() {
    const pid_t foreground = tcgetpgrp(restoreFd);
    return foreground <= 0 || foreground == getpgrp();
}

void takeFromSignal(int) {
    const int savedErrno = errno;
    continues = continues + 1;
    // Continued in the background (bg), the terminal stays the shell's: the
    // next read stops the program again, and fg takes it then.
    if (armed && inForeground()) {
        givenBack = 0;
        tcsetattr(restoreFd, TCSADRAIN, &programModes);
        writeAll(takeBytes, takeLength);
        continued = 1;
        // The library hides an interrupted read from its caller unless its
        // own window-size handler ran: this one wakes the keyboard for the
        // repaint, and has the size read again in case it changed meanwhile.
        raise(SIGWINCH);
    }
    errno = savedErrno;
}

bool ignored(int signal) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    return previous.sa_handler == SIG_IGN;
}

}  // namespace

void armTerminalRestore(int fd, const termios& modes, const std::string& sequences) {
    restoreFd = fd;
    restoreModes = modes;
    restoreLength = std::min(sequences.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, sequences.data(), restoreLength);
    armed = 1;

    struct sigaction action {};
    action.sa_handler = restoreFromSignal;
    // A second ending signal waits until the first has restored.
    sigemptyset(&action.sa_mask);
    forEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
    forEachEndingSignal([&](int signal) {
        if (!ignored(signal)) sigaction(signal, &action, nullptr);
    });
}

void armStopAndContinue(const termios& modes, const std::string& takeSequences) {
    programModes = modes;
    takeLength = std::min(takeSequences.size(), sizeof takeBytes);
    std::memcpy(takeBytes, takeSequences.data(), takeLength);

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    forEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
    // Held off while a handler runs: its own writes and mode changes on the
    // terminal, from the background, would otherwise stop it halfway.
    for (int signal : StopSignals) sigaddset(&action.sa_mask, signal);
    sigaddset(&action.sa_mask, SIGCONT);
    // No SA_RESTART: a read waiting for a key returns, so the repaint comes at once.
    action.sa_handler = takeFromSignal;
    sigaction(SIGCONT, &action, nullptr);
    // A shell without job control starts us with the stop signals ignored:
    // then no stop can come, and none is made possible.
    action.sa_handler = stopFromSignal;
    for (int signal : StopSignals)
        if (!ignored(signal)) sigaction(signal, &action, nullptr);
}

bool takeContinued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

int continueCount() { return continues; }

void stopWhileInBackground() {
    // As the system stops a background job that reads its terminal; the
    // library, once interrupted there, gives up on the read instead.
    // Once: in a group the system will not stop (an orphaned one), the read
    // that follows fails and ends the program as a keyboard that is gone.
    if (armed && !inForeground()) kill(0, SIGTTIN);
}

void disarmTerminalRestore() { armed = 0; }

void setConsoleScreen(int consoleMemory, std::string consoleBytes) {
    consoleFd = consoleMemory;
    consoleSaved = std::move(consoleBytes);
}

void setEndSequences(const std::string& endSequences) {
    endLength = std::min(endSequences.size(), sizeof endBytes);
    std::memcpy(endBytes, endSequences.data(), endLength);
}

void restoreCallerScreen() {
    if (!restoreConsoleScreen()) writeAll(endBytes, endLength);
}

}  // namespace platform
