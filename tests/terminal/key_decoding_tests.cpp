/*
 * Tests the terminal input decoder and the UTF-8 byte assembler. Inputs are TerminalInput values,
 * each either a character or a curses function-key code. platform::decodeKey consumes a prefix of
 * the pending inputs and may or may not produce a Key, a pair of character code and scan code.
 * decodeAll repeats that over a whole burst the way the keyboard does, so each case checks both
 * what is consumed and what comes out. Utf8Assembler turns raw terminal bytes into character
 * inputs before they reach the decoder.
 */
#include <gtest/gtest.h>

// Both are set before curses.h is included because the header reads them there; the second stops
// curses from defining its routines as macros, which could clash with ordinary names in C++ code.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <optional>
#include <vector>

#include "platform/terminal/key_decoding.h"

using platform::Key;
using platform::TerminalInput;

namespace {

// A plain character input; fn below marks the value as a curses key code, cast to the unsigned
// value field.
TerminalInput ch(std::uint32_t c) { return {false, c}; }
TerminalInput fn(int code) { return {true, static_cast<std::uint32_t>(code)}; }

// Decodes everything, as the keyboard does with inputs that came together.
std::vector<Key> decodeAll(const std::vector<TerminalInput>& inputs) {
    std::vector<Key> keys;
    std::size_t at = 0;
    while (at < inputs.size()) {
        // The decoder sees only what is left of the burst, so a sequence starting at `at` can look
        // ahead at the inputs after it.
        const auto decoded = platform::decodeKey(std::span(inputs).subspan(at));
        // A step that uses nothing would never advance; the expectation records that as a failure,
        // and the break stops the loop from spinning.
        EXPECT_GE(decoded.used, 1u);
        if (decoded.used == 0) break;
        at += decoded.used;
        // A step may consume inputs yet give no key: dropped sequences, mouse events and
        // unmappable characters all end here.
        if (decoded.key) keys.push_back(*decoded.key);
    }
    return keys;
}

std::string show(const std::vector<Key>& keys) {
    std::string text;
    // Each key prints as "{character,scan}", so Up reads "{0,72}" and a mismatch shows the
    // differing pairs.
    for (Key key : keys) text += "{" + std::to_string(key.character) + "," + std::to_string(key.scan) + "}";
    return text;
}

}  // namespace

TEST(KeyDecoding, TerminalInputsAsPcKeys) {
    // As the cases show, Esc before a key that has an Alt form becomes one Alt key with character
    // 0, as with Esc x giving {0,45}. Esc before Esc or Enter gives a plain Esc first. Esc before
    // a function key gives the function key alone. An unknown Esc [ sequence is consumed through
    // its final letter, and one cut short consumes the rest of the burst.
    struct Case {
        const char* name;
        std::vector<TerminalInput> inputs;
        std::vector<Key> keys;  // character code, scan code
    } cases[] = {
        {"Up", {fn(KEY_UP)}, {{0, 72}}},
        {"Down", {fn(KEY_DOWN)}, {{0, 80}}},
        {"Left", {fn(KEY_LEFT)}, {{0, 75}}},
        {"Right", {fn(KEY_RIGHT)}, {{0, 77}}},
        {"Home", {fn(KEY_HOME)}, {{0, 71}}},
        {"End", {fn(KEY_END)}, {{0, 79}}},
        {"PgUp", {fn(KEY_PPAGE)}, {{0, 73}}},
        {"PgDn", {fn(KEY_NPAGE)}, {{0, 81}}},
        {"Ins", {fn(KEY_IC)}, {{0, 82}}},
        {"Del", {fn(KEY_DC)}, {{0, 83}}},
        {"Home named Find", {fn(KEY_FIND)}, {{0, 71}}},
        {"End named Select", {fn(KEY_SELECT)}, {{0, 79}}},
        {"keypad corners", {fn(KEY_A1), fn(KEY_A3), fn(KEY_C1), fn(KEY_C3)}, {{0, 71}, {0, 73}, {0, 79}, {0, 81}}},
        {"F1", {fn(KEY_F(1))}, {{0, 59}}},
        {"F5", {fn(KEY_F(5))}, {{0, 63}}},
        {"F10", {fn(KEY_F(10))}, {{0, 68}}},
        {"F11", {fn(KEY_F(11))}, {{0, 133}}},
        {"F12", {fn(KEY_F(12))}, {{0, 134}}},
        {"Enter", {ch(13)}, {{13, 28}}},
        {"keypad Enter", {fn(KEY_ENTER)}, {{13, 28}}},
        {"Tab", {ch(9)}, {{9, 15}}},
        {"Shift+Tab", {fn(KEY_BTAB)}, {{0, 15}}},
        {"Backspace sent as DEL", {ch(127)}, {{8, 14}}},
        {"Backspace sent as Ctrl+H", {ch(8)}, {{8, 14}}},
        {"Backspace as a function key", {fn(KEY_BACKSPACE)}, {{8, 14}}},
        {"Esc alone", {ch(27)}, {{27, 1}}},
        {"letters", {ch('a'), ch('Z'), ch('m')}, {{'a', 30}, {'Z', 44}, {'m', 50}}},
        {"digits", {ch('1'), ch('0'), ch('5')}, {{'1', 2}, {'0', 11}, {'5', 6}}},
        {"punctuation", {ch(' '), ch('-'), ch('?'), ch('\\')}, {{' ', 57}, {'-', 12}, {'?', 53}, {'\\', 43}}},
        {"Ctrl+A, Ctrl+C, Ctrl+Z", {ch(1), ch(3), ch(26)}, {{1, 30}, {3, 46}, {26, 44}}},
        {"Ctrl+J is not Enter", {ch(10)}, {{10, 36}}},
        {"Ctrl+\\ stands for Ctrl+Break", {ch(28)}, {{0, 0}}},
        {"Break key", {fn(KEY_BREAK)}, {{0, 0}}},
        {"Alt+letter", {ch(27), ch('x')}, {{0, 45}}},
        {"Alt+capital letter", {ch(27), ch('Q')}, {{0, 16}}},
        {"Alt+digits", {ch(27), ch('1'), ch(27), ch('0')}, {{0, 120}, {0, 129}}},
        {"Esc then Esc", {ch(27), ch(27)}, {{27, 1}, {27, 1}}},
        {"Esc then a key without Alt form", {ch(27), ch(13)}, {{27, 1}, {13, 28}}},
        {"Alt with an arrow is the arrow", {ch(27), fn(KEY_DOWN)}, {{0, 80}}},
        {"unknown control sequence is dropped", {ch(27), ch('['), ch('1'), ch(';'), ch('5'), ch('Z'), ch('a')},
         {{'a', 30}}},
        {"unknown sequence cut short is dropped", {ch(27), ch('['), ch('2'), ch('4')}, {}},
        {"Esc [ alone is dropped", {ch(27), ch('[')}, {}},
        {"unknown SS3 sequence is dropped", {ch(27), ch('O'), ch('x'), ch('b')}, {{'b', 48}}},
        {"Alt+O", {ch(27), ch('O')}, {{0, 24}}},
        {"accented letter", {ch(0xE9)}, {{0x82, 0}}},
        {"shade", {ch(0x2591)}, {{0xB0, 0}}},
        {"character outside the code page", {ch(0x20AC)}, {}},
        {"unknown function key", {fn(KEY_F(40)), ch('a')}, {{'a', 30}}},
        {"mouse", {fn(KEY_MOUSE)}, {}},
    };
    for (const auto& c : cases) {
        const auto keys = decodeAll(c.inputs);
        // The case name goes with a failure so the failing row can be found.
        EXPECT_EQ(show(keys), show(c.keys)) << c.name;
    }
}

// The forms terminals send after Esc when the library has not recognised
// them (its terminfo entry names another form, or none): each is its key,
// and the key that follows in the same burst still comes through.
TEST(KeyDecoding, EveryFormOfTheKeys) {
    struct Case {
        const char* sequence;  // after Esc
        Key key;
    } cases[] = {
        {"[A", {0, 72}},   {"OA", {0, 72}},   {"[B", {0, 80}},   {"OB", {0, 80}},    {"[C", {0, 77}},
        {"OC", {0, 77}},   {"[D", {0, 75}},   {"OD", {0, 75}},   {"[H", {0, 71}},    {"OH", {0, 71}},
        {"[1~", {0, 71}},  {"[7~", {0, 71}},  {"[F", {0, 79}},   {"OF", {0, 79}},    {"[4~", {0, 79}},
        {"[8~", {0, 79}},  {"[5~", {0, 73}},  {"[6~", {0, 81}},  {"[2~", {0, 82}},   {"[3~", {0, 83}},
        {"OM", {13, 28}},  {"[Z", {0, 15}},   {"OP", {0, 59}},   {"OS", {0, 62}},    {"[11~", {0, 59}},
        {"[15~", {0, 63}}, {"[[A", {0, 59}},  {"[[E", {0, 63}},  {"[17~", {0, 64}},  {"[21~", {0, 68}},
        {"[23~", {0, 133}}, {"[24~", {0, 134}},
    };
    for (const Case& c : cases) {
        // Esc, then the sequence, then 'a': if the decoder ate past the sequence's end 'a' would
        // be lost, and if it stopped short stray keys would appear, so the expected pair checks
        // both.
        std::vector<TerminalInput> inputs{ch(27)};
        // Going through unsigned char keeps each byte's value non-negative before it widens to the
        // 32-bit value.
        for (const char* p = c.sequence; *p; ++p) inputs.push_back(ch(static_cast<unsigned char>(*p)));
        inputs.push_back(ch('a'));
        EXPECT_EQ(show(decodeAll(inputs)), show({c.key, {'a', 30}})) << "Esc " << c.sequence;
    }
}

// Bytes as the terminal sends them become characters; a byte that cannot be
// part of one is dropped alone, and what follows it still comes through.
TEST(Utf8Assembler, BytesToCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> characters;
    };
    const std::vector<Case> cases = {
        {"ASCII", "aZ\r", {'a', 'Z', '\r'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80", {0xE9, 0x2591, 0x1F600}},
        {"stray Latin-1 byte", "x\xFF\x1B[B\r", {'x', 27, '[', 'B', '\r'}},
        {"broken sequence before Esc", "\xE2\x94\x1B[B\r", {27, '[', 'B', '\r'}},
        {"continuation byte alone", "\x80" "a", {'a'}},
        {"broken lead then a whole character", "\xC3\xC3\xA9", {0xE9}},
        {"overlong form", "\xC0\xAF" "b", {'b'}},
        {"surrogate", "\xED\xA0\x80" "c", {'c'}},
        {"past U+10FFFF", "\xF4\x90\x80\x80" "d", {'d'}},
        {"unfinished at the end", "e\xE2\x96", {'e'}},
    };
    // Each case gets a new assembler so a partial character left by one case cannot run into the
    // next.
    for (const auto& c : cases) {
        platform::Utf8Assembler assembler;
        std::vector<TerminalInput> out;
        // take appends zero or more finished characters per byte; bytes that end nothing yet
        // produce nothing.
        for (unsigned char byte : c.bytes) assembler.take(byte, out);
        std::vector<std::uint32_t> got;
        for (const auto& input : out) {
            EXPECT_FALSE(input.functionKey) << c.name;
            got.push_back(input.value);
        }
        // Whatever is still partial at the end is never emitted: "unfinished at the end" yields
        // only 'e', with no flush step.
        EXPECT_EQ(got, c.characters) << c.name;
    }
}

TEST(Utf8Assembler, FunctionKeyDropsAnUnfinishedCharacter) {
    platform::Utf8Assembler assembler;
    std::vector<TerminalInput> out;
    // 0xE2 starts a three-byte character, so the assembler now waits for continuation bytes.
    assembler.take(0xE2, out);
    assembler.interrupt();
    // After interrupt the pending start is gone, so 0x96 stands alone as a continuation byte and
    // is dropped; only 'a' comes out.
    assembler.take(0x96, out);
    assembler.take('a', out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].value, static_cast<std::uint32_t>('a'));
}
