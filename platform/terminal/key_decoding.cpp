#include "platform/terminal/key_decoding.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint32_t Escape = 27;
constexpr std::uint32_t Delete = 127;  // what most terminals send for Backspace
constexpr std::uint32_t ControlBackslash = 28;  // the terminal's quit key stands for Ctrl+Break

constexpr Key Enter{13, scan::Enter};
constexpr Key Esc{27, scan::Esc};
constexpr Key Backspace{8, scan::Backspace};
constexpr Key Tab{9, scan::Tab};
constexpr Key CtrlBreak{0, scan::Break};


std::optional<Key> functionKey(std::uint32_t code) {
    if (code >= static_cast<std::uint32_t>(KEY_F(1)) && code <= static_cast<std::uint32_t>(KEY_F(10)))
        return Key{0, static_cast<std::uint8_t>(scan::F1 + (code - KEY_F(1)))};
    switch (code) {
    case KEY_UP: return Key{0, scan::Up};
    case KEY_DOWN: return Key{0, scan::Down};
    case KEY_LEFT: return Key{0, scan::Left};
    case KEY_RIGHT: return Key{0, scan::Right};
    case KEY_HOME:
    case KEY_A1:    // keypad 7
    case KEY_FIND:  // Home on terminals that name it after the VT220's key
        return Key{0, scan::Home};
    case KEY_END:
    case KEY_C1:      // keypad 1
    case KEY_SELECT:  // End, likewise
        return Key{0, scan::End};
    case KEY_PPAGE:
    case KEY_A3: return Key{0, scan::PgUp};
    case KEY_NPAGE:
    case KEY_C3: return Key{0, scan::PgDn};
    case KEY_IC: return Key{0, scan::Ins};
    case KEY_DC: return Key{0, scan::Del};
    case KEY_F(11): return Key{0, scan::F11};
    case KEY_F(12): return Key{0, scan::F12};
    case KEY_BACKSPACE: return Backspace;
    case KEY_ENTER: return Enter;
    case KEY_BTAB: return Key{0, scan::Tab};  // Shift+Tab
    case KEY_BREAK: return CtrlBreak;
    default: return std::nullopt;
    }
}

std::optional<Key> characterKey(std::uint32_t c) {
    switch (c) {
    case 8: return Backspace;
    case 9: return Tab;
    case 13: return Enter;
    case Escape: return Esc;
    case Delete: return Backspace;
    case ControlBackslash: return CtrlBreak;
    default: break;
    }
    if (c >= 1 && c <= 26)  // Ctrl+letter: the letter's scan code
        return Key{static_cast<std::uint8_t>(c), scanCodeOf(static_cast<char>('a' + c - 1))};
    if (c >= 32 && c < Delete) return Key{static_cast<std::uint8_t>(c), scanCodeOf(static_cast<char>(c))};
    if (c > Delete) {
        const int code = cp437FromUnicode(c);
        if (code > 0) return Key{static_cast<std::uint8_t>(code), 0};
    }
    return std::nullopt;
}

// Alt with a letter or a digit gives no character, only the scan code.
std::optional<Key> altKey(std::uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Key{0, scanCodeOf(static_cast<char>(c))};
    if (c >= '1' && c <= '9') return Key{0, static_cast<std::uint8_t>(scan::Alt1 + (c - '1'))};
    if (c == '0') return Key{0, static_cast<std::uint8_t>(scan::Alt1 + 9)};
    return std::nullopt;
}

bool isCharacter(const TerminalInput& input, std::uint32_t c) { return !input.functionKey && input.value == c; }

// The forms that terminals send for the keys, after Esc, whatever their
// terminfo entry says: cursor keys in normal and application mode, Home and
// End in xterm's, the VT220's, the Linux console's and rxvt's forms, and
// keypad Enter, which tmux and screen send as Esc O M without a terminfo
// string for it.
struct KeyForm {
    std::string_view sequence;
    Key key;
};
constexpr KeyForm KeyForms[] = {
    {"[A", {0, scan::Up}},       {"OA", {0, scan::Up}},       {"[B", {0, scan::Down}},
    {"OB", {0, scan::Down}},     {"[C", {0, scan::Right}},    {"OC", {0, scan::Right}},
    {"[D", {0, scan::Left}},     {"OD", {0, scan::Left}},     {"[H", {0, scan::Home}},
    {"OH", {0, scan::Home}},     {"[1~", {0, scan::Home}},    {"[7~", {0, scan::Home}},
    {"[F", {0, scan::End}},      {"OF", {0, scan::End}},      {"[4~", {0, scan::End}},
    {"[8~", {0, scan::End}},     {"[5~", {0, scan::PgUp}},    {"[6~", {0, scan::PgDn}},
    {"[2~", {0, scan::Ins}},     {"[3~", {0, scan::Del}},     {"OM", Enter},
    {"[Z", {0, scan::Tab}},  // Shift+Tab
    {"OP", {0, scan::F1}},       {"OQ", {0, scan::F1 + 1}},   {"OR", {0, scan::F1 + 2}},
    {"OS", {0, scan::F1 + 3}},   {"[11~", {0, scan::F1}},     {"[12~", {0, scan::F1 + 1}},
    {"[13~", {0, scan::F1 + 2}}, {"[14~", {0, scan::F1 + 3}}, {"[15~", {0, scan::F1 + 4}},
    {"[[A", {0, scan::F1}},      {"[[B", {0, scan::F1 + 1}},  {"[[C", {0, scan::F1 + 2}},
    {"[[D", {0, scan::F1 + 3}},  {"[[E", {0, scan::F1 + 4}},  {"[17~", {0, scan::F1 + 5}},
    {"[18~", {0, scan::F1 + 6}}, {"[19~", {0, scan::F1 + 7}}, {"[20~", {0, scan::F1 + 8}},
    {"[21~", {0, scan::F1 + 9}}, {"[23~", {0, scan::F11}},    {"[24~", {0, scan::F12}},
};

// The key whose form follows the Esc at the front of `inputs`, and the
// inputs it takes with the Esc; none when no form matches.
std::optional<DecodedKey> keyForm(std::span<const TerminalInput> inputs) {
    for (const KeyForm& form : KeyForms) {
        if (inputs.size() < 1 + form.sequence.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < form.sequence.size() && same; ++k)
            same = isCharacter(inputs[1 + k], static_cast<unsigned char>(form.sequence[k]));
        if (same) return DecodedKey{form.key, 1 + form.sequence.size()};
    }
    return std::nullopt;
}

// Inputs taken by an unrecognised sequence that starts with Esc and the
// introducer at index 1: CSI runs to its final byte, SS3 has one more.
std::size_t unknownSequenceLength(std::span<const TerminalInput> inputs) {
    if (isCharacter(inputs[1], 'O')) return 3;
    std::size_t i = 2;
    for (; i < inputs.size(); ++i) {
        const TerminalInput& input = inputs[i];
        if (input.functionKey) return i;
        if (input.value >= 0x40 && input.value <= 0x7E) return i + 1;
        if (input.value < 0x20 || input.value > 0x3F) return i;  // not part of a sequence
    }
    return i;
}

}  // namespace

DecodedKey decodeKey(std::span<const TerminalInput> inputs) {
    const TerminalInput& first = inputs[0];
    if (first.functionKey) return {functionKey(first.value), 1};
    if (first.value != Escape || inputs.size() == 1) return {characterKey(first.value), 1};

    const TerminalInput& next = inputs[1];
    // Some terminals send Alt with a function key as Esc and the key: the
    // key is meant, not Esc.
    if (next.functionKey) return {functionKey(next.value), 2};
    // Esc and '[' start a control sequence even when its end is still to
    // come: better lost than taken for Esc, which ends the picker.
    if (isCharacter(next, '[') || (isCharacter(next, 'O') && inputs.size() > 2)) {
        if (auto known = keyForm(inputs)) return *known;
        return {std::nullopt, unknownSequenceLength(inputs)};
    }
    if (auto key = altKey(next.value)) return {key, 2};
    return {Esc, 1};
}

namespace {

constexpr int Unfinished = 0;
constexpr int Invalid = -1;

// The length of the UTF-8 character at the front of `bytes` when it is
// whole, Unfinished while it may still become one, Invalid when it cannot.
// Overlong forms, surrogates and code points past U+10FFFF are invalid.
int utf8Character(std::string_view bytes, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    int length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Invalid;
    }
    for (std::size_t k = 1; k < bytes.size() && k < static_cast<std::size_t>(length); ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return Invalid;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return bytes.size() < static_cast<std::size_t>(length) ? Unfinished : length;
}

}  // namespace

void Utf8Assembler::take(std::uint8_t byte, std::vector<TerminalInput>& out) {
    held_.push_back(static_cast<char>(byte));
    while (!held_.empty()) {
        char32_t codePoint = 0;
        const int length = utf8Character(held_, codePoint);
        if (length == Unfinished) return;
        if (length == Invalid) {
            // Only the first byte is lost: the next may start a character.
            held_.erase(0, 1);
            continue;
        }
        out.push_back({false, static_cast<std::uint32_t>(codePoint)});
        held_.erase(0, static_cast<std::size_t>(length));
    }
}

}  // namespace platform
