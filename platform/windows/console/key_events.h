#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

// Turns the key events of the Windows console into the keys a PC keyboard
// gives. Plain integers only, so that the translation builds and is tested on
// every host; the console code checks these values against the system's.

namespace platform::console {

// A console key event, field by field.
struct ConsoleKeyEvent {
    bool keyDown = true;
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;     // the key's make code, without the E0 prefix
    std::uint16_t unicodeChar = 0;  // one UTF-16 unit, 0 when the key types none
    std::uint32_t controlKeys = 0;  // the state bits below
};

// Control-key state bits of a key event.
namespace state {
inline constexpr std::uint32_t RightAlt = 0x0001;
inline constexpr std::uint32_t LeftAlt = 0x0002;
inline constexpr std::uint32_t RightCtrl = 0x0004;
inline constexpr std::uint32_t LeftCtrl = 0x0008;
inline constexpr std::uint32_t Shift = 0x0010;
inline constexpr std::uint32_t NumLock = 0x0020;
inline constexpr std::uint32_t ScrollLock = 0x0040;
inline constexpr std::uint32_t CapsLock = 0x0080;
inline constexpr std::uint32_t Enhanced = 0x0100;  // a grey key, not its keypad twin
}  // namespace state

// Virtual key codes the translation looks at.
namespace vk {
inline constexpr std::uint16_t Cancel = 0x03;  // Ctrl+Break
inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Clear = 0x0C;  // keypad 5 without Num Lock
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Shift = 0x10;
inline constexpr std::uint16_t Control = 0x11;
inline constexpr std::uint16_t Menu = 0x12;  // Alt
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Prior = 0x21;  // PgUp
inline constexpr std::uint16_t Next = 0x22;   // PgDn
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Insert = 0x2D;
inline constexpr std::uint16_t Delete = 0x2E;
inline constexpr std::uint16_t Digit0 = 0x30;  // '0' to '9'
inline constexpr std::uint16_t LetterA = 0x41;  // 'A' to 'Z'
inline constexpr std::uint16_t Numpad0 = 0x60;  // keypad 0 to 9 with Num Lock
inline constexpr std::uint16_t Numpad9 = 0x69;
inline constexpr std::uint16_t F1 = 0x70;  // F1 to F12 follow on
inline constexpr std::uint16_t F12 = 0x7B;
inline constexpr std::uint16_t OemPlus = 0xBB;   // the = + key
inline constexpr std::uint16_t OemMinus = 0xBD;  // the - _ key
}  // namespace vk

// The PC key for a console key event, or none: key releases, lone modifier
// keys, dead keys and characters code page 437 lacks make no key. Keys with
// Shift, Ctrl or Alt give the codes the PC keyboard service gives for them
// (Ctrl+Left 0/115, Alt+F1 0/104); a character typed with AltGr (Ctrl and
// Alt together) is that character. Ctrl+Break makes none here: it comes as
// a console signal, not a key.
std::optional<Key> pcKeyOf(const ConsoleKeyEvent& event);

}  // namespace platform::console
