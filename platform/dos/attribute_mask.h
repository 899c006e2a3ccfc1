#pragma once

#include <cstdint>

namespace platform::dos {

// Whether a directory search with `mask` returns an entry with `attribute`,
// by MS-DOS's rule: ordinary, read-only and archive entries always; hidden,
// system and directory entries only when the mask names each of their bits;
// a mask of the volume label bit alone asks for the label and nothing else.
bool admittedByMask(std::uint8_t attribute, std::uint8_t mask);

}  // namespace platform::dos
