#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_error.h"

namespace platform::dos {

// Whether a directory search with `mask` returns an entry with `attribute`,
// by MS-DOS's rule: ordinary, read-only and archive entries always; hidden,
// system and directory entries only when the mask names each of their bits;
// a mask of the volume label bit alone asks for the label and nothing else.
bool admittedByMask(std::uint8_t attribute, std::uint8_t mask);

// What the services that change files make of an entry's attribute, stated
// once for the DOS view and for its rehearsal.
// A delete sees what a search with this mask sees: ordinary and read-only files.
inline constexpr std::uint8_t DeleteMask = 0;
// A delete of the entry: FileNotFound when it does not see it, AccessDenied
// for a read-only file, None when it may go.
DosError deleteRefusal(std::uint8_t attribute);
// A rename onto a name that is taken never replaces: FileExists, or
// AccessDenied for a read-only file, as any write to it is refused.
DosError takenNameRefusal(std::uint8_t attribute);
// A file opened for reading and writing that opens for reading only.
bool opensReadOnly(std::uint8_t attribute);

// What a host entry is to the DOS view, as far as the host says: a link
// stands for its target. Its attribute byte follows from it (entryAttribute).
enum class EntryKind : std::uint8_t {
    Unknown,    // not said without a closer look (a link, or no type given)
    Directory,
    File,       // a regular file
    Other,      // fifo, socket, device, broken link
};

// A host that keeps no attribute bits of its own gives this instead of them.
inline constexpr std::uint8_t NoHostAttribute = 0xFF;

// The attribute byte of a host entry. Where the host keeps attribute bits of
// its own (`hostAttribute`), its read-only, hidden, system, directory and
// archive bits. Otherwise derived: directory 16; regular file archive 32,
// plus read-only 1 when it has no write permission bit (`writable` false);
// system 4 for the rest; hidden 2 when the name starts with a dot; 0 for an
// entry of unknown kind: only a closer look can tell.
std::uint8_t entryAttribute(EntryKind kind, bool writable, std::string_view hostName,
                            std::uint8_t hostAttribute = NoHostAttribute);
// The same, told whether the name starts with a dot instead of the name.
std::uint8_t entryAttributeOf(EntryKind kind, bool writable, bool dotName, std::uint8_t hostAttribute);

}  // namespace platform::dos
