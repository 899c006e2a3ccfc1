#pragma once

#include <string>
#include <string_view>

// What the command line asks of the program. A one-way conversion must not
// start on a mistyped option, so anything unknown is refused.

namespace converter {

enum class Request { Convert, Check, Resume, Help, Version, Refused };

struct CommandLine {
    Request request = Request::Convert;
    std::string refused;  // the argument that was not understood
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The --help text, lines ended by '\n'.
std::string_view helpText();

}  // namespace converter
