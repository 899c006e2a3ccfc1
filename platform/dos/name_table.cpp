#include "platform/dos/name_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string>

namespace platform::dos {
namespace {

std::string_view paddedText(const char (&name)[DosNameSize]) { return {name, strnlen(name, DosNameSize)}; }

// DOS names compared as byte strings, which is the order of searches: the
// NUL padding puts "A" before "A.B" before "AB". Compared as two numbers,
// most significant byte first.
std::uint64_t byteSwapped(std::uint64_t word) { return __builtin_bswap64(word); }
std::uint32_t byteSwapped(std::uint32_t word) { return __builtin_bswap32(word); }

template <class Word>
Word orderWord(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::little ? byteSwapped(word) : word;
}

// A DOS name as a key that compares in that order: two numbers, most
// significant byte first. It carries its slot, for sorting side by side.
struct DosNameKey {
    std::uint64_t head;
    std::uint32_t tail;
    std::uint32_t slot;

    DosNameKey(const char (&name)[DosNameSize], std::uint32_t slotNumber = 0)
        : head(orderWord<std::uint64_t>(name)), tail(orderWord<std::uint32_t>(name + sizeof head)), slot(slotNumber) {}
    bool operator<(const DosNameKey& other) const { return head != other.head ? head < other.head : tail < other.tail; }
};
static_assert(DosNameSize == sizeof(std::uint64_t) + sizeof(std::uint32_t));

bool dosNameBefore(const char (&a)[DosNameSize], const char (&b)[DosNameSize]) { return DosNameKey(a) < DosNameKey(b); }

bool sameDosName(const char (&a)[DosNameSize], const char (&b)[DosNameSize]) {
    return std::memcmp(a, b, DosNameSize) == 0;
}

// Open addressing, each index one flat array, filled to at most 7/8: the
// probes run over neighbouring entries, and a directory of 100,000 names
// keeps its index in one megabyte instead of two.
constexpr std::size_t FillNumerator = 7;
constexpr std::size_t FillDenominator = 8;

bool overFilled(std::size_t count, std::size_t size) { return count * FillDenominator > size * FillNumerator; }

std::size_t tableSizeFor(std::size_t count) {
    std::size_t size = 64;
    while (overFilled(count, size)) size *= 2;
    return size;
}

}  // namespace

// The DOS names taken in one reading: a new name must differ from all of them.
class NameTable::TakenNames {
public:
    TakenNames(const std::vector<Name>& names, std::size_t expected)
        : names_(names), slots_(tableSizeFor(expected), NoSlot) {}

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
    reading_ += complete_ ? 1 : 2;
    complete_ = false;
    clearPresent();
    unsettled_.clear();
    shortNames_.clear();
    if (hostIndex_.empty()) hostIndex_.resize(tableSizeFor(0));
}

void NameTable::expect(std::uint64_t listingBytes) {
    // An entry takes at least 12 bytes in the listings of the usual file
    // systems, and its name no more than its listing entry.
    constexpr std::uint64_t SmallestEntry = 12;
    constexpr std::uint64_t Limit = std::uint64_t{1} << 24;
    const auto bytes = static_cast<std::size_t>(std::min(listingBytes, Limit));
    const std::size_t entries = bytes / SmallestEntry;
    try {
        text_.reserve(bytes);
        names_.reserve(entries);
        unsettled_.reserve(entries);
        if (present_.use_count() == 1) present_->reserve(entries);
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
    Slot slot = hostIndex_[hostIndexAt(hostName, hash)].slot;
    if (slot != NoSlot) {
        Name& name = names_[slot];
        // A directory changed while it is read may give an entry twice.
        if (name.reading == reading_) return;
        // A kept name that is not the volume's short name for the entry (one
        // given before the volume had it) yields to the short name.
        bool settled = name.reading + 1 == reading_ && name.dos[0] != '\0' &&
                       (real.dos[0] == '\0' || sameDosName(name.dos, real.dos));
        name.reading = reading_;
        name.kind = kind;
        name.attribute = hostAttribute;
        (settled ? present() : unsettled_).push_back(slot);
        if (!settled && real.dos[0] != '\0') {
            real.slot = slot;
            shortNames_.push_back(real);
        }
        return;
    }
    auto host = static_cast<std::uint32_t>(text_.size());
    text_.insert(text_.end(), hostName.begin(), hostName.end());
    text_.push_back('\0');
    slot = addName(host, kind, hostAttribute);
    indexHostName(slot, hash);
    unsettled_.push_back(slot);
    if (real.dos[0] != '\0') {
        real.slot = slot;
        shortNames_.push_back(real);
    }
}

NameTable::Slot NameTable::addName(std::uint32_t host, EntryKind kind, std::uint8_t attribute) {
    Name name;
    name.host = host;
    name.reading = reading_;
    name.kind = kind;
    name.attribute = attribute;
    names_.push_back(name);
    return static_cast<Slot>(names_.size() - 1);
}

NameTable::Slot NameTable::renamedSlot(Slot slot) {
    Name old = names_[slot];
    Slot renamed = addName(old.host, old.kind, old.attribute);
    indexHostName(renamed, nameHash(hostName(renamed)));
    return renamed;
}

std::size_t NameTable::hostIndexAt(std::string_view hostName, std::uint32_t hash) const {
    std::size_t mask = hostIndex_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Indexed& entry = hostIndex_[at];
        if (entry.slot == NoSlot) return at;
        if (entry.hash != hash) continue;
        const char* stored = this->hostName(entry.slot);
        if (std::strncmp(stored, hostName.data(), hostName.size()) == 0 && stored[hostName.size()] == '\0') return at;
    }
}

void NameTable::indexHostName(Slot slot, std::uint32_t hash) {
    // Several slots may share a host name (one whose DOS name was taken while
    // it was gone gets a new slot): the index keeps the newest.
    std::size_t at = hostIndexAt(hostName(slot), hash);
    if (hostIndex_[at].slot == NoSlot) {
        if (overFilled(indexed_ + 1, hostIndex_.size())) {
            std::vector<Indexed> old(hostIndex_.size() * 2);
            old.swap(hostIndex_);
            std::size_t mask = hostIndex_.size() - 1;
            for (const Indexed& entry : old) {
                if (entry.slot == NoSlot) continue;
                std::size_t free = entry.hash & mask;
                while (hostIndex_[free].slot != NoSlot) free = (free + 1) & mask;
                hostIndex_[free] = entry;
            }
            at = hostIndexAt(hostName(slot), hash);
        }
        ++indexed_;
    }
    hostIndex_[at] = {slot, hash};
}

void NameTable::endReading() {
    if (!unsettled_.empty()) settleNewNames(unsettled_);
    unsettled_.clear();
    shortNames_.clear();
    unsettled_.shrink_to_fit();
    sortByDosName(present());
    complete_ = true;
}

void NameTable::sortByDosName(std::vector<Slot>& slots) const {
    // Sorted as keys side by side, far quicker than through the slots, for
    // as many as fit in little room; a larger directory is sorted in place,
    // its keys made at each comparison, so that it needs no room beside its names.
    constexpr std::size_t KeyedAtMost = 16384;
    if (slots.size() <= KeyedAtMost) {
        std::vector<DosNameKey> keyed;
        keyed.reserve(slots.size());
        for (Slot slot : slots) keyed.emplace_back(names_[slot].dos, slot);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].slot;
        return;
    }
    std::sort(slots.begin(), slots.end(), [this](Slot a, Slot b) { return dosNameBefore(names_[a].dos, names_[b].dos); });
}

void NameTable::sortByHostName(std::vector<Slot>& slots) const {
    // Keys made once, side by side: eight bytes as a number decide most
    // comparisons, taken after the start every name shares ("IMG_2024",
    // "message number "), and names alike in those too are compared whole
    // without walking the slots again.
    struct Key {
        std::uint64_t head;
        std::string_view name;
        Slot slot;
        bool operator<(const Key& other) const { return head != other.head ? head < other.head : name < other.name; }
    };
    std::vector<Key> keyed;
    keyed.reserve(slots.size());
    for (Slot slot : slots) keyed.push_back({0, hostName(slot), slot});
    std::size_t shared = keyed.empty() ? 0 : keyed.front().name.size();
    for (const Key& key : keyed) {
        std::string_view first = keyed.front().name.substr(0, shared);
        shared = std::mismatch(first.begin(), first.end(), key.name.begin(), key.name.end()).first - first.begin();
    }
    for (Key& key : keyed) {
        char head[sizeof(std::uint64_t)]{};
        key.name.substr(shared).copy(head, sizeof head);
        key.head = orderWord<std::uint64_t>(head);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].slot;
}

void NameTable::settleShortNames(std::vector<Slot>& unsettled, TakenNames& taken) {
    if (shortNames_.empty()) {
        for (Slot slot : *present_) taken.claim(slot);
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

    // A name kept from before that is now some entry's short name goes to
    // that entry; its own entry is named anew.
    std::vector<Slot>& kept = present();
    auto yielding = std::stable_partition(kept.begin(), kept.end(), [&](Slot slot) { return !isShortName(names_[slot].dos); });
    for (auto at = yielding; at != kept.end(); ++at) unsettled.push_back(renamedSlot(*at));
    kept.erase(yielding, kept.end());
    for (Slot slot : kept) taken.claim(slot);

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
            present().push_back(slot);
            continue;
        }
        // The same short name twice: a volume never gives that, but a name
        // must stay unique all the same.
        if (named) slot = renamedSlot(slot);
        std::memset(names_[slot].dos, 0, DosNameSize);
        unsettled.push_back(slot);
    }
}

void NameTable::settleNewNames(std::vector<Slot>& unsettled) {
    TakenNames taken(names_, present().size() + unsettled.size() + 2 * shortNames_.size());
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
            present().push_back(slot);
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
            present().push_back(slot);
            continue;
        }
        later.push_back(slot);
    }
    sortByHostName(later);
    for (Slot slot : later)
        if (names_[slot].dos[0] != '\0' && !taken.claim(slot)) names_[slot].dos[0] = '\0';
    // The rest take aliases made from their host names alone. The names of
    // a clash all take their second form, and what is taken still is
    // numbered, in host-name order.
    std::vector<Slot> aliased;
    for (Slot slot : later)
        if (names_[slot].dos[0] == '\0') aliased.push_back(slot);
    giveAliases(aliased, AliasForm::Hashed, taken);
    giveAliases(aliased, AliasForm::Second, taken);
    for (Slot slot : aliased) {
        AliasBasis basis = aliasBasis(hostName(slot));
        for (unsigned number = 1;; ++number) {
            setDosName(slot, numberedAlias(basis, number));
            if (taken.claim(slot)) break;
        }
    }
    for (Slot slot : later) present().push_back(slot);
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

std::vector<NameTable::Slot>& NameTable::present() {
    // A search may still walk the order as it was: it keeps that copy.
    if (present_.use_count() > 1) present_ = std::make_shared<std::vector<Slot>>(*present_);
    return *present_;
}

void NameTable::clearPresent() {
    if (present_.use_count() > 1) {
        present_ = std::make_shared<std::vector<Slot>>();
    } else {
        present_->clear();
    }
}

std::vector<NameTable::Slot>::iterator NameTable::presentAt(const char (&dosName)[DosNameSize]) {
    return std::lower_bound(present().begin(), present().end(), dosName,
                            [this](Slot slot, const char (&wanted)[DosNameSize]) { return dosNameBefore(names_[slot].dos, wanted); });
}

bool NameTable::dosNameTaken(const char (&dosName)[DosNameSize]) {
    auto at = presentAt(dosName);
    return at != present().end() && sameDosName(names_[*at].dos, dosName);
}

void NameTable::insertPresent(Slot slot) { present().insert(presentAt(names_[slot].dos), slot); }

void NameTable::add(std::string_view hostName, EntryKind kind) {
    if (!complete_ || hostName.empty()) return;
    std::uint32_t hash = nameHash(hostName);
    Slot slot = hostIndex_.empty() ? NoSlot : hostIndex_[hostIndexAt(hostName, hash)].slot;
    if (slot != NoSlot) {
        Name& name = names_[slot];
        if (name.reading == reading_) return;
        // A name given before comes back when it is free, as in a reading.
        if (name.dos[0] != '\0' && !dosNameTaken(name.dos)) {
            name.reading = reading_;
            name.kind = kind;
            insertPresent(slot);
            return;
        }
        slot = addName(name.host, kind, NoHostAttribute);
    } else {
        if (hostIndex_.empty()) hostIndex_.resize(tableSizeFor(0));
        auto host = static_cast<std::uint32_t>(text_.size());
        text_.insert(text_.end(), hostName.begin(), hostName.end());
        text_.push_back('\0');
        slot = addName(host, kind, NoHostAttribute);
    }
    indexHostName(slot, hash);

    OwnName own = ownName(this->hostName(slot));
    std::memcpy(names_[slot].dos, own.dos, DosNameSize);
    if (!own.valid || own.dos[0] == '\0' || dosNameTaken(names_[slot].dos)) {
        AliasBasis basis = aliasBasis(this->hostName(slot));
        setDosName(slot, aliasOf(basis, AliasForm::Hashed));
        if (dosNameTaken(names_[slot].dos)) setDosName(slot, aliasOf(basis, AliasForm::Second));
        for (unsigned number = 1; dosNameTaken(names_[slot].dos); ++number) setDosName(slot, numberedAlias(basis, number));
    }
    insertPresent(slot);
}

void NameTable::remove(std::string_view hostName) {
    Slot slot = findHostName(hostName);
    if (slot == NoSlot) return;
    auto at = presentAt(names_[slot].dos);
    while (at != present().end() && *at != slot && sameDosName(names_[*at].dos, names_[slot].dos)) ++at;
    if (at != present().end() && *at == slot) present().erase(at);
    // Absent now: should it come back, it is a returning name, not a present one.
    names_[slot].reading = reading_ - 1;
}

std::string_view NameTable::dosName(Slot slot) const { return paddedText(names_[slot].dos); }

FcbName NameTable::fcbName(Slot slot) const { return dos::fcbName(dosName(slot)); }

NameTable::Slot NameTable::findDosName(std::string_view dosName) const {
    if (dosName.empty() || dosName.size() > DosNameSize) return NoSlot;
    char key[DosNameSize]{};
    dosName.copy(key, DosNameSize);
    auto at = std::lower_bound(present_->begin(), present_->end(), key,
                               [this](Slot slot, const char (&wanted)[DosNameSize]) { return dosNameBefore(names_[slot].dos, wanted); });
    return at != present_->end() && sameDosName(names_[*at].dos, key) ? *at : NoSlot;
}

NameTable::Slot NameTable::findHostName(std::string_view hostName) const {
    if (hostIndex_.empty() || hostName.empty()) return NoSlot;
    Slot slot = hostIndex_[hostIndexAt(hostName, nameHash(hostName))].slot;
    return slot != NoSlot && names_[slot].reading == reading_ && complete_ ? slot : NoSlot;
}

}  // namespace platform::dos
