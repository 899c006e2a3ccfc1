#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The command tail as DOS would hand it over: the arguments after the
// program name joined by single blanks, in code page 437.
std::string commandTail(int argc, char** argv);

// The arguments after the program name in UTF-8: as they come on Linux; on
// Windows from the wide command line, so that no name is lost to the code page.
std::vector<std::string> commandArguments(int argc, char** argv);

// UTF-8 text on standard output (or standard error), best effort: on a
// Windows console as its characters; elsewhere its bytes, unchanged.
void writeText(std::string_view utf8, bool toError = false);

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed, so that no
// file the program opens later can take the place of its console. Called
// first thing, before anything else is opened.
void ensureStandardDescriptors();

// A console that goes away (a closed pipe, a hung-up terminal) no longer ends
// the program: its lines are dropped and the work goes on. Interrupts and
// termination requests keep their meaning.
void outliveConsole();

// This process as a user would look for it on the machine: its number, its
// user, the machine's name and the local time now ("process 4711 of ann on
// mailhost, since 2024-05-01 10:00:00"), in UTF-8.
std::string processIdentity();

// Runs a step that may wait long on a disk (listing a directory on a slow or
// hung file system) so that a signal that ends the program is still acted
// on at once, the terminal given back, rather than after the host call that
// waits: on Linux the step runs on a thread of its own with every signal
// held off while this one waits for it, ready to take them. The step's
// exception comes back to the caller.
void runLongStep(const std::function<void()>& step);

}  // namespace platform
