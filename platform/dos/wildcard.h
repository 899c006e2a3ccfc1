#pragma once

#include <array>
#include <optional>
#include <string_view>

// Wildcard matching as MS-DOS does it: name and pattern both in the 11-byte
// directory form (base padded to 8, extension to 3), compared position by
// position, where '?' in the pattern matches any byte, the padding included.

namespace platform::dos {

using FcbName = std::array<char, 11>;

// The directory form of a DOS name ("README.TXT", ".", ".."), upper-cased.
FcbName fcbName(std::string_view dosName);

// The directory form of a search pattern: '*' fills the rest of its part with
// '?', and a part longer than 8 or 3 is cut there (MS-DOS ignores the rest),
// so "*.*" matches every name and "*" only names without an extension.
// None when the pattern is empty, has more than one dot or holds a byte that
// no name can hold.
std::optional<FcbName> fcbPattern(std::string_view pattern);

// A pattern as delete takes it: a valid 8.3 name in which '?' and '*' may
// stand. Nothing is cut short, so a name too long for a part names no file
// rather than another one.
bool isWholePattern(std::string_view pattern);

bool matchesPattern(const FcbName& name, const FcbName& pattern);

}  // namespace platform::dos
