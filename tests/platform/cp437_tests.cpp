#include <gtest/gtest.h>

#include "platform/cp437.h"

using namespace platform;

TEST(Cp437, EveryUpperHalfGlyphMapsBackToItsCode) {
    for (int code = 0x80; code <= 0xFF; ++code)
        EXPECT_EQ(cp437FromUnicode(cp437Glyph(static_cast<std::uint8_t>(code))), code) << code;
}

TEST(Cp437, Utf8Conversions) {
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
    EXPECT_EQ(cp437ToUtf8("\x10\x11\xB0"), "\xE2\x96\xBA\xE2\x97\x84\xE2\x96\x91");
}
