#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Lines of text on standard output, each ended by CR LF as under DOS.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;  // code page 437 bytes
    virtual void endLine() = 0;                     // characters 13 and 10, the only line end
};

// Standard output, best effort: a console that is gone drops the lines. On a
// terminal every code page 437 byte outside printable ASCII is shown as its
// glyph in UTF-8 (ESC as an arrow, BEL as a bullet, CR and LF as a note and a
// ring), so no text can act as a terminal control or break a line; only
// endLine ends one. Redirected, the bytes go out unchanged.
std::unique_ptr<Console> makeStandardOutput();

// Lines held back and written to standard output when the console ends: for
// a program whose own screen shows meanwhile, where they would vanish with it.
std::unique_ptr<Console> makeHeldOutput();

}  // namespace platform
