/*
 * Applies the MS-DOS attribute rules: which entries a search mask admits, how deletes and renames
 * refuse, and the attribute byte a host entry gets, taken from the host's own bits or derived from
 * its kind, write permission and a leading dot.
 */
#include "platform/dos/attribute_mask.h"

#include "platform/dos_services.h"

namespace platform::dos {

bool admittedByMask(std::uint8_t attribute, std::uint8_t mask) {
    if (mask == AttrVolume) return (attribute & AttrVolume) != 0;
    constexpr std::uint8_t Exclusive = AttrHidden | AttrSystem | AttrDirectory | AttrVolume;
    // E.g. hidden directory 0x12 with mask 0x10: the hidden bit 0x02 remains, so it is refused;
    // read-only and archive bits never refuse.
    return (attribute & Exclusive & ~mask) == 0;
}

DosError deleteRefusal(std::uint8_t attribute) {
    // With DeleteMask 0, any hidden, system, directory or volume bit refuses before read-only is
    // checked.
    if (!admittedByMask(attribute, DeleteMask)) return DosError::FileNotFound;
    return (attribute & AttrReadOnly) ? DosError::AccessDenied : DosError::None;
}

DosError takenNameRefusal(std::uint8_t attribute) {
    return (attribute & AttrReadOnly) ? DosError::AccessDenied : DosError::FileExists;
}

bool opensReadOnly(std::uint8_t attribute) { return (attribute & AttrReadOnly) != 0; }

std::uint8_t entryAttribute(EntryKind kind, bool writable, std::string_view hostName, std::uint8_t hostAttribute) {
    return entryAttributeOf(kind, writable, !hostName.empty() && hostName.front() == '.', hostAttribute);
}

std::uint8_t entryAttributeOf(EntryKind kind, bool writable, bool dotName, std::uint8_t hostAttribute) {
    if (hostAttribute != NoHostAttribute)
        return hostAttribute & (AttrReadOnly | AttrHidden | AttrSystem | AttrDirectory | AttrArchive);
    std::uint8_t attribute = 0;
    switch (kind) {
    // Returns before the dot check, so a dot name of unknown kind is not hidden.
    case EntryKind::Unknown: return 0;
    case EntryKind::Directory: attribute = AttrDirectory; break;
    case EntryKind::File: attribute = writable ? AttrArchive : AttrArchive | AttrReadOnly; break;
    case EntryKind::Other: attribute = AttrSystem; break;
    }
    if (dotName) attribute |= AttrHidden;
    return attribute;
}

}  // namespace platform::dos
