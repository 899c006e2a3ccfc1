#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/glyph_table.h"

using platform::GlyphTable;

namespace {

// ISO-8859-1: the first 256 code points, one byte each.
std::string latin1(char32_t c) { return c < 0x100 ? std::string(1, static_cast<char>(c)) : std::string(); }

// xterm's map: no arrows, triangles or solid block.
constexpr std::string_view XtermPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

}  // namespace

// Each code page 437 character in a character set that is not UTF-8: the
// set's own character where it has one, else the alternate set's line, block
// or shade, else an ASCII stand-in; never a control byte.
TEST(GlyphTable, LocalCharacterSetThenAlternateSetThenAscii) {
    struct Case {
        const char* name;
        std::uint8_t code;
        std::string bytes;
        bool alternate;
    } cases[] = {
        {"ASCII", 'A', "A", false},
        {"accented letter of the set", 0x82, "\xE9", false},
        {"pound sign of the set", 0x9C, "\xA3", false},
        {"degree sign of the set, not the alternate one", 0xF8, "\xB0", false},
        {"no-break space of the set", 0xFF, "\xA0", false},
        {"medium shade", 0xB1, "a", true},
        {"light shade", 0xB0, "a", true},
        {"vertical line", 0xB3, "x", true},
        {"double vertical line drawn single", 0xBA, "x", true},
        {"up-and-left corner", 0xD9, "j", true},
        {"diamond", 0x04, "`", true},
        {"triangle the map lacks", 0x10, ">", false},
        {"left triangle the map lacks", 0x11, "<", false},
        {"solid block the map lacks", 0xDB, "#", false},
        {"smiling face", 0x01, "?", false},
        {"alpha", 0xE0, "?", false},
        {"blank", 0x00, " ", false},
    };
    const GlyphTable table = platform::localGlyphs(latin1, XtermPairs);
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.code].bytes, c.bytes) << c.name;
        EXPECT_EQ(table[c.code].alternate, c.alternate) << c.name;
    }
}

TEST(GlyphTable, NeverAControlByte) {
    // A set that would answer with controls: C1 bytes, an escape sequence,
    // DEL. None of them is used.
    auto hostile = [](char32_t c) -> std::string {
        if (c == 0x2502) return "\x9B";      // CSI in 8 bits
        if (c == 0x00E9) return "\x1B(Be";   // a shift sequence
        if (c == 0x2591) return "\x7F";
        return latin1(c);
    };
    const GlyphTable none = platform::localGlyphs(hostile, "");
    EXPECT_EQ(none[0xB3].bytes, "|");
    EXPECT_EQ(none[0x82].bytes, "?");
    EXPECT_EQ(none[0xB0].bytes, ":");
    EXPECT_EQ(none[0xB1].bytes, "%");
    // An alternate map that names a control for a line is not taken either.
    const GlyphTable odd = platform::localGlyphs(hostile, "x\x1Bqq");
    EXPECT_EQ(odd[0xB3].bytes, "|");
    EXPECT_EQ(odd[0xC4].bytes, "q");
    EXPECT_TRUE(odd[0xC4].alternate);
    for (const GlyphTable* table : {&none, &odd})
        for (int code = 0; code < 256; ++code)
            for (unsigned char byte : (*table)[code].bytes)
                EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !(byte >= 0x80 && byte <= 0x9F)) << "code " << code;
}

// The C or POSIX locale, or none: ASCII alone, lines and shades from the
// alternate set where its map names them in ASCII.
TEST(GlyphTable, AsciiAloneForTheCLocale) {
    // A map that would draw the horizontal line with a byte above 127.
    const GlyphTable table = platform::asciiGlyphs("aaxxq\xC4jj");
    struct Case {
        const char* name;
        std::uint8_t code;
        std::string bytes;
        bool alternate;
    } cases[] = {
        {"ASCII", 'A', "A", false},
        {"medium shade", 0xB1, "a", true},
        {"vertical line", 0xB3, "x", true},
        {"up-and-left corner", 0xD9, "j", true},
        {"horizontal line the map gives above 127", 0xC4, "-", false},
        {"accented letter", 0x82, "?", false},
        {"left triangle", 0x11, "<", false},
        {"no-break space", 0xFF, " ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table[c.code].bytes, c.bytes) << c.name;
        EXPECT_EQ(table[c.code].alternate, c.alternate) << c.name;
    }
    for (int code = 0; code < 256; ++code)
        for (unsigned char byte : table[code].bytes) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "code " << code;
}

TEST(GlyphTable, Utf8IsEveryGlyph) {
    const GlyphTable table = platform::utf8Glyphs();
    EXPECT_EQ(table[0xB1].bytes, "\xE2\x96\x92");
    EXPECT_EQ(table[0x82].bytes, "\xC3\xA9");
    EXPECT_EQ(table['A'].bytes, "A");
    for (const auto& glyph : table) EXPECT_FALSE(glyph.alternate);
}
