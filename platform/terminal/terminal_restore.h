#pragma once

#include <termios.h>

#include <string>

namespace platform {

// Gives the terminal back however the program ends. Armed with the terminal
// modes to put back and the sequences that reset the display and leave the
// alternate screen, it catches every signal whose default ends the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, the fatal ones and
// the rest), restores the terminal from the handler and lets the signal end
// the program as it would have; an orderly end is the terminal object's to
// make. A signal the caller had set to be ignored stays ignored.
void armTerminalRestore(int fd, const termios& modes, const std::string& sequences);

// Job control, once the program has set the terminal up: a stop (SIGTSTP,
// SIGTTIN, SIGTTOU) gives the terminal back first, and a continue (SIGCONT)
// in the foreground puts back `programModes`, sends `takeSequences` and asks
// for a repaint.
void armStopAndContinue(const termios& programModes, const std::string& takeSequences);

// Whether the program was continued since the last call: everything the
// terminal showed must then be drawn again.
bool takeContinued();

// How often the program has been continued, in the foreground or not: a
// wait for a key that a stop and a continue broke off is no end of input.
int continueCount();

// Before a wait for a key: a program continued in the background stops
// until it is brought to the foreground, which gives it the terminal again.
void stopWhileInBackground();

// Once the terminal has been given back in an orderly way.
void disarmTerminalRestore();

// On a terminal without an alternate screen, what the end puts back in the
// caller's sight: the console's saved screen where one was saved
// (`consoleMemory`, an open /dev/vcsa descriptor, and the bytes read from
// it)...
void setConsoleScreen(int consoleMemory, std::string consoleBytes);

// ...else these sequences: a clear screen, the cursor on the bottom row.
void setEndSequences(const std::string& endSequences);

// Puts the caller's screen back as set above, after the terminal was given
// back; nothing on a terminal with an alternate screen. Safe in a signal
// handler.
void restoreCallerScreen();

}  // namespace platform
