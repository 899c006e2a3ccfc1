#include "platform/windows/console/key_events.h"

#include "platform/cp437.h"

namespace platform::console {
namespace {

constexpr std::uint32_t AnyAlt = state::LeftAlt | state::RightAlt;
constexpr std::uint32_t AnyCtrl = state::LeftCtrl | state::RightCtrl;

// The scan codes the PC keyboard service gives for a key without a
// character, plain (Shift gives the same), with Ctrl and with Alt.
struct ExtendedKey {
    std::uint16_t virtualKey;
    std::uint8_t plain, ctrl, alt;
    // The keypad doubles these keys; with Alt they type a character code
    // digit by digit, so they make no key of their own.
    bool onKeypad;
};
constexpr ExtendedKey CursorKeys[] = {
    {vk::Home, scan::Home, 119, 151, true},  {vk::Up, scan::Up, 141, 152, true},
    {vk::Prior, scan::PgUp, 132, 153, true}, {vk::Left, scan::Left, 115, 155, true},
    {vk::Right, scan::Right, 116, 157, true}, {vk::End, scan::End, 117, 159, true},
    {vk::Down, scan::Down, 145, 160, true},  {vk::Next, scan::PgDn, 118, 161, true},
    {vk::Insert, scan::Ins, 146, 162, true}, {vk::Delete, scan::Del, 147, 163, true},
};

// F1 to F10 with Shift, Ctrl and Alt run on in blocks of ten; F11 and F12
// have their own pairs.
constexpr std::uint8_t ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
constexpr std::uint8_t ShiftF11 = 135, CtrlF11 = 137, AltF11 = 139;

// Keys with a character, in each form: plain, Shift, Ctrl, Alt.
struct CharacterKey {
    std::uint16_t virtualKey;
    Key plain, shift, ctrl, alt;
};
constexpr CharacterKey ControlKeys[] = {
    {vk::Return, {13, scan::Enter}, {13, scan::Enter}, {10, scan::Enter}, {0, scan::Enter}},
    {vk::Escape, {27, scan::Esc}, {27, scan::Esc}, {27, scan::Esc}, {0, scan::Esc}},
    {vk::Tab, {9, scan::Tab}, {0, scan::Tab}, {0, 148}, {0, 165}},
    {vk::Back, {8, scan::Backspace}, {8, scan::Backspace}, {127, scan::Backspace}, {0, scan::Backspace}},
};

constexpr std::uint8_t AltMinusScan = 130;
constexpr std::uint8_t AltEqualsScan = 131;

enum class Modifier { None, Shift, Ctrl, Alt };

// Alt wins over Ctrl and Ctrl over Shift, as in the PC keyboard service.
Modifier modifierOf(std::uint32_t keys) {
    if (keys & AnyAlt) return Modifier::Alt;
    if (keys & AnyCtrl) return Modifier::Ctrl;
    if (keys & state::Shift) return Modifier::Shift;
    return Modifier::None;
}

std::optional<Key> extendedKey(const ConsoleKeyEvent& event, Modifier modifier) {
    const std::uint16_t vkey = event.virtualKey;
    if (vkey >= vk::F1 && vkey <= vk::F12) {
        const int n = vkey - vk::F1;  // 0 for F1
        const bool low = n < 10;
        const int k = low ? n : n - 10;
        const std::uint8_t base = modifier == Modifier::Shift  ? (low ? ShiftF1 : ShiftF11)
                                  : modifier == Modifier::Ctrl ? (low ? CtrlF1 : CtrlF11)
                                  : modifier == Modifier::Alt  ? (low ? AltF1 : AltF11)
                                                               : (low ? scan::F1 : scan::F11);
        return Key{0, static_cast<std::uint8_t>(base + k)};
    }
    for (const ExtendedKey& key : CursorKeys) {
        if (key.virtualKey != vkey) continue;
        if (modifier == Modifier::Alt)
            return (event.controlKeys & state::Enhanced) ? std::optional<Key>(Key{0, key.alt}) : std::nullopt;
        return Key{0, modifier == Modifier::Ctrl ? key.ctrl : key.plain};
    }
    for (const CharacterKey& key : ControlKeys) {
        if (key.virtualKey != vkey) continue;
        switch (modifier) {
        case Modifier::None: return key.plain;
        case Modifier::Shift: return key.shift;
        case Modifier::Ctrl: return key.ctrl;
        case Modifier::Alt: return key.alt;
        }
    }
    return std::nullopt;
}

// The key's own scan code when the console gives one (on another layout a
// letter sits on another key, as the PC's keyboard driver reports it), else
// the US key that types the character.
std::uint8_t scanFor(const ConsoleKeyEvent& event, char32_t c) {
    if (event.scanCode != 0 && event.scanCode < 0x80) return static_cast<std::uint8_t>(event.scanCode);
    return c < 0x80 ? scanCodeOf(static_cast<char>(c)) : 0;
}

std::optional<Key> characterKey(const ConsoleKeyEvent& event, char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;  // half of a character beyond the code page anyway
    if (c < 0x80) return Key{static_cast<std::uint8_t>(c), scanFor(event, c)};
    const int code = cp437FromUnicode(c);
    if (code <= 0) return std::nullopt;
    return Key{static_cast<std::uint8_t>(code), scanFor(event, c)};
}

// Alt with a letter, a digit, - or = gives only a scan code.
std::optional<Key> altKey(const ConsoleKeyEvent& event) {
    const std::uint16_t vkey = event.virtualKey;
    if (vkey >= vk::LetterA && vkey < vk::LetterA + 26) {
        const char letter = static_cast<char>('a' + (vkey - vk::LetterA));
        return Key{0, scanFor(event, static_cast<char32_t>(letter))};
    }
    if (vkey >= vk::Digit0 + 1 && vkey <= vk::Digit0 + 9)
        return Key{0, static_cast<std::uint8_t>(scan::Alt1 + (vkey - vk::Digit0 - 1))};
    if (vkey == vk::Digit0) return Key{0, static_cast<std::uint8_t>(scan::Alt1 + 9)};
    if (vkey == vk::OemMinus) return Key{0, AltMinusScan};
    if (vkey == vk::OemPlus) return Key{0, AltEqualsScan};
    return std::nullopt;
}

// Ctrl with a key that has a control character: the letters (1 to 26),
// [ \ ] (27 to 29) and the keys the PC adds, 2 (NUL), 6 and -.
std::optional<Key> ctrlKey(const ConsoleKeyEvent& event) {
    const std::uint16_t vkey = event.virtualKey;
    if (vkey == vk::Digit0 + 2) return Key{0, scanCodeOf('2')};
    if (vkey == vk::Digit0 + 6) return Key{30, scanCodeOf('6')};
    if (vkey == vk::OemMinus) return Key{31, scanCodeOf('-')};
    char32_t c = event.unicodeChar;
    // A layout without Latin letters may type nothing with Ctrl and a letter
    // key; the PC gives the letter's control character all the same.
    if (c == 0 && vkey >= vk::LetterA && vkey < vk::LetterA + 26) c = vkey - vk::LetterA + 1;
    if (c >= 1 && c <= 26) return Key{static_cast<std::uint8_t>(c), scanFor(event, static_cast<char32_t>('a' + c - 1))};
    if (c >= 27 && c <= 31) return Key{static_cast<std::uint8_t>(c), scanFor(event, 0)};
    if (c >= 32) return characterKey(event, c);  // Ctrl+Space, a layout's own Ctrl character
    return std::nullopt;
}

}  // namespace

std::optional<Key> pcKeyOf(const ConsoleKeyEvent& event) {
    if (!event.keyDown) {
        // A character code typed with Alt on the keypad arrives as Alt is let
        // go; no one key typed it, so it has no scan code, as on the PC.
        if (event.virtualKey != vk::Menu || event.unicodeChar == 0) return std::nullopt;
        const std::optional<Key> key = characterKey(event, event.unicodeChar);
        return key ? std::optional<Key>(Key{key->character, 0}) : std::nullopt;
    }
    if (event.virtualKey == vk::Cancel) return std::nullopt;
    const bool ctrl = (event.controlKeys & AnyCtrl) != 0;
    const bool alt = (event.controlKeys & AnyAlt) != 0;
    const Modifier modifier = modifierOf(event.controlKeys);
    if (auto key = extendedKey(event, modifier)) return key;
    if (ctrl && alt) {
        // AltGr is Ctrl and Alt to the console: what it types is a character.
        if (event.unicodeChar >= 32) return characterKey(event, event.unicodeChar);
        return std::nullopt;
    }
    if (alt) {
        if (event.virtualKey >= vk::Numpad0 && event.virtualKey <= vk::Numpad9) return std::nullopt;
        return altKey(event);
    }
    if (ctrl) return ctrlKey(event);
    if (event.unicodeChar == 0) return std::nullopt;
    return characterKey(event, event.unicodeChar);
}

}  // namespace platform::console
