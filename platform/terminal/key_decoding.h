#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/keyboard.h"

// Turns what the terminal library reads into the keys a PC keyboard gives.

namespace platform {

// One input as the terminal library reads it: a function key that it has
// already recognised from its escape sequence (its KEY_ code), or a character.
struct TerminalInput {
    bool functionKey = false;
    std::uint32_t value = 0;  // the KEY_ code, or a Unicode character
};

struct DecodedKey {
    std::optional<Key> key;  // none: the inputs make no PC key
    std::size_t used = 0;    // inputs taken, at least 1
};

// Decodes the PC key at the start of inputs that arrived together (not
// empty). Esc followed at once by a letter or digit is that key with Alt;
// Esc alone is Esc; an escape sequence the library did not recognise is
// swallowed whole rather than read as Esc and stray characters.
DecodedKey decodeKey(std::span<const TerminalInput> inputs);

// Gathers the bytes of UTF-8 characters as the terminal sends them, one by
// one. A byte that cannot belong to a character (a stray Latin-1 key, a
// broken paste) is dropped on its own: undecodable input makes no key and
// never holds back or swallows the keys that follow it.
class Utf8Assembler {
public:
    // Takes one byte; the characters it completes are appended to `out`.
    void take(std::uint8_t byte, std::vector<TerminalInput>& out);
    // Something other than a byte came: a character left unfinished is dropped.
    void interrupt() { held_.clear(); }

private:
    std::string held_;  // the start of a character, at most 3 bytes
};

}  // namespace platform
