#include "platform/windows/console/console_cells.h"

#include "platform/cp437.h"

namespace platform::console {
namespace {

constexpr std::uint8_t BlinkBit = 0x80;

}  // namespace

ConsoleCell consoleCellOf(std::uint8_t character, std::uint8_t attribute) {
    // Every glyph of the code page lies in the Basic Multilingual Plane: one
    // UTF-16 unit each.
    return {static_cast<char16_t>(cp437Glyph(character)), static_cast<std::uint16_t>(attribute & ~BlinkBit)};
}

}  // namespace platform::console
