/*
 * Checks that consoleCellOf turns a code page 437 character and a PC text attribute into a console
 * cell, with the glyph and the colours tested separately. Each test is a table of named cases, and
 * the case name is attached to any failure so a miss points at its row.
 */
#include <gtest/gtest.h>

#include "platform/windows/console/console_cells.h"

using platform::console::ConsoleCell;
using platform::console::consoleCellOf;
namespace colour = platform::console::colour;

// Control codes must come out as their printed glyphs and never as controls, and NUL must show
// blank; the attribute is fixed at 0x07 so only the glyph can differ.
TEST(ConsoleCells, GlyphsOfCodePage437) {
    struct Case {
        const char* name;
        std::uint8_t character;
        char16_t glyph;
    } cases[] = {
        {"letter", 'A', u'A'},
        {"space", ' ', u' '},
        {"NUL shows blank", 0, u' '},
        {"smiling face", 1, u'\u263A'},
        {"right triangle (root entry)", 16, u'\u25BA'},
        {"left triangle (parent entry)", 17, u'\u25C4'},
        {"ESC as an arrow, never a control", 27, u'\u2190'},
        {"house", 127, u'\u2302'},
        {"C cedilla", 128, u'\u00C7'},
        {"light shade", 176, u'\u2591'},
        {"vertical line", 179, u'\u2502'},
        {"corner of a single box", 217, u'\u2518'},
        {"non-breaking space", 255, u'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(consoleCellOf(c.character, 0x07).glyph, c.glyph) << c.name;
}

// The low nibble is the foreground and the high nibble the background. For example, 0x36 must give
// brown (red and green) on cyan (green and blue).
TEST(ConsoleCells, AttributesAsConsoleColours) {
    using namespace colour;
    struct Case {
        const char* name;
        std::uint8_t attribute;
        std::uint16_t expected;
    } cases[] = {
        {"light grey on black", 0x07, ForegroundRed | ForegroundGreen | ForegroundBlue},
        {"blue foreground stays blue", 0x01, ForegroundBlue},
        {"red foreground stays red", 0x04, ForegroundRed},
        {"light grey on blue (the list)", 0x17, ForegroundRed | ForegroundGreen | ForegroundBlue | BackgroundBlue},
        {"bright white on red", 0x4F,
         ForegroundRed | ForegroundGreen | ForegroundBlue | ForegroundIntensity | BackgroundRed},
        {"black on light grey (the bars)", 0x70, BackgroundRed | BackgroundGreen | BackgroundBlue},
        {"brown on cyan", 0x36, ForegroundRed | ForegroundGreen | BackgroundGreen | BackgroundBlue},
        {"bright blue on magenta", 0x59, ForegroundBlue | ForegroundIntensity | BackgroundRed | BackgroundBlue},
        // No blinking in the console: the background stays dark.
        {"blinking black on light grey", 0xF0, BackgroundRed | BackgroundGreen | BackgroundBlue},
        {"blinking bright yellow on blue", 0x9E,
         ForegroundRed | ForegroundGreen | ForegroundIntensity | BackgroundBlue},
    };
    for (const auto& c : cases) {
        // The character is fixed at 'x', so only the attribute decides the cell's colours.
        const ConsoleCell cell = consoleCellOf('x', c.attribute);
        EXPECT_EQ(cell.attributes, c.expected) << c.name;
        // The blink bit (0x80) must never turn into BackgroundIntensity, so 0xF0 gives the same
        // colours as 0x70.
        EXPECT_EQ(cell.attributes & BackgroundIntensity, 0) << c.name;
    }
}
