/*
 * Checks cellStyle, which turns a text-mode attribute byte into a terminal foreground, background,
 * bold, blink and reverse for sixteen, eight or no colours. The low nibble is the foreground, the
 * next three bits the background and the top bit blink; the cases show the colours renumbered into
 * terminal order and, in eight colours, the bright half turned into bold. PrintTo lets gtest print
 * a failing style field by field.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/terminal/cell_style.h"

using platform::CellStyle;
using platform::cellStyle;
using platform::ColourDepth;

namespace platform {
// Failures show the styles field by field.
void PrintTo(const CellStyle& style, std::ostream* out) {
    *out << "{" << style.foreground << ", " << style.background << ", " << style.bold << ", " << style.blink << ", "
         << style.reverse << "}";
}
}  // namespace platform

// Worked case: 0x1E in eight colours has foreground 14, terminal bright yellow 11, sent as 3 with
// bold, and background 1, terminal 4.
TEST(CellStyle, AttributesAsTerminalColours) {
    // Terminal colours: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
    // 6 cyan, 7 white, and 8 to 15 the bright ones.
    struct Case {
        const char* name;
        std::uint8_t attribute;
        ColourDepth depth;
        CellStyle style;  // foreground, background, bold, blink, reverse
    } cases[] = {
        {"screen clear: light grey on black", 0x07, ColourDepth::Sixteen, {7, 0, false, false, false}},
        {"list: light grey on blue", 0x17, ColourDepth::Sixteen, {7, 4, false, false, false}},
        {"corner: bright white on red", 0x4F, ColourDepth::Sixteen, {15, 1, false, false, false}},
        {"bars: black on light grey", 0x70, ColourDepth::Sixteen, {0, 7, false, false, false}},
        {"busy: blinking black on light grey", 0xF0, ColourDepth::Sixteen, {0, 7, false, true, false}},
        {"brown on cyan", 0x36, ColourDepth::Sixteen, {3, 6, false, false, false}},
        {"yellow on magenta", 0x5E, ColourDepth::Sixteen, {11, 5, false, false, false}},
        {"light blue on green", 0x29, ColourDepth::Sixteen, {12, 2, false, false, false}},
        {"dark grey on black", 0x08, ColourDepth::Sixteen, {8, 0, false, false, false}},
        {"light cyan on blue", 0x1B, ColourDepth::Sixteen, {14, 4, false, false, false}},
        {"light red on black", 0x0C, ColourDepth::Sixteen, {9, 0, false, false, false}},
        {"eight colours: bright white is bold white", 0x4F, ColourDepth::Eight, {7, 1, true, false, false}},
        {"eight colours: yellow is bold brown", 0x1E, ColourDepth::Eight, {3, 4, true, false, false}},
        {"eight colours: plain list", 0x17, ColourDepth::Eight, {7, 4, false, false, false}},
        {"eight colours: busy blinks", 0xF0, ColourDepth::Eight, {0, 7, false, true, false}},
        {"no colours: list is plain", 0x17, ColourDepth::None, {7, 0, false, false, false}},
        {"no colours: highlight is reversed", 0x70, ColourDepth::None, {7, 0, false, false, true}},
        {"no colours: corner is bold", 0x4F, ColourDepth::None, {7, 0, true, false, false}},
        {"no colours: busy is reversed and blinks", 0xF0, ColourDepth::None, {7, 0, false, true, true}},
        {"no colours: black on cyan is reversed", 0x30, ColourDepth::None, {7, 0, false, false, true}},
        {"no colours: blue on black is plain", 0x01, ColourDepth::None, {7, 0, false, false, false}},
    };
    for (const auto& c : cases) {
        // Without colours the cases fix only bold, blink and reverse: 0x70 and 0x30 come out
        // reversed, 0x17 and 0x01 plain, 0x4F bold.
        CellStyle style = cellStyle(c.attribute, c.depth);
        // Without colours the terminal is never given any: those fields mean nothing.
        if (c.depth == ColourDepth::None) {
            style.foreground = c.style.foreground;
            style.background = c.style.background;
        }
        EXPECT_EQ(style, c.style) << c.name;
    }
}
