/*
 * Checks pcKeyOf, which turns one console key event into a PC keyboard key (a character code and a
 * scan code) or into no key at all. Each case builds a pressed event with down() from a virtual
 * key, a scan code, the typed UTF-16 unit and the modifier state bits. expectKeys compares the
 * result with the expected key by its printed form and names the failing case. The tables cover
 * letters and digits under each modifier, characters mapped into code page 437, grey and keypad
 * cursor keys, function and control keys, and events that must give nothing: releases, lone
 * modifiers, dead keys and Ctrl+Break.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows/console/key_events.h"

using platform::Key;
using platform::console::ConsoleKeyEvent;
using platform::console::pcKeyOf;
namespace vk = platform::console::vk;
namespace state = platform::console::state;

namespace {

// Short names for the state bits the cases combine: Ctrl and Alt stand for the left-hand keys, and
// Grey is the enhanced-key flag.
constexpr std::uint32_t Shift = state::Shift;
constexpr std::uint32_t Ctrl = state::LeftCtrl;
constexpr std::uint32_t Alt = state::LeftAlt;
// The cases expect AltGr to let the typed character through, keeping the scan code, where plain
// Alt gives character 0 and plain Ctrl a control code.
constexpr std::uint32_t AltGr = state::RightAlt | state::LeftCtrl;  // as the console reports it
// The enhanced flag is what separates the grey cursor block from the keypad: Alt+grey Up gives
// scan 152, while Alt+keypad Up gives no key.
constexpr std::uint32_t Grey = state::Enhanced;

// Fields in order: keyDown true, virtual key, scan code, the character as a 16-bit unit, state
// bits. Releases are made from down() by clearing keyDown afterwards.
ConsoleKeyEvent down(std::uint16_t virtualKey, std::uint16_t scanCode, char16_t c, std::uint32_t keys = 0) {
    return {true, virtualKey, scanCode, static_cast<std::uint16_t>(c), keys};
}

// Both sides are printed as text so an empty optional and a key compare the same way, and a
// mismatch shows both, e.g. {97,30} against none.
std::string show(const std::optional<Key>& key) {
    if (!key) return "none";
    return "{" + std::to_string(key->character) + "," + std::to_string(key->scan) + "}";
}

struct Case {
    const char* name;
    ConsoleKeyEvent event;
    // An empty optional means the event must produce no key.
    std::optional<Key> key;  // character code, scan code
};

// EXPECT rather than ASSERT, so every case in the list runs even after one fails.
void expectKeys(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(show(pcKeyOf(c.event)), show(c.key)) << c.name;
}

}  // namespace

// Worked examples: Alt on a letter keeps the scan and clears the character (Alt+A is {0,30}); Alt
// on the top row adds 118 to the scan, so 1 (0x02) gives 120 and = (0x0D) gives 131. A typed 0
// under Ctrl counts only where the key itself stands for a control code: Ctrl+2 is {0,3} but
// Ctrl+1 gives nothing, and Ctrl+C gives 3 even when the layout typed nothing. With no scan code,
// an ASCII character takes the US key's scan, so k gets 37.
TEST(ConsoleKeyEvents, LettersDigitsAndCharactersInEachForm) {
    expectKeys({
        {"a", down('A', 0x1E, u'a'), Key{'a', 30}},
        {"Shift+A", down('A', 0x1E, u'A', Shift), Key{'A', 30}},
        {"a with Caps Lock", down('A', 0x1E, u'A', state::CapsLock), Key{'A', 30}},
        {"Ctrl+A", down('A', 0x1E, 1, Ctrl), Key{1, 30}},
        {"Ctrl+C is a key", down('C', 0x2E, 3, state::RightCtrl), Key{3, 46}},
        {"Ctrl+Z", down('Z', 0x2C, 26, Ctrl), Key{26, 44}},
        {"Alt+A", down('A', 0x1E, u'a', Alt), Key{0, 30}},
        {"right Alt+X", down('X', 0x2D, u'x', state::RightAlt), Key{0, 45}},
        {"1", down('1', 0x02, u'1'), Key{'1', 2}},
        {"Shift+1", down('1', 0x02, u'!', Shift), Key{'!', 2}},
        {"Alt+1", down('1', 0x02, u'1', Alt), Key{0, 120}},
        {"Alt+9", down('9', 0x0A, u'9', Alt), Key{0, 128}},
        {"Alt+0", down('0', 0x0B, u'0', Alt), Key{0, 129}},
        {"Alt+-", down(vk::OemMinus, 0x0C, u'-', Alt), Key{0, 130}},
        {"Alt+=", down(vk::OemPlus, 0x0D, u'=', Alt), Key{0, 131}},
        {"Ctrl+2 is NUL", down('2', 0x03, 0, Ctrl), Key{0, 3}},
        {"Ctrl+6", down('6', 0x07, 0, Ctrl), Key{30, 7}},
        {"Ctrl+-", down(vk::OemMinus, 0x0C, 0, Ctrl), Key{31, 12}},
        {"Ctrl+[", down(0xDB, 0x1A, 27, Ctrl), Key{27, 26}},
        {"Ctrl+\\", down(0xDC, 0x2B, 28, Ctrl), Key{28, 43}},
        {"Ctrl+Space", down(vk::Space, 0x39, u' ', Ctrl), Key{' ', 57}},
        {"Ctrl+1 types nothing", down('1', 0x02, 0, Ctrl), std::nullopt},
        {"Ctrl+C on a layout that types nothing with it", down('C', 0x2E, 0, Ctrl), Key{3, 46}},
        {"Space", down(vk::Space, 0x39, u' '), Key{' ', 57}},
        {"punctuation", down(0xBF, 0x35, u'?', Shift), Key{'?', 53}},
        // On another layout the letter's own key gives the scan code, as a
        // PC keyboard driver reports it: 'a' on the French keyboard's Q key.
        {"a on an AZERTY key", down('A', 0x10, u'a'), Key{'a', 16}},
        // Pasted text and typed-in characters come without a key behind them.
        {"no scan code: the US key", down(0, 0, u'k'), Key{'k', 37}},
        {"keypad 7 with Num Lock", down(vk::Numpad0 + 7, 0x47, u'7', state::NumLock), Key{'7', 71}},
    });
}

// Characters beyond ASCII become their code page 437 byte: e acute 130, C cedilla 128, pound 156,
// sharp s 225, light shade 176. The scan code is kept as given, 0 when there is none. A character
// outside the code page, such as the euro sign, or half of a surrogate pair gives no key.
TEST(ConsoleKeyEvents, CharactersOutsideAsciiInCodePage437) {
    expectKeys({
        {"e acute", down(0x32, 0x03, u'\u00E9'), Key{130, 3}},
        {"C cedilla", down(0, 0, u'\u00C7'), Key{128, 0}},
        {"pound sign", down(0, 0, u'\u00A3'), Key{156, 0}},
        {"sharp s", down(0xDB, 0x0C, u'\u00DF'), Key{225, 12}},
        {"light shade", down(0, 0, u'\u2591'), Key{176, 0}},
        {"euro sign: not in the code page", down(0, 0x12, u'\u20AC'), std::nullopt},
        {"half of a surrogate pair", down(0, 0, 0xD83D), std::nullopt},
        {"AltGr+Q on a German keyboard types @", down('Q', 0x10, u'@', AltGr), Key{'@', 16}},
        {"AltGr+2 on a French keyboard types e acute", down('2', 0x03, u'\u00E9', AltGr), Key{130, 3}},
        {"AltGr with a key that types nothing", down('J', 0x24, 0, AltGr), std::nullopt},
    });
}

// Grey and keypad forms of a key give the same scan and Shift changes nothing. Ctrl gives codes of
// its own (Ctrl+Left 115, Ctrl+PgUp 132). Alt with a grey key adds 80 to the scan: Up 72 becomes
// 152, End 79 becomes 159, Del 83 becomes 163. Alt with a keypad key gives nothing, and neither
// does keypad 5 without Num Lock.
TEST(ConsoleKeyEvents, CursorKeysGreyAndKeypadAlike) {
    expectKeys({
        {"Up, grey", down(vk::Up, 0x48, 0, Grey), Key{0, 72}},
        {"Up, keypad", down(vk::Up, 0x48, 0), Key{0, 72}},
        {"Down", down(vk::Down, 0x50, 0, Grey), Key{0, 80}},
        {"Left", down(vk::Left, 0x4B, 0, Grey), Key{0, 75}},
        {"Right", down(vk::Right, 0x4D, 0, Grey), Key{0, 77}},
        {"Home", down(vk::Home, 0x47, 0, Grey), Key{0, 71}},
        {"End", down(vk::End, 0x4F, 0, Grey), Key{0, 79}},
        {"PgUp", down(vk::Prior, 0x49, 0, Grey), Key{0, 73}},
        {"PgDn, keypad", down(vk::Next, 0x51, 0), Key{0, 81}},
        {"Ins", down(vk::Insert, 0x52, 0, Grey), Key{0, 82}},
        {"Del", down(vk::Delete, 0x53, 0, Grey), Key{0, 83}},
        {"Shift+Down", down(vk::Down, 0x50, 0, Grey | Shift), Key{0, 80}},
        {"Ctrl+Left", down(vk::Left, 0x4B, 0, Grey | Ctrl), Key{0, 115}},
        {"Ctrl+Right", down(vk::Right, 0x4D, 0, Grey | Ctrl), Key{0, 116}},
        {"Ctrl+Home", down(vk::Home, 0x47, 0, Grey | Ctrl), Key{0, 119}},
        {"Ctrl+PgUp", down(vk::Prior, 0x49, 0, Grey | Ctrl), Key{0, 132}},
        {"Ctrl+PgDn", down(vk::Next, 0x51, 0, Ctrl), Key{0, 118}},
        {"Ctrl+Up", down(vk::Up, 0x48, 0, Grey | Ctrl), Key{0, 141}},
        {"Ctrl+Del", down(vk::Delete, 0x53, 0, Grey | Ctrl), Key{0, 147}},
        {"Alt+grey Up", down(vk::Up, 0x48, 0, Grey | Alt), Key{0, 152}},
        {"Alt+grey End", down(vk::End, 0x4F, 0, Grey | Alt), Key{0, 159}},
        {"Alt+grey Del", down(vk::Delete, 0x53, 0, Grey | Alt), Key{0, 163}},
        // With Alt the keypad types a character code, digit by digit.
        {"Alt+keypad Up", down(vk::Up, 0x48, 0, Alt), std::nullopt},
        {"Alt+keypad 6", down(vk::Numpad0 + 6, 0x4D, 0, Alt | state::NumLock), std::nullopt},
        {"keypad 5 without Num Lock", down(vk::Clear, 0x4C, 0), std::nullopt},
    });
}

// F1 to F10 have scans 59 to 68, F11 and F12 133 and 134. Shift, Ctrl and Alt on F1 to F10 add 25,
// 35 and 45: Shift+F1 is 84, Ctrl+F1 94, Alt+F10 113. Enter, Esc, Tab and Backspace keep their
// character except under Alt, which gives 0; Shift+Tab also gives 0, Ctrl+Tab the scan 148, and
// Ctrl+Enter and Ctrl+Backspace pass on the typed 10 and 127.
TEST(ConsoleKeyEvents, FunctionAndControlKeys) {
    expectKeys({
        {"F1", down(vk::F1, 0x3B, 0), Key{0, 59}},
        {"F10", down(vk::F1 + 9, 0x44, 0), Key{0, 68}},
        {"F11", down(vk::F1 + 10, 0x57, 0), Key{0, 133}},
        {"F12", down(vk::F12, 0x58, 0), Key{0, 134}},
        {"Shift+F1", down(vk::F1, 0x3B, 0, Shift), Key{0, 84}},
        {"Shift+F10", down(vk::F1 + 9, 0x44, 0, Shift), Key{0, 93}},
        {"Ctrl+F1", down(vk::F1, 0x3B, 0, Ctrl), Key{0, 94}},
        {"Alt+F1", down(vk::F1, 0x3B, 0, Alt), Key{0, 104}},
        {"Alt+F10", down(vk::F1 + 9, 0x44, 0, Alt), Key{0, 113}},
        {"Shift+F11", down(vk::F1 + 10, 0x57, 0, Shift), Key{0, 135}},
        {"Ctrl+F12", down(vk::F12, 0x58, 0, Ctrl), Key{0, 138}},
        {"Alt+F12", down(vk::F12, 0x58, 0, Alt), Key{0, 140}},
        {"Enter", down(vk::Return, 0x1C, u'\r'), Key{13, 28}},
        {"keypad Enter", down(vk::Return, 0x1C, u'\r', Grey), Key{13, 28}},
        {"Shift+Enter", down(vk::Return, 0x1C, u'\r', Shift), Key{13, 28}},
        {"Ctrl+Enter", down(vk::Return, 0x1C, u'\n', Ctrl), Key{10, 28}},
        {"Alt+Enter", down(vk::Return, 0x1C, u'\r', Alt), Key{0, 28}},
        {"Esc", down(vk::Escape, 0x01, 27), Key{27, 1}},
        {"Shift+Esc", down(vk::Escape, 0x01, 27, Shift), Key{27, 1}},
        {"Alt+Esc", down(vk::Escape, 0x01, 27, Alt), Key{0, 1}},
        {"Tab", down(vk::Tab, 0x0F, u'\t'), Key{9, 15}},
        {"Shift+Tab", down(vk::Tab, 0x0F, u'\t', Shift), Key{0, 15}},
        {"Ctrl+Tab", down(vk::Tab, 0x0F, 0, Ctrl), Key{0, 148}},
        {"Backspace", down(vk::Back, 0x0E, 8), Key{8, 14}},
        {"Shift+Backspace", down(vk::Back, 0x0E, 8, Shift), Key{8, 14}},
        {"Ctrl+Backspace", down(vk::Back, 0x0E, 127, Ctrl), Key{127, 14}},
        {"Alt+Backspace", down(vk::Back, 0x0E, 8, Alt), Key{0, 14}},
    });
}

TEST(ConsoleKeyEvents, ReleasesModifiersAndBreakMakeNoKey) {
    ConsoleKeyEvent releasedA = down('A', 0x1E, u'a');
    // A release of an ordinary key never makes a key, even one that carries its character.
    releasedA.keyDown = false;
    ConsoleKeyEvent releasedEnter = down(vk::Return, 0x1C, u'\r');
    releasedEnter.keyDown = false;
    // Alt+keypad 1 3 0 types e acute as Alt is let go.
    ConsoleKeyEvent altComposed = down(vk::Menu, 0x38, u'\u00E9');
    // The composed character arrives on the release of Alt itself, so only this release must make
    // a key, with scan 0 (e acute becomes 130).
    altComposed.keyDown = false;
    // An ASCII result of the keypad composition keeps scan 0 here, unlike pasted ASCII, which
    // takes the US key's scan.
    ConsoleKeyEvent altComposedA = down(vk::Menu, 0x38, u'A');
    altComposedA.keyDown = false;
    ConsoleKeyEvent altReleased = down(vk::Menu, 0x38, 0);
    altReleased.keyDown = false;
    expectKeys({
        {"a released", releasedA, std::nullopt},
        {"Enter released", releasedEnter, std::nullopt},
        {"Shift", down(vk::Shift, 0x2A, 0, Shift), std::nullopt},
        {"Ctrl", down(vk::Control, 0x1D, 0, Ctrl), std::nullopt},
        {"Alt", down(vk::Menu, 0x38, 0, Alt), std::nullopt},
        {"AltGr", down(vk::Menu, 0x38, 0, AltGr | Grey), std::nullopt},
        {"Caps Lock", down(0x14, 0x3A, 0, state::CapsLock), std::nullopt},
        {"Num Lock", down(0x90, 0x45, 0, state::NumLock | Grey), std::nullopt},
        {"Windows key", down(0x5B, 0x5B, 0, Grey), std::nullopt},
        {"a dead key", down(0xDD, 0x0D, 0), std::nullopt},
        {"Alt let go alone", altReleased, std::nullopt},
        {"Alt let go after a code typed on the keypad", altComposed, Key{130, 0}},
        {"Alt let go after 65 typed on the keypad", altComposedA, Key{'A', 0}},
        // Ctrl+Break arrives as a console signal; its key event must not
        // make a second key, nor Ctrl+C.
        {"Ctrl+Break as a key event", down(vk::Cancel, 0x46, 3, Ctrl | Grey), std::nullopt},
    });
}
