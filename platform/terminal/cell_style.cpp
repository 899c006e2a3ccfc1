#include "platform/terminal/cell_style.h"

namespace platform {
namespace {

constexpr std::uint8_t ForegroundBits = 0x0F;
constexpr std::uint8_t BrightBit = 0x08;
constexpr int BackgroundShift = 4;
constexpr std::uint8_t BackgroundBits = 0x07;
constexpr std::uint8_t BlinkBit = 0x80;

// The PC counts its colours blue, green, red from bit 0 up; terminals count
// red, green, blue: swapping bits 0 and 2 turns one numbering into the other.
int terminalColour(int pcColour) { return (pcColour & 0x0A) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2); }

// How light each of the 16 PC colours looks: the grey level (0.299 R +
// 0.587 G + 0.114 B) of its VGA colour, for terminals that can only swap
// light and dark.
constexpr int Lightness[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};

}  // namespace

CellStyle cellStyle(std::uint8_t attribute, ColourDepth depth) {
    const int foreground = attribute & ForegroundBits;
    const int background = (attribute >> BackgroundShift) & BackgroundBits;
    CellStyle style;
    style.blink = (attribute & BlinkBit) != 0;
    switch (depth) {
    case ColourDepth::Sixteen:
        style.foreground = terminalColour(foreground);
        style.background = terminalColour(background);
        break;
    case ColourDepth::Eight:
        style.foreground = terminalColour(foreground & ~BrightBit);
        style.background = terminalColour(background);
        style.bold = (foreground & BrightBit) != 0;
        break;
    case ColourDepth::None:
        // Dark text on a light ground shows reversed; bright text bold.
        style.reverse = Lightness[background] > Lightness[foreground];
        style.bold = (foreground & BrightBit) != 0;
        break;
    }
    return style;
}

}  // namespace platform
