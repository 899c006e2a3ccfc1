#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Lines of text on standard output, each ended by CR LF as under DOS.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;  // code page 437 bytes
    virtual void endLine() = 0;                     // characters 13 and 10
};

// Standard output. On a terminal the code page 437 bytes above 127 are shown
// as their glyphs in UTF-8; redirected, the bytes go out unchanged.
std::unique_ptr<Console> makeStandardOutput();

}  // namespace platform
