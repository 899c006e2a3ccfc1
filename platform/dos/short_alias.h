#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/short_name.h"

// How a host name (UTF-8, or any bytes) becomes a DOS name: its own name when
// it is a valid 8.3 name once converted to code page 437 and upper-cased,
// otherwise an alias in the LONGFI~1.TXT form.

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

// FNV-1a of a name: names are short, and any spread will do. The hashed
// aliases are made from it, so it never changes.
std::uint32_t nameHash(std::string_view text);

// What an alias is made of: the host name in code page 437 and upper case,
// blanks and leading dots dropped, the other dots but the last dropped,
// each character MS-DOS forbids (or code page 437 lacks, or a byte that is
// not UTF-8) replaced by '_'; and a hash of the whole host name.
struct AliasBasis {
    std::string base;       // never empty
    std::string extension;  // at most 3 characters
    std::uint16_t hash = 0;
};

AliasBasis aliasBasis(std::string_view hostName);

// The alias to try at the given attempt (1, 2, ...): "LONGFI~1.TXT" to
// "LONGFI~4.TXT" first; after that the hashed form "LO3F2A~1.TXT",
// "LO3F2A~2.TXT" and on, which keeps many similar names apart without
// trying every number in turn.
std::string aliasCandidate(const AliasBasis& basis, unsigned attempt);

// Attempts 1 to PlainAliasAttempts give the plain form, the later ones the
// hashed form. Two bases whose candidates agree at the first attempt of a
// form agree at every attempt of that form.
inline constexpr unsigned PlainAliasAttempts = 4;

}  // namespace platform::dos
