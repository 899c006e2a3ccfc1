/*
 * Applies MS-DOS rules for 8.3 names to code page 437 bytes. upperCase folds ASCII letters
 * directly and the upper half through a table. isNameCharacter says which bytes a name part may
 * hold, and parseShortName splits at the first dot and checks lengths and characters. dosNameOf
 * and comparableName build on these to give the upper-case form that names are compared in.
 * isDeviceName checks the part before the first dot against the reserved device names.
 */
#include "platform/dos/short_name.h"

#include <algorithm>
#include <array>

namespace platform::dos {
namespace {

// Upper half of code page 437 upper-cased: the capitals the code page has,
// plain capitals for accented letters that have none; everything else as is.
constexpr std::array<std::uint8_t, 128> UpperHalf = [] {
    // The table starts as identity (index i holds 0x80 + i), so any byte not mapped below
    // upper-cases to itself. map takes code page bytes and subtracts 0x80 for the index.
    std::array<std::uint8_t, 128> table{};
    for (int i = 0; i < 128; ++i) table[i] = static_cast<std::uint8_t>(0x80 + i);
    auto map = [&table](int from, int to) { table[from - 0x80] = static_cast<std::uint8_t>(to); };
    map(0x81, 0x9A);  // ü
    map(0x82, 0x90);  // é
    map(0x83, 'A');   // â
    map(0x84, 0x8E);  // ä
    map(0x85, 'A');   // à
    map(0x86, 0x8F);  // å
    map(0x87, 0x80);  // ç
    map(0x88, 'E');   // ê
    map(0x89, 'E');   // ë
    map(0x8A, 'E');   // è
    map(0x8B, 'I');   // ï
    map(0x8C, 'I');   // î
    map(0x8D, 'I');   // ì
    map(0x91, 0x92);  // æ
    map(0x93, 'O');   // ô
    map(0x94, 0x99);  // ö
    map(0x95, 'O');   // ò
    map(0x96, 'U');   // û
    map(0x97, 'U');   // ù
    map(0x98, 'Y');   // ÿ
    map(0xA0, 'A');   // á
    map(0xA1, 'I');   // í
    map(0xA2, 'O');   // ó
    map(0xA3, 'U');   // ú
    map(0xA4, 0xA5);  // ñ
    return table;
}();

// Any other byte below 0x80 that is no letter or digit is refused by isNameCharacter: blank, dot,
// '?' and '*' among them.
constexpr std::string_view AllowedPunctuation = "!#$%&'()-@^_`{}~";

constexpr std::array<std::string_view, 11> DeviceNames = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3",
};

}  // namespace

std::uint8_t upperCase(std::uint8_t code) {
    // Only a to z change below 0x80, each shifted by the fixed distance to its capital.
    if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 'A');
    if (code >= 0x80) return UpperHalf[code - 0x80];
    return code;
}

std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(upperCase(static_cast<std::uint8_t>(c)));
    return out;
}

bool isNameCharacter(std::uint8_t code) {
    // Every upper-half byte is accepted, including those the table leaves as they are.
    if (code >= 0x80) return true;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return true;
    return AllowedPunctuation.find(static_cast<char>(code)) != std::string_view::npos;
}

bool isWildcard(char c) { return c == '?' || c == '*'; }

bool hasWildcards(std::string_view text) { return std::any_of(text.begin(), text.end(), isWildcard); }

bool isDeviceName(std::string_view name) {
    // The base is the whole name when there is no dot. Upper-casing it makes "nul.txt" and "Com1"
    // devices, while "COM5" is not in the list.
    std::string base = upperCased(name.substr(0, name.find('.')));
    return std::find(DeviceNames.begin(), DeviceNames.end(), base) != DeviceNames.end();
}

std::optional<ShortName> parseShortName(std::string_view name) {
    // The split is at the first dot. "A.B.C" gives extension "B.C", which then fails because '.'
    // is no name character. "README." gives an empty extension and passes.
    std::size_t dot = name.find('.');
    ShortName parts;
    parts.base = std::string(name.substr(0, dot));
    if (dot != std::string_view::npos) parts.extension = std::string(name.substr(dot + 1));
    // The base must have 1 to 8 bytes and the extension 0 to 3, so ".TXT" fails with an empty
    // base.
    if (parts.base.empty() || parts.base.size() > BaseLength || parts.extension.size() > ExtensionLength)
        return std::nullopt;
    auto valid = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return isNameCharacter(static_cast<std::uint8_t>(c)); });
    };
    if (!valid(parts.base) || !valid(parts.extension)) return std::nullopt;
    return parts;
}

std::string dosNameOf(const ShortName& name) {
    std::string out = upperCased(name.base);
    // An empty extension adds no dot, so "README." comes out as "README".
    if (!name.extension.empty()) out += '.' + upperCased(name.extension);
    return out;
}

std::string comparableName(std::string_view name) {
    auto parts = parseShortName(name);
    // A name with wildcards or too long a part is only upper-cased.
    return parts ? dosNameOf(*parts) : upperCased(name);
}

}  // namespace platform::dos
