/*
 * Checks the code page 437 conversions. Each byte from 0x80 to 0xFF has a glyph that converts back
 * to that byte. utf8ToCp437 converts valid text, and on failure it reports false while keeping
 * what it converted before the bad character. decodeUtf8 reads exactly one character and returns
 * its byte length: 0 for empty or malformed input, and U+FFFD for overlong, surrogate or
 * out-of-range sequences.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"

using namespace platform;

TEST(Cp437, EveryUpperHalfGlyphMapsBackToItsCode) {
    // Only the upper half is walked; the byte is printed on failure so the bad code can be found.
    for (int code = 0x80; code <= 0xFF; ++code)
        EXPECT_EQ(cp437FromUnicode(cp437Glyph(static_cast<std::uint8_t>(code))), code) << code;
}

TEST(Cp437, Utf8Conversions) {
    // The expected output is checked even when conversion fails: "a\xFF" fails yet must leave "a"
    // in out.
    struct Case {
        const char* name;
        std::string utf8;
        bool ok;
        std::string cp437;
    } cases[] = {
        {"ascii", "README.TXT", true, "README.TXT"},
        {"accent", "caf\xC3\xA9", true, "caf\x82"},
        {"shades", "\xE2\x96\x91\xE2\x96\x92", true, "\xB0\xB1"},
        {"not in code page", "\xE2\x82\xAC", false, ""},                // euro sign
        {"invalid byte", "a\xFF", false, "a"},
        {"truncated sequence", "a\xC3", false, "a"},
        {"overlong slash", "\xC0\xAF", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(utf8ToCp437(c.utf8, out), c.ok) << c.name;
        EXPECT_EQ(out, c.cp437) << c.name;
    }
    // The reverse direction: each CP437 byte becomes one multi-byte UTF-8 sequence.
    EXPECT_EQ(cp437ToUtf8("\x10\x11\xB0"), "\xE2\x96\xBA\xE2\x97\x84\xE2\x96\x91");
}

TEST(Cp437, DecodeUtf8TakesOneCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
        char32_t codePoint;  // when length is not 0
    } cases[] = {
        {"ascii", "ab", 1, U'a'},
        {"two bytes", "\xC3\xA9x", 2, U'\u00E9'},
        {"three bytes", "\xE2\x96\x91", 3, U'\u2591'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"empty", "", 0, 0},
        {"continuation byte first", "\x80" "a", 0, 0},
        {"invalid lead", "\xFF" "a", 0, 0},
        {"truncated", "\xE2\x96", 0, 0},
        {"missing continuation", "\xC3" "a", 0, 0},
        {"overlong slash", "\xC0\xAF", 2, U'\uFFFD'},
        {"surrogate", "\xED\xA0\x80", 3, U'\uFFFD'},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4, U'\uFFFD'},
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(decodeUtf8(c.text, codePoint), c.length) << c.name;
        // A length of 0 means no character was taken, so the code point is left unchecked.
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint) << c.name;
        }
    }
}
