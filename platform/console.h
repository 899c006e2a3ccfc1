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

// One line on standard error kept up to date while a long step runs, then
// erased, the cursor back where it was: only where standard error is a
// terminal (or a Windows console); elsewhere it shows nothing, so that
// redirected output holds no trace of it. Texts are code page 437 bytes,
// shown as standard output shows them on a terminal.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void show(std::string_view text) = 0;  // in place of what it showed
    virtual void erase() = 0;                      // nothing when nothing is shown
};

std::unique_ptr<StatusLine> makeStatusLine();

// Lines held back and written to standard output when the console ends: for
// a program whose own screen shows meanwhile, where they would vanish with it.
std::unique_ptr<Console> makeHeldOutput();

}  // namespace platform
