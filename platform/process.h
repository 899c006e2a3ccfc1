#pragma once

#include <string>

namespace platform {

// The command tail as DOS would hand it over: the arguments after the
// program name joined by single blanks, in code page 437.
std::string commandTail(int argc, char** argv);

// Ends the program with the status, after standard output is flushed.
[[noreturn]] void endProgram(int status);

}  // namespace platform
