#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/short_name.h"

// How a host name (UTF-8, or any bytes) becomes a DOS name: its own name when
// it is a valid 8.3 name once converted to code page 437 and upper-cased,
// otherwise an alias made from the host name alone ("MYL~304W.TXT").

namespace platform::dos {

// "NAME.EXT" at its longest.
inline constexpr std::size_t DosNameSize = dos::BaseLength + 1 + dos::ExtensionLength;

// The DOS name a host name may keep as its own: valid UTF-8, every character
// in code page 437, a valid 8.3 name (no leading or trailing dot, no blank,
// no forbidden character), not a device name. Upper-cased as MS-DOS does.
struct OwnName {
    bool valid = false;
    bool upperCase = false;  // the host name is its DOS name as it stands
    char dos[DosNameSize]{};  // NUL-padded
};

OwnName ownName(std::string_view hostName);

// FNV-1a of a name: names are short, and any spread will do. Used to find
// names in tables, never to make aliases.
std::uint32_t nameHash(std::string_view text);

// The hash an alias is made of: 64-bit FNV-1a of the host name's bytes as
// they are, mixed so that every bit depends on every byte. Fixed for good:
// the aliases of every run, on every host, come from it.
std::uint64_t aliasHash(std::string_view hostName);

// What an alias is made of: the host name in code page 437 and upper case,
// blanks and leading dots dropped, the other dots but the last dropped,
// each character MS-DOS forbids (or code page 437 lacks, or a byte that is
// not UTF-8) replaced by '_'; and the hash of the whole host name. No alias
// takes more than the first six characters of the base, so only those are
// kept, in fixed room: a directory of a million long names makes its
// aliases without asking for memory once.
struct AliasBasis {
    static constexpr std::size_t BaseKept = 6;
    char base[BaseKept]{};  // never empty: "_" when the name gives none
    std::uint8_t baseLength = 0;
    char extension[dos::ExtensionLength]{};
    std::uint8_t extensionLength = 0;
    std::uint64_t hash = 0;
};

AliasBasis aliasBasis(std::string_view hostName);

// An alias depends on the host name alone, so that a DOS path written in one
// run names the same file in the next, whatever came and went beside it.
// The two forms, for "My Letter to Bob.txt":
//   Hashed  "MYL~304W.TXT": the first 3 characters, '~', 4 characters of the
//           hash (20 bits), the extension. Every name that needs an alias
//           has this one, unless another name of its directory has it too.
//   Second  "MY~HAFD8.TXT": 2 characters, '~', 5 other characters of the
//           hash (25 bits). Taken by every name of a clash of hashed
//           aliases, so that the clashing alias names no file at all:
//           a path written before the clash began names neither file.
// The hash digits are 0-9 and the letters but I, L, O and U (I, L and O
// read like digits). The two forms differ in how many characters follow
// the last '~', so one name's second form is never another's hashed one.
enum class AliasForm { Hashed, Second };
std::string aliasOf(const AliasBasis& basis, AliasForm form);
// The same, written NUL-padded into a DOS name's room.
void writeAlias(const AliasBasis& basis, AliasForm form, char (&dosName)[DosNameSize]);

// The last resort, when a name's second form is taken too (by a real name,
// or a second clash): "MYLETT~1.TXT" and on, the first number free in the
// directory, given in host-name order. Then the alias does depend on the
// directory; it takes two clashes in one directory to come to it. Numbers
// have 1 to 7 digits: the base gives up a character for each digit.
inline constexpr unsigned LargestAliasNumber = 9'999'999;
std::string numberedAlias(const AliasBasis& basis, unsigned number);
void writeNumberedAlias(const AliasBasis& basis, unsigned number, char (&dosName)[DosNameSize]);

}  // namespace platform::dos
