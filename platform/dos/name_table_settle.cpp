// How a reading's new names are settled: the volume's short names, names
// given before, own names, then aliases of each form in turn. Each step goes
// once over the names it is given, in the order they come, and decides
// clashes as it meets them, so that a million names alike take no longer
// than a million others, and no room beyond their slots and one table.

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/dos/name_table.h"

namespace platform::dos {
namespace {

// A DOS name's hash, made from its twelve bytes at once and mixed so that
// names alike but for a few characters (aliases) spread over the table.
std::uint64_t dosNameHash(const char (&dosName)[DosNameSize]) {
    std::uint64_t head;
    std::uint32_t tail;
    std::memcpy(&head, dosName, sizeof head);
    std::memcpy(&tail, dosName + sizeof head, sizeof tail);
    std::uint64_t hash = head * 0x9E3779B97F4A7C15ull ^ tail;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

}  // namespace

// The DOS names taken in one reading: a new name must differ from all of
// them. The slots that hold them, placed by their names' hashes with an
// eighth of the places left free, and beside each place a byte of the
// hash, so that a name is looked at only where that byte is the one
// sought: a look at a record far away in memory takes longer than all the
// rest. A million names take under six megabytes.
class NameTable::TakenNames {
public:
    TakenNames(const std::vector<Name>& names, std::size_t expected)
        : names_(names), slots_(roomFor(expected), NoSlot), marks_(slots_.size()) {}

    // Asks ahead for the place where the slot's DOS name would be.
    void askFor(Slot slot) const {
        std::size_t home = homeOf(dosNameHash(names_[slot].dos));
        prefetch(&slots_[home]);
        prefetch(&marks_[home]);
    }
    // Asks ahead for the records of the slots placed from where the slot's
    // name would be: the one that holds it, and those a release moves.
    void askForNeighbours(Slot slot) const {
        std::size_t at = homeOf(dosNameHash(names_[slot].dos));
        for (std::size_t seen = 0; seen < NeighboursAsked && slots_[at] != NoSlot; ++seen, at = following(at))
            prefetch(&names_[slots_[at]]);
    }

    // The slot that holds the slot's DOS name; NoSlot when none does.
    Slot holder(Slot slot) const { return slots_[placeOf(slot, dosNameHash(names_[slot].dos))]; }
    // The same as far as the places tell, without looking at the names:
    // the first slot placed from where the name would be with its mark.
    Slot likelyHolder(Slot slot) const {
        std::uint64_t hash = dosNameHash(names_[slot].dos);
        for (std::size_t at = homeOf(hash); slots_[at] != NoSlot; at = following(at))
            if (marks_[at] == markOf(hash)) return slots_[at];
        return NoSlot;
    }

    // Takes the slot's DOS name and gives NoSlot; or, when another slot has
    // it already, gives that one.
    Slot claimOrHolder(Slot slot) {
        std::uint64_t hash = dosNameHash(names_[slot].dos);
        std::size_t at = placeOf(slot, hash);
        if (slots_[at] != NoSlot) return slots_[at];
        if (hashTableOverFilled(count_ + 1, slots_.size())) {
            grow();
            at = placeOf(slot, hash);
        }
        slots_[at] = slot;
        marks_[at] = markOf(hash);
        ++count_;
        return NoSlot;
    }
    bool claim(Slot slot) { return claimOrHolder(slot) == NoSlot; }

    // The slot takes the DOS name its holder has (the same as its own).
    void handOver(Slot holder, Slot slot) { slots_[placeOf(holder, dosNameHash(names_[holder].dos))] = slot; }

    // The slot, which holds its DOS name, gives it up. The names placed after
    // it move back where their probes would otherwise stop short.
    void release(Slot slot) {
        std::size_t hole = placeOf(slot, dosNameHash(names_[slot].dos));
        slots_[hole] = NoSlot;
        --count_;
        for (std::size_t at = following(hole); slots_[at] != NoSlot; at = following(at)) {
            std::size_t home = homeOf(dosNameHash(names_[slots_[at]].dos));
            bool reachesHole = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
            if (!reachesHole) continue;
            slots_[hole] = slots_[at];
            marks_[hole] = marks_[at];
            slots_[at] = NoSlot;
            hole = at;
        }
    }

private:
    static constexpr std::size_t NeighboursAsked = 4;

    static std::size_t roomFor(std::size_t count) {
        std::size_t room = count + count / 7 + 1;
        while (hashTableOverFilled(count, room)) ++room;
        return std::max<std::size_t>(room, 16);
    }
    // The high half of the hash places a name, its lowest byte marks it.
    static std::uint8_t markOf(std::uint64_t hash) { return static_cast<std::uint8_t>(hash); }
    std::size_t homeOf(std::uint64_t hash) const { return static_cast<std::size_t>(((hash >> 32) * slots_.size()) >> 32); }
    std::size_t following(std::size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }
    // Where the slot's name is, or the free place where it would go.
    std::size_t placeOf(Slot slot, std::uint64_t hash) const {
        std::uint8_t mark = markOf(hash);
        std::size_t at = homeOf(hash);
        while (slots_[at] != NoSlot && (marks_[at] != mark || !sameDosName(names_[slots_[at]].dos, names_[slot].dos)))
            at = following(at);
        return at;
    }
    void grow() {
        std::vector<Slot> old(roomFor(2 * count_), NoSlot);
        old.swap(slots_);
        marks_.assign(slots_.size(), 0);
        for (Slot slot : old) {
            if (slot == NoSlot) continue;
            std::uint64_t hash = dosNameHash(names_[slot].dos);
            std::size_t at = homeOf(hash);
            while (slots_[at] != NoSlot) at = following(at);
            slots_[at] = slot;
            marks_[at] = markOf(hash);
        }
    }

    const std::vector<Name>& names_;
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> marks_;  // beside slots_
    std::size_t count_ = 0;
};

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

    // Names given before come back in host-name order, so that the same
    // contents always give the same names.
    auto returned = std::partition(unsettled.begin(), unsettled.end(), [this](Slot slot) { return names_[slot].dos[0] == '\0'; });
    std::vector<Slot> returning(returned, unsettled.end());
    unsettled.erase(returned, unsettled.end());
    sortByHostName(returning);
    for (Slot slot : returning) {
        if (taken.claim(slot)) {
            present.push_back(slot);
            continue;
        }
        // Its old name went to another entry meanwhile: it gets a new slot,
        // and searches that still hold the old one keep seeing the old name.
        unsettled.push_back(renamedSlot(slot));
    }

    // The rest take their own names where they can, and aliases made from
    // their host names alone: the names of a clash all take their second
    // form, and what is taken still is numbered, in host-name order.
    std::size_t unnamed = 0;
    giveOwnNames(unsettled, unnamed, taken);
    giveAliases(unsettled, unnamed, AliasForm::Hashed, taken);
    giveAliases(unsettled, unnamed, AliasForm::Second, taken);
    giveNumberedAliases(unsettled, unnamed, taken);
    std::erase_if(unsettled, [this](Slot slot) { return !seenNow(slot); });
    // A first reading's names become the present ones where they stand.
    if (present.empty())
        present.swap(unsettled);
    else
        present.insert(present.end(), unsettled.begin(), unsettled.end());
}

namespace {

// Moves the slots from `unnamed` on that `named` says have a name (or were
// given up) before the others, and `unnamed` past them.
template <class Named>
void setNamedApart(std::vector<NameSlot>& slots, std::size_t& unnamed, const Named& named) {
    auto rest = std::partition(slots.begin() + static_cast<std::ptrdiff_t>(unnamed), slots.end(), named);
    unnamed = static_cast<std::size_t>(rest - slots.begin());
}

}  // namespace

// How far ahead the steps ask for the places of the names they will claim.
constexpr std::size_t AskedAhead = 64;

void NameTable::giveOwnNames(std::vector<Slot>& slots, std::size_t& unnamed, TakenNames& taken) {
    // A valid name in upper case is the host name itself: it can only clash
    // with a name given already, or with itself given twice. The others wait
    // until all of those have theirs: "README.TXT" keeps its name beside
    // "readme.txt", whichever comes first.
    constexpr std::uint8_t First = Trying;
    constexpr std::uint8_t Later = Clashing;
    for (std::size_t at = unnamed; at < slots.size(); ++at) {
        Slot slot = slots[at];
        OwnName own = ownName(hostName(slot));
        std::memcpy(names_[slot].dos, own.dos, DosNameSize);
        if (own.valid) states_[slot] |= own.upperCase ? First : Later;
    }
    auto claimEach = [&](std::uint8_t round, auto claimOne) {
        for (std::size_t at = unnamed; at < slots.size(); ++at) {
            if (at + AskedAhead < slots.size() && (states_[slots[at + AskedAhead]] & round) != 0)
                taken.askFor(slots[at + AskedAhead]);
            Slot slot = slots[at];
            if ((states_[slot] & round) == 0) continue;
            states_[slot] &= static_cast<std::uint8_t>(~round);
            claimOne(slot);
        }
    };
    claimEach(First, [&](Slot slot) {
        Slot holder = taken.claimOrHolder(slot);
        if (holder != NoSlot && !isRepeatOf(slot, holder)) names_[slot].dos[0] = '\0';
    });
    // Of two that become the same name, the first in host-name order has
    // it, whatever order they come in: a later one meeting an earlier holder
    // of this round takes the name from it.
    claimEach(Later, [&](Slot slot) {
        Slot holder = taken.claimOrHolder(slot);
        if (holder == NoSlot) {
            states_[slot] |= Trying;
        } else if (isRepeatOf(slot, holder)) {
            return;
        } else if ((states_[holder] & Trying) != 0 && std::strcmp(hostName(slot), hostName(holder)) < 0) {
            taken.handOver(holder, slot);
            states_[holder] &= static_cast<std::uint8_t>(~Trying);
            names_[holder].dos[0] = '\0';
            states_[slot] |= Trying;
        } else {
            names_[slot].dos[0] = '\0';
        }
    });
    std::size_t first = unnamed;
    setNamedApart(slots, unnamed, [this](Slot slot) { return names_[slot].dos[0] != '\0' || !seenNow(slot); });
    for (std::size_t at = first; at < unnamed; ++at) states_[slots[at]] &= static_cast<std::uint8_t>(~StepBits);
}

void NameTable::giveAliases(std::vector<Slot>& slots, std::size_t& unnamed, AliasForm form, TakenNames& taken) {
    for (std::size_t at = unnamed; at < slots.size(); ++at)
        writeAlias(aliasBasis(hostName(slots[at])), form, names_[slots[at]].dos);
    // A name met again is a clash (or a repeat): the records near its
    // place, and its holder's host name where a repeat may be, are asked for
    // ahead too.
    bool repeatsPossible = !hosts_.built();
    for (std::size_t at = unnamed; at < slots.size(); ++at) {
        if (at + AskedAhead < slots.size()) taken.askFor(slots[at + AskedAhead]);
        if (at + AskedAhead / 2 < slots.size()) taken.askForNeighbours(slots[at + AskedAhead / 2]);
        if (repeatsPossible && at + AskedAhead / 4 < slots.size()) {
            Slot holder = taken.likelyHolder(slots[at + AskedAhead / 4]);
            if (holder != NoSlot) prefetch(hostName(holder));
        }
        Slot slot = slots[at];
        Slot holder = taken.claimOrHolder(slot);
        if (holder == NoSlot) {
            states_[slot] |= Trying;
            continue;
        }
        if (isRepeatOf(slot, holder)) continue;
        // Taken by a name given already, or tried by another of this step.
        states_[slot] |= Clashing;
        if ((states_[holder] & Trying) != 0) states_[holder] |= Clashing;
    }
    // Neither name of a clash may keep the alias: a path written while one
    // of them was alone would name the other one now.
    auto bothBits = [this](Slot slot) { return (states_[slot] & StepBits) == StepBits; };
    for (std::size_t at = unnamed; at < slots.size(); ++at) {
        if (at + AskedAhead < slots.size() && bothBits(slots[at + AskedAhead])) taken.askFor(slots[at + AskedAhead]);
        if (at + AskedAhead / 2 < slots.size() && bothBits(slots[at + AskedAhead / 2]))
            taken.askForNeighbours(slots[at + AskedAhead / 2]);
        if (bothBits(slots[at])) taken.release(slots[at]);
    }
    std::size_t first = unnamed;
    setNamedApart(slots, unnamed, [this](Slot slot) { return (states_[slot] & StepBits) == Trying || !seenNow(slot); });
    for (std::size_t at = first; at < slots.size(); ++at) {
        states_[slots[at]] &= static_cast<std::uint8_t>(~StepBits);
        if (at >= unnamed) names_[slots[at]].dos[0] = '\0';
    }
}

void NameTable::giveNumberedAliases(std::vector<Slot>& slots, std::size_t& unnamed, TakenNames& taken) {
    if (unnamed == slots.size()) return;
    std::vector<Slot> numbered(slots.begin() + static_cast<std::ptrdiff_t>(unnamed), slots.end());
    sortByHostName(numbered);
    if (!hosts_.built()) dropRepeats(numbered);
    // The names whose numbers have as many digits share their start and
    // extension, and so every number tried: where a number was taken for
    // one, it is for those after it. So each such family keeps the next
    // number to try, and no number is tried twice.
    std::unordered_map<std::string, unsigned> nextTry;
    for (Slot slot : numbered) {
        AliasBasis basis = aliasBasis(hostName(slot));
        bool named = false;
        for (unsigned smallest = 1; !named && smallest <= LargestAliasNumber; smallest *= 10) {
            writeNumberedAlias(basis, smallest, names_[slot].dos);
            unsigned& number = nextTry.try_emplace(std::string(names_[slot].dos, DosNameSize), smallest).first->second;
            for (; !named && number <= std::min(smallest * 10 - 1, LargestAliasNumber); ++number) {
                writeNumberedAlias(basis, number, names_[slot].dos);
                named = taken.claim(slot);
            }
        }
        if (named) continue;
        // Ten million names of one start and extension: the ones past them
        // cannot be named, and are left out as if the reading had not seen them.
        names_[slot].dos[0] = '\0';
        states_[slot] &= EntryBits;
    }
    unnamed = slots.size();
}

void NameTable::giveUpRepeat(Slot repeat, Slot first) {
    // The entry is as the reading first gave it.
    if (repeat < first) markSeen(first, typeOf(repeat), hostAttributeOf(repeat));
    names_[repeat].dos[0] = '\0';
    states_[repeat] &= EntryBits;
}

bool NameTable::isRepeat(Slot slot, const TakenNames& taken) { return isRepeatOf(slot, taken.holder(slot)); }

bool NameTable::isRepeatOf(Slot slot, Slot holder) {
    if (hosts_.built() || holder == NoSlot || holder == slot || std::strcmp(hostName(holder), hostName(slot)) != 0) return false;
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

}  // namespace platform::dos
