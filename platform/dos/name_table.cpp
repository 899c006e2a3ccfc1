#include "platform/dos/name_table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace platform::dos {

void NameTable::beginReading() {
    // After a reading that never ended, no name counts as present before:
    // each must claim its DOS name again.
    for (std::uint8_t& state : states_) {
        bool before = complete_ && (state & SeenNow) != 0;
        state = static_cast<std::uint8_t>((state & EntryBits) | (before ? SeenBefore : 0));
    }
    if (!names_.empty()) indexHostNames();
    complete_ = false;
    present_.clear();
    unsettled_.clear();
    shortNames_.clear();
}

void NameTable::expect(std::uint64_t listingBytes) {
    // An entry takes at least 12 bytes in the listings of the usual file
    // systems, and its name no more than its listing entry.
    constexpr std::uint64_t SmallestEntry = 12;
    constexpr std::uint64_t Limit = std::uint64_t{1} << 24;
    const auto bytes = static_cast<std::size_t>(std::min(listingBytes, Limit));
    const std::size_t entries = bytes / SmallestEntry;
    try {
        hosts_.reserve(bytes);
        names_.reserve(entries);
        states_.reserve(entries);
        unsettled_.reserve(entries);
        present_.reserve(entries);
    } catch (const std::exception&) {
        // Room that cannot be set aside now is taken step by step, as it comes.
    }
}

void NameTable::see(std::string_view hostName, EntryKind kind, std::uint8_t hostAttribute, std::string_view shortName) {
    // A short name that is no valid DOS name (or a device's) counts as none.
    ShortNameSeen real;
    if (!shortName.empty()) {
        OwnName own = ownName(shortName);
        if (own.valid) std::memcpy(real.dos, own.dos, DosNameSize);
    }
    // A first reading has no index to look in (nor any name to find).
    std::uint32_t hash = 0;
    Slot slot = NoSlot;
    if (hosts_.built()) {
        hash = nameHash(hostName);
        slot = indexedSlot(hostName, hash);
    }
    bool settled = false;
    if (slot != NoSlot) {
        const Name& name = names_[slot];
        // A directory changed while it is read may give an entry twice.
        if (seenNow(slot)) return;
        // An earlier name that is not the volume's short name for the entry (one
        // given before the volume had it) yields to the short name.
        settled = (states_[slot] & SeenBefore) != 0 && name.dos[0] != '\0' &&
                  (real.dos[0] == '\0' || sameDosName(name.dos, real.dos));
        markSeen(slot, kind, hostAttribute);
    } else {
        slot = storeName(hostName, kind, hostAttribute);
        indexHostName(slot, hash);
    }
    (settled ? present_.edit() : unsettled_).push_back(slot);
    if (!settled && real.dos[0] != '\0') {
        real.slot = slot;
        shortNames_.push_back(real);
    }
}

NameTable::Slot NameTable::storeName(std::string_view hostName, EntryKind kind, std::uint8_t attribute) {
    return addName(hosts_.store(hostName), kind, attribute);
}

NameTable::Slot NameTable::addName(std::uint32_t host, EntryKind kind, std::uint8_t attribute) {
    Name name;
    name.host = host;
    names_.push_back(name);
    states_.push_back(hosts_.text(host)[0] == '.' ? DotName : 0);
    if (!attributes_.empty()) attributes_.push_back(NoHostAttribute);
    auto slot = static_cast<Slot>(names_.size() - 1);
    markSeen(slot, kind, attribute);
    return slot;
}

void NameTable::markSeen(Slot slot, EntryKind kind, std::uint8_t attribute) {
    states_[slot] = static_cast<std::uint8_t>((states_[slot] & ~KindBits) | SeenNow | static_cast<std::uint8_t>(kind));
    // Most hosts keep no bits of their own: their names need no room for them.
    if (attribute != NoHostAttribute && attributes_.empty()) attributes_.assign(names_.size(), NoHostAttribute);
    if (!attributes_.empty()) attributes_[slot] = attribute;
}

NameTable::Slot NameTable::renamedSlot(Slot slot) {
    Slot renamed = addName(names_[slot].host, typeOf(slot), hostAttributeOf(slot));
    indexHostName(renamed, nameHash(hostName(renamed)));
    return renamed;
}

void NameTable::indexHostName(Slot slot, std::uint32_t hash) {
    if (hosts_.built()) hosts_.index(slot, hash, [this](Slot indexed) { return hostName(indexed); });
}

void NameTable::indexHostNames() const {
    if (hosts_.built()) return;
    hosts_.build(names_.size());
    // In slot order, so that the newest slot of a name is the one kept.
    auto hostNameOf = [this](Slot indexed) { return hostName(indexed); };
    for (Slot slot = 0; slot < names_.size(); ++slot)
        if (names_[slot].dos[0] != '\0') hosts_.index(slot, nameHash(hostName(slot)), hostNameOf);
}

NameTable::Slot NameTable::indexedSlot(std::string_view hostName, std::uint32_t hash) const {
    return hosts_.find(hostName, hash, [this](Slot indexed) { return this->hostName(indexed); });
}

void NameTable::endReading() {
    if (!unsettled_.empty()) settleNewNames(unsettled_);
    unsettled_.clear();
    shortNames_.clear();
    unsettled_.shrink_to_fit();
    sortByDosName(present_.edit());
    complete_ = true;
}

void NameTable::sortByDosName(std::vector<Slot>& slots) const {
    dos::sortByDosName(slots, [this](Slot slot) -> const char(&)[DosNameSize] { return names_[slot].dos; });
}

void NameTable::sortByHostName(std::vector<Slot>& slots) const {
    dos::sortByHostName(slots, [this](Slot slot) { return std::string_view(hostName(slot)); });
}

template <class Claim>
void NameTable::claimAlias(Slot slot, const Claim& claim) {
    AliasBasis basis = aliasBasis(hostName(slot));
    for (AliasForm form : {AliasForm::Hashed, AliasForm::Second}) {
        writeAlias(basis, form, names_[slot].dos);
        if (claim(slot)) return;
    }
    for (unsigned number = 1; number <= LargestAliasNumber; ++number) {
        writeNumberedAlias(basis, number, names_[slot].dos);
        if (claim(slot)) return;
    }
}

std::vector<NameTable::Slot>::iterator NameTable::presentAt(const char (&dosName)[DosNameSize]) {
    return dosNameLowerBound(present_.edit(), dosName, [this](Slot slot) -> const char(&)[DosNameSize] { return names_[slot].dos; });
}

bool NameTable::dosNameTaken(const char (&dosName)[DosNameSize]) {
    auto at = presentAt(dosName);
    return at != present_.edit().end() && sameDosName(names_[*at].dos, dosName);
}

void NameTable::insertPresent(Slot slot) { present_.edit().insert(presentAt(names_[slot].dos), slot); }

void NameTable::add(std::string_view hostName, EntryKind kind) {
    if (!complete_ || hostName.empty()) return;
    indexHostNames();
    std::uint32_t hash = nameHash(hostName);
    Slot slot = indexedSlot(hostName, hash);
    if (slot != NoSlot) {
        if (seenNow(slot)) return;
        // A name given before comes back when it is free, as in a reading.
        if (names_[slot].dos[0] != '\0' && !dosNameTaken(names_[slot].dos)) {
            markSeen(slot, kind, hostAttributeOf(slot));
            insertPresent(slot);
            return;
        }
        slot = addName(names_[slot].host, kind, NoHostAttribute);
    } else {
        slot = storeName(hostName, kind, NoHostAttribute);
    }
    indexHostName(slot, hash);

    OwnName own = ownName(this->hostName(slot));
    std::memcpy(names_[slot].dos, own.dos, DosNameSize);
    auto free = [this](Slot named) { return !dosNameTaken(names_[named].dos); };
    if (!own.valid || own.dos[0] == '\0' || !free(slot)) claimAlias(slot, free);
    insertPresent(slot);
}

void NameTable::remove(std::string_view hostName) {
    Slot slot = findHostName(hostName);
    if (slot == NoSlot) return;
    std::vector<Slot>& present = present_.edit();
    auto at = presentAt(names_[slot].dos);
    while (at != present.end() && *at != slot && sameDosName(names_[*at].dos, names_[slot].dos)) ++at;
    if (at != present.end() && *at == slot) present.erase(at);
    // Absent now: should it come back, it is a returning name, not a present one.
    states_[slot] &= EntryBits;
}

std::string_view NameTable::dosName(Slot slot) const { return paddedText(names_[slot].dos); }

FcbName NameTable::fcbName(Slot slot) const { return dos::fcbName(dosName(slot)); }

NameTable::Slot NameTable::findDosName(std::string_view dosName) const {
    if (dosName.empty() || dosName.size() > DosNameSize) return NoSlot;
    char key[DosNameSize]{};
    dosName.copy(key, DosNameSize);
    const std::vector<Slot>& present = present_.view();
    auto at = dosNameLowerBound(present, key, [this](Slot slot) -> const char(&)[DosNameSize] { return names_[slot].dos; });
    return at != present.end() && sameDosName(names_[*at].dos, key) ? *at : NoSlot;
}

NameTable::Slot NameTable::findHostName(std::string_view hostName) const {
    if (hostName.empty() || !complete_) return NoSlot;
    indexHostNames();
    Slot slot = indexedSlot(hostName, nameHash(hostName));
    return slot != NoSlot && seenNow(slot) ? slot : NoSlot;
}

}  // namespace platform::dos
