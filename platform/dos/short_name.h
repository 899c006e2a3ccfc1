#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 8.3 names as MS-DOS takes them: which bytes a name may hold, how it is
// upper-cased, and which names belong to devices. Names are code page 437.

namespace platform::dos {

inline constexpr std::size_t BaseLength = 8;
inline constexpr std::size_t ExtensionLength = 3;

// MS-DOS's upper case of a code page 437 byte: a to z, the accented letters
// that have a capital in the code page take it (é -> É), the others lose
// their accent (à -> A), as the upper-case table of code page 437 does.
std::uint8_t upperCase(std::uint8_t code);
std::string upperCased(std::string_view text);

// A byte that may stand in the base or extension of a name: letters, digits,
// the punctuation MS-DOS allows and the upper half of the code page.
bool isNameCharacter(std::uint8_t code);

bool isWildcard(char c);
bool hasWildcards(std::string_view text);

// CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to LPT3, with or without extension,
// in any case: MS-DOS opens the device, never a file, under these names.
bool isDeviceName(std::string_view name);

// A name split at its dot, letters as given. "README." is "README" with no
// extension, as MS-DOS reads it.
struct ShortName {
    std::string base;
    std::string extension;
};

// A valid 8.3 name with no wildcards: 1 to 8 name characters, optionally a
// dot and 0 to 3 more. Nothing is cut short: too long is invalid.
std::optional<ShortName> parseShortName(std::string_view name);

// "BASE.EXT" in upper case, or "BASE" when there is no extension.
std::string dosNameOf(const ShortName& name);

// A name as given, in the form to compare with the names of a directory:
// upper case, and "README." as "README". A name that is no valid 8.3 name is
// only upper-cased (it matches nothing).
std::string comparableName(std::string_view name);

}  // namespace platform::dos
