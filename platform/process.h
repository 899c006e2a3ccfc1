#pragma once

#include <string>

namespace platform {

// The command tail as DOS would hand it over: the arguments after the
// program name joined by single blanks, in code page 437.
std::string commandTail(int argc, char** argv);

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed, so that no
// file the program opens later can take the place of its console. Called
// first thing, before anything else is opened.
void ensureStandardDescriptors();

// A console that goes away (a closed pipe, a hung-up terminal) no longer ends
// the program: its lines are dropped and the work goes on. Interrupts and
// termination requests keep their meaning.
void outliveConsole();

}  // namespace platform
