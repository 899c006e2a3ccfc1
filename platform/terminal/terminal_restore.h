#pragma once

#include <termios.h>

#include <string>

namespace platform {

// Gives the terminal back however the program ends. Armed with the terminal
// modes to put back and the sequences that reset the display and leave the
// alternate screen, it catches the signals that end a program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT and the fatal ones), restores the terminal from
// the handler and lets the signal end the program as it would have.
// `normalEnd` runs at exit() for an orderly close.
void armTerminalRestore(int fd, const termios& modes, const std::string& sequences, void (*normalEnd)());

// Once the terminal has been given back in an orderly way.
void disarmTerminalRestore();

}  // namespace platform
