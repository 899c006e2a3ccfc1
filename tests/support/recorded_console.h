#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

// A console that keeps what is written, line ends as CR LF, for comparing
// whole outputs byte for byte.
class RecordedConsole : public platform::Console {
public:
    void write(std::string_view text) override { output.append(text); }
    void endLine() override { output += "\r\n"; }

    std::string output;
};
