#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph that code page 437 shows for a byte, the control range included
// (1 is the smiling face, 16 the right-pointing triangle), as a Unicode code point.
char32_t cp437Glyph(std::uint8_t code);

// The code page 437 byte for a printable Unicode character (32 to 126 and the
// upper half of the code page), or -1 when the code page lacks it. The
// control-range glyphs do not map back: a name never holds a control byte.
int cp437FromUnicode(char32_t codePoint);

// Text in code page 437 as UTF-8, every byte by its glyph.
std::string cp437ToUtf8(std::string_view text);

// UTF-8 text as code page 437. Fails (false) on bytes that are not valid UTF-8
// and on characters that code page 437 lacks; `out` then holds what was converted.
bool utf8ToCp437(std::string_view text, std::string& out);

// UTF-8 text as code page 437 for showing it: a character the code page
// lacks, and each byte that is not UTF-8, become '?'.
std::string utf8ToCp437Shown(std::string_view text);

// The character at the front of UTF-8 text: gives the number of bytes it
// takes, or 0 when they are not UTF-8 (a bad or missing byte in the
// sequence). A sequence of sound form that is no character (an overlong
// form, a surrogate, beyond U+10FFFF) gives U+FFFD, the replacement
// character, for its whole length.
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint);

// Appends one code point to a UTF-8 string.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
