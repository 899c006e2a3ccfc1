#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the terminal is sent for each code page 437 character: its UTF-8
// form; or, where the terminal's character set is another, that set's own
// character, else a line, block or shade of the terminal's alternate
// character set, else a plain ASCII stand-in. A byte the terminal would
// take for a control (C0, DEL, C1) is never among them.

namespace platform {

struct Glyph {
    std::string bytes;
    bool alternate = false;  // a character of the alternate character set
};

using GlyphTable = std::array<Glyph, 256>;

// Every character as its Unicode glyph in UTF-8.
GlyphTable utf8Glyphs();

// The bytes of a character in the terminal's character set, empty when the
// set lacks it or shows it wider than one cell.
using CharacterEncoder = std::function<std::string(char32_t)>;

// For a terminal whose character set is not UTF-8: `encode` gives that set's
// bytes, and `alternatePairs` is the terminal's map of the alternate set
// (terminfo's acsc: pairs of the VT100 line-drawing character and what this
// terminal sends for it; empty when it has none).
GlyphTable localGlyphs(const CharacterEncoder& encode, std::string_view alternatePairs);

// For a terminal taken to know ASCII alone (the C or POSIX locale, or none):
// no byte above 127 at all, the alternate set's lines, blocks and shades
// where its map draws them with ASCII letters, else ASCII stand-ins.
GlyphTable asciiGlyphs(std::string_view alternatePairs);

}  // namespace platform
