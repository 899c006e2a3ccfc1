#pragma once

#include <cstdint>

// How a PC colour attribute looks in a terminal, given the colours the
// terminal has. Colours are the terminal's numbers (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8 to 15 their bright forms).

namespace platform {

enum class ColourDepth {
    None,     // no colours: bold, reverse and blink only
    Eight,    // eight colours: bright foregrounds drawn bold
    Sixteen,  // sixteen colours or more: every attribute exactly
};

struct CellStyle {
    int foreground = 7;  // unused without colours
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    bool operator==(const CellStyle&) const = default;
};

CellStyle cellStyle(std::uint8_t attribute, ColourDepth depth);

}  // namespace platform
