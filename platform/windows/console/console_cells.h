#pragma once

#include <cstdint>

// A PC text cell as the Windows console holds it: a Unicode glyph and the
// console's colour bits. Plain integers, so that it builds and is tested on
// every host; the console code checks these values against the system's.

namespace platform::console {

// Colour bits of a console cell.
namespace colour {
inline constexpr std::uint16_t ForegroundBlue = 0x0001;
inline constexpr std::uint16_t ForegroundGreen = 0x0002;
inline constexpr std::uint16_t ForegroundRed = 0x0004;
inline constexpr std::uint16_t ForegroundIntensity = 0x0008;
inline constexpr std::uint16_t BackgroundBlue = 0x0010;
inline constexpr std::uint16_t BackgroundGreen = 0x0020;
inline constexpr std::uint16_t BackgroundRed = 0x0040;
inline constexpr std::uint16_t BackgroundIntensity = 0x0080;
}  // namespace colour

struct ConsoleCell {
    char16_t glyph = u' ';
    std::uint16_t attributes = 0;
    bool operator==(const ConsoleCell&) const = default;
};

// The console cell for a character in code page 437 and a PC attribute. The
// console numbers its colours as the PC does (blue, green, red, intensity
// from bit 0 up, then the same for the background), so the colours carry
// over as they are. It cannot blink: the blink bit is dropped and the
// background keeps its dark colour, as a PC in its usual blinking mode shows
// such a cell while the text is on.
ConsoleCell consoleCellOf(std::uint8_t character, std::uint8_t attribute);

}  // namespace platform::console
