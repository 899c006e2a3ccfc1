#include "platform/dos/name_table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace platform::dos {

// The DOS names taken in one reading: a new name must differ from all of them.
class NameTable::TakenNames {
public:
    TakenNames(const std::vector<Name>& names, std::size_t expected)
        : names_(names), slots_(hashTableSizeFor(expected), NoSlot) {}

    // The slot that holds the slot's DOS name.
    Slot holder(Slot slot) const {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t at = nameHash(paddedText(names_[slot].dos)) & mask;; at = (at + 1) & mask)
            if (slots_[at] == NoSlot || sameDosName(names_[slots_[at]].dos, names_[slot].dos)) return slots_[at];
    }

    // Takes the slot's DOS name; false when another slot has it already.
    bool claim(Slot slot) {
        std::string_view name = paddedText(names_[slot].dos);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t at = nameHash(name) & mask;; at = (at + 1) & mask) {
            if (slots_[at] == NoSlot) {
                slots_[at] = slot;
                return true;
            }
            if (sameDosName(names_[slots_[at]].dos, names_[slot].dos)) return false;
        }
    }

private:
    const std::vector<Name>& names_;
    std::vector<Slot> slots_;
};

void NameTable::beginReading() {
    // After a reading that never ended, no name counts as present before:
    // each must claim its DOS name again.
    for (std::uint8_t& state : states_) {
        bool before = complete_ && (state & SeenNow) != 0;
        state = static_cast<std::uint8_t>((state & KindBits) | (before ? SeenBefore : 0));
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
    std::uint32_t hash = nameHash(hostName);
    Slot slot = indexedSlot(hostName, hash);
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
    states_.push_back(0);
    if (!attributes_.empty()) attributes_.push_back(NoHostAttribute);
    auto slot = static_cast<Slot>(names_.size() - 1);
    markSeen(slot, kind, attribute);
    return slot;
}

void NameTable::markSeen(Slot slot, EntryKind kind, std::uint8_t attribute) {
    states_[slot] = static_cast<std::uint8_t>((states_[slot] & SeenBefore) | SeenNow | static_cast<std::uint8_t>(kind));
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

void NameTable::settleShortNames(std::vector<Slot>& unsettled, TakenNames& taken) {
    if (shortNames_.empty()) {
        for (Slot slot : present_.view()) taken.claim(slot);
        return;
    }
    std::vector<DosNameKey> shortKeys;
    shortKeys.reserve(shortNames_.size());
    for (const ShortNameSeen& seen : shortNames_) shortKeys.emplace_back(seen.dos, seen.slot);
    std::sort(shortKeys.begin(), shortKeys.end());
    auto isShortName = [&](const char (&dos)[DosNameSize]) {
        DosNameKey key(dos);
        auto at = std::lower_bound(shortKeys.begin(), shortKeys.end(), key);
        return at != shortKeys.end() && !(key < *at);
    };

    // A name from an earlier reading that is now some entry's short name goes to
    // that entry; its own entry is named anew.
    std::vector<Slot>& earlier = present_.edit();
    auto yielding = std::stable_partition(earlier.begin(), earlier.end(), [&](Slot slot) { return !isShortName(names_[slot].dos); });
    for (auto at = yielding; at != earlier.end(); ++at) unsettled.push_back(renamedSlot(*at));
    earlier.erase(yielding, earlier.end());
    for (Slot slot : earlier) taken.claim(slot);

    std::vector<Slot> withShortNames;
    for (const ShortNameSeen& seen : shortNames_) withShortNames.push_back(seen.slot);
    std::sort(withShortNames.begin(), withShortNames.end());
    unsettled.erase(std::remove_if(unsettled.begin(), unsettled.end(),
                                   [&](Slot slot) { return std::binary_search(withShortNames.begin(), withShortNames.end(), slot); }),
                    unsettled.end());
    for (const ShortNameSeen& seen : shortNames_) {
        Slot slot = seen.slot;
        bool named = names_[slot].dos[0] != '\0';
        // A slot that had another name keeps it for the searches that hold it.
        if (named && !sameDosName(names_[slot].dos, seen.dos)) {
            slot = renamedSlot(slot);
            named = false;
        }
        std::memcpy(names_[slot].dos, seen.dos, DosNameSize);
        if (taken.claim(slot)) {
            present_.edit().push_back(slot);
            continue;
        }
        if (isRepeat(slot, taken)) continue;
        // The same short name twice: a volume never gives that, but a name
        // must stay unique all the same.
        if (named) slot = renamedSlot(slot);
        std::memset(names_[slot].dos, 0, DosNameSize);
        unsettled.push_back(slot);
    }
}

void NameTable::settleNewNames(std::vector<Slot>& unsettled) {
    std::vector<Slot>& present = present_.edit();
    TakenNames taken(names_, present.size() + unsettled.size() + 2 * shortNames_.size());
    settleShortNames(unsettled, taken);

    // Sorted order decides between names that clash, so that the same
    // contents always give the same names. The fresh names stay where they
    // are: a first reading holds nothing else, and needs no second copy.
    // Their order does not matter before they are sorted below.
    std::vector<Slot> returning;
    std::vector<Slot>& fresh = unsettled;
    auto returned = std::partition(fresh.begin(), fresh.end(), [this](Slot slot) { return names_[slot].dos[0] == '\0'; });
    returning.assign(returned, fresh.end());
    fresh.erase(returned, fresh.end());
    sortByHostName(returning);
    for (Slot slot : returning) {
        if (taken.claim(slot)) {
            present.push_back(slot);
            continue;
        }
        // Its old name went to another entry meanwhile: it gets a new slot,
        // and searches that still hold the old one keep seeing the old name.
        fresh.push_back(renamedSlot(slot));
    }

    // A valid name in upper case can only clash with names already given, so
    // the order matters only for the rest.
    std::vector<Slot> later;
    for (Slot slot : fresh) {
        OwnName own = ownName(hostName(slot));
        std::memcpy(names_[slot].dos, own.dos, DosNameSize);
        if (own.valid && own.upperCase && taken.claim(slot)) {
            present.push_back(slot);
            continue;
        }
        later.push_back(slot);
    }
    sortByHostName(later);
    if (!hosts_.built()) dropRepeats(later);
    for (Slot slot : later)
        if (names_[slot].dos[0] != '\0' && !taken.claim(slot) && !isRepeat(slot, taken)) names_[slot].dos[0] = '\0';
    if (!hosts_.built()) std::erase_if(later, [this](Slot slot) { return !seenNow(slot); });
    // The rest take aliases made from their host names alone. The names of
    // a clash all take their second form, and what is taken still is
    // numbered, in host-name order.
    std::vector<Slot> aliased;
    for (Slot slot : later)
        if (names_[slot].dos[0] == '\0') aliased.push_back(slot);
    giveAliases(aliased, AliasForm::Hashed, taken);
    giveAliases(aliased, AliasForm::Second, taken);
    for (Slot slot : aliased) claimAlias(slot, true, [&](Slot named) { return taken.claim(named); });
    for (Slot slot : later) present.push_back(slot);
}

void NameTable::giveUpRepeat(Slot repeat, Slot first) {
    // The entry is as the reading first gave it.
    if (repeat < first) markSeen(first, typeOf(repeat), hostAttributeOf(repeat));
    names_[repeat].dos[0] = '\0';
    states_[repeat] &= KindBits;
}

bool NameTable::isRepeat(Slot slot, const TakenNames& taken) {
    if (hosts_.built()) return false;
    Slot holder = taken.holder(slot);
    if (holder == NoSlot || holder == slot || std::strcmp(hostName(holder), hostName(slot)) != 0) return false;
    giveUpRepeat(slot, holder);
    return true;
}

void NameTable::dropRepeats(std::vector<Slot>& slots) {
    auto sameHost = [this](Slot a, Slot b) { return std::strcmp(hostName(a), hostName(b)) == 0; };
    std::size_t unique = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (unique > 0 && sameHost(slots[unique - 1], slots[i])) {
            Slot first = std::min(slots[unique - 1], slots[i]);
            Slot repeat = std::max(slots[unique - 1], slots[i]);
            giveUpRepeat(repeat, first);
            slots[unique - 1] = first;
            continue;
        }
        slots[unique++] = slots[i];
    }
    slots.resize(unique);
}

template <class Claim>
void NameTable::claimAlias(Slot slot, bool numberedOnly, const Claim& claim) {
    AliasBasis basis = aliasBasis(hostName(slot));
    if (!numberedOnly) {
        for (AliasForm form : {AliasForm::Hashed, AliasForm::Second}) {
            setDosName(slot, aliasOf(basis, form));
            if (claim(slot)) return;
        }
    }
    for (unsigned number = 1;; ++number) {
        setDosName(slot, numberedAlias(basis, number));
        if (claim(slot)) return;
    }
}

void NameTable::setDosName(Slot slot, std::string_view dosName) {
    std::memset(names_[slot].dos, 0, DosNameSize);
    std::memcpy(names_[slot].dos, dosName.data(), std::min(dosName.size(), DosNameSize));
}

void NameTable::giveAliases(std::vector<Slot>& slots, AliasForm form, TakenNames& taken) {
    if (slots.empty()) return;
    std::vector<DosNameKey> keyed;
    keyed.reserve(slots.size());
    for (Slot slot : slots) {
        setDosName(slot, aliasOf(aliasBasis(hostName(slot)), form));
        keyed.emplace_back(names_[slot].dos, slot);
    }
    // Neither name of a clash may keep the alias: a path written while one
    // of them was alone would name the other one now.
    std::sort(keyed.begin(), keyed.end());
    std::vector<Slot> clashing;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        bool before = i > 0 && !(keyed[i - 1] < keyed[i]);
        bool after = i + 1 < keyed.size() && !(keyed[i] < keyed[i + 1]);
        if (before || after) clashing.push_back(keyed[i].slot);
    }
    std::sort(clashing.begin(), clashing.end());
    std::vector<Slot> unnamed;
    for (Slot slot : slots) {
        if (!std::binary_search(clashing.begin(), clashing.end(), slot) && taken.claim(slot)) continue;
        names_[slot].dos[0] = '\0';
        unnamed.push_back(slot);
    }
    slots.swap(unnamed);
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
    if (!own.valid || own.dos[0] == '\0' || !free(slot)) claimAlias(slot, false, free);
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
    states_[slot] &= KindBits;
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
