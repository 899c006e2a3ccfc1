#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/dos_name_order.h"
#include "platform/dos/host_name_index.h"
#include "platform/dos/wildcard.h"
#include "platform/dos_services.h"
#include "platform/dos/short_alias.h"

// The DOS names of one host directory, held for the whole run in little
// room: the host names in blocks of text, and for each a fixed-size DOS
// name. A directory of 10,000 entries costs a few hundred kilobytes; an
// entry of a large one read once, 21 bytes beside its host name (27 while
// the names are settled; the index of host names that a later reading
// needs adds 9 to 18). Reading it again only settles the names that are new.

namespace platform::dos {

class NameTable {
public:
    // A host name with the DOS name it was given. Never changed once made, so
    // a search may keep slots while the table is read again.
    using Slot = NameSlot;
    static constexpr Slot NoSlot = NoNameSlot;

    // One reading of the directory: every host name present is seen once,
    // with the kind of entry the directory gives for it (Unknown when it
    // gives none). When the reading ends, names that were present at the
    // last reading keep their DOS names; the others are settled over the
    // host names in sorted order: a name given before comes back when it is
    // free, then the valid 8.3 names already in upper case, then the other
    // valid ones, then aliases for the rest, each made from its host name
    // alone (short_alias.h). So the same contents always give the same
    // names, a name needing an alias has the same one beside any others but
    // the few whose alias is the same, and "README.TXT" keeps its name
    // beside "readme.txt".
    //
    // Where the volume keeps a short name of its own for an entry (Windows),
    // that is its DOS name when it is a valid one, and it goes before all
    // the others: the volume keeps its short names apart from its entries'
    // names, so no name the table makes may take one. A name from an
    // earlier reading that a new entry's short name now claims is given up
    // for another.
    void beginReading();
    // Room for a directory whose listing takes about that many bytes, set
    // aside before a reading: growing step by step would hold the old and
    // the new copy at once. Room never written costs no memory.
    void expect(std::uint64_t listingBytes);
    // `hostAttribute`: the host's own attribute bits where it keeps them;
    // `shortName`: the volume's own 8.3 name, where it keeps one.
    void see(std::string_view hostName, EntryKind kind, std::uint8_t hostAttribute = NoHostAttribute,
             std::string_view shortName = {});
    void endReading();

    // A change the program made itself, written in without reading the
    // directory again: an entry made (given its DOS name as a reading would
    // give a new one) or removed. Only between readings.
    void add(std::string_view hostName, EntryKind kind);
    void remove(std::string_view hostName);

    // The entries of the last reading, in DOS name order.
    std::size_t size() const { return present_.view().size(); }
    Slot slotAt(std::size_t position) const { return present_.view()[position]; }
    EntryKind typeAt(std::size_t position) const { return typeOf(slotAt(position)); }
    bool hiddenAt(std::size_t position) const { return hiddenOf(slotAt(position)); }
    // The same order, kept as it is now: later readings and changes leave
    // this copy alone, so a search can walk it as far as it is asked to.
    std::shared_ptr<const std::vector<Slot>> presentOrder() const { return present_.share(); }

    // As the last reading that saw the slot's name gave them.
    EntryKind typeOf(Slot slot) const { return static_cast<EntryKind>(states_[slot] & KindBits); }
    // The host's own attribute bits as the last reading gave them, or NoHostAttribute.
    std::uint8_t hostAttributeOf(Slot slot) const {
        return slot < attributes_.size() ? attributes_[slot] : NoHostAttribute;
    }
    // Whether the host name starts with a dot, known without reading the
    // name: a search passes over a million entries by this and their kinds.
    bool dotNameOf(Slot slot) const { return (states_[slot] & DotName) != 0; }
    // Hidden as the host's bits say, or as the attribute rule has it from the name alone.
    bool hiddenOf(Slot slot) const {
        return (entryAttributeOf(EntryKind::Other, true, dotNameOf(slot), hostAttributeOf(slot)) & AttrHidden) != 0;
    }

    // NUL-terminated, as the host calls take it.
    const char* hostName(Slot slot) const { return hosts_.text(names_[slot].host); }
    std::string_view dosName(Slot slot) const;
    FcbName fcbName(Slot slot) const;

    // The slot of the entry of the last reading with that DOS name (upper
    // case) or host name; NoSlot when there is none.
    Slot findDosName(std::string_view dosName) const;
    Slot findHostName(std::string_view hostName) const;

private:
    // Sixteen bytes a name: a million entries are a million of these.
    struct Name {
        char dos[DosNameSize]{};    // NUL-padded; empty while being settled
        std::uint32_t host = 0;     // where the host name is in hosts_
    };
    static_assert(sizeof(Name) == 16);

    // Beside each name, a byte: the kind of entry as seen last, whether its
    // host name starts with a dot, whether the reading in progress (or,
    // between readings, the last one) saw it, and whether the one before
    // did. While names are settled, two more bits say where a name stands
    // in the step in progress.
    static constexpr std::uint8_t KindBits = 0x03;
    static constexpr std::uint8_t DotName = 0x40;
    static constexpr std::uint8_t EntryBits = KindBits | DotName;  // what a slot's entry is
    static constexpr std::uint8_t SeenNow = 0x04;
    static constexpr std::uint8_t SeenBefore = 0x08;
    // Holds the DOS name it tries in the step's table of taken names.
    static constexpr std::uint8_t Trying = 0x10;
    // Another name of the step tries the same DOS name, or a name given
    // already has it: it goes on to its next form.
    static constexpr std::uint8_t Clashing = 0x20;
    static constexpr std::uint8_t StepBits = Trying | Clashing;
    static_assert(static_cast<std::uint8_t>(EntryKind::Other) <= KindBits);

    // A volume's own short name, seen in the reading in progress.
    struct ShortNameSeen {
        Slot slot = NoSlot;
        char dos[DosNameSize]{};
    };

    class TakenNames;

    // A new slot for a host name not stored yet, or stored at `host`.
    Slot storeName(std::string_view hostName, EntryKind kind, std::uint8_t attribute);
    Slot addName(std::uint32_t host, EntryKind kind, std::uint8_t attribute);
    bool seenNow(Slot slot) const { return (states_[slot] & SeenNow) != 0; }
    // Seen now, of that kind and with those host bits.
    void markSeen(Slot slot, EntryKind kind, std::uint8_t attribute);
    // The index is made when a lookup by host name first needs it: a
    // directory read once and listed needs none. Every named slot goes in;
    // a slot without a name is one given up.
    void indexHostNames() const;
    // The same host name in a new slot, its DOS name still to settle: the
    // old slot keeps the old name for the searches that hold it.
    Slot renamedSlot(Slot slot);
    void indexHostName(Slot slot, std::uint32_t hash);
    Slot indexedSlot(std::string_view hostName, std::uint32_t hash) const;
    // Without the index, a reading cannot see that the directory gave an
    // entry twice (as one changed while it is read may) until it settles the
    // names: a repeat has its first sighting's host name. It is given up,
    // and the first sighting kept as the reading gave it.
    void giveUpRepeat(Slot repeat, Slot first);
    // Whether a slot whose DOS name `taken` refused is a repeat (given up if so).
    bool isRepeat(Slot slot, const TakenNames& taken);
    // The same, `holder` being the slot that has its name.
    bool isRepeatOf(Slot slot, Slot holder);
    // Gives up the repeats in `slots`, sorted by host name, and leaves the first sightings.
    void dropRepeats(std::vector<Slot>& slots);
    // Gives the volume's short names first, and takes them from names of an
    // earlier reading; drops their slots from `unsettled` and puts those that
    // lost their earlier names there. Claims every name it gives in `taken`.
    void settleShortNames(std::vector<Slot>& unsettled, TakenNames& taken);
    // Names every slot of `unsettled` (a first reading's repeats are given
    // up and left out) and moves them among the present ones.
    void settleNewNames(std::vector<Slot>& unsettled);
    // Each step below names what it can of the slots from `unnamed` on,
    // moves them before the others and `unnamed` past them (with the repeats
    // it gives up), and claims in `taken` every name it gives.
    // Own names: those in upper case first, then the others, the first in
    // host-name order taking a name two of them have.
    void giveOwnNames(std::vector<Slot>& slots, std::size_t& unnamed, TakenNames& taken);
    // Aliases of one form, given where no other slot of the step has it too.
    void giveAliases(std::vector<Slot>& slots, std::size_t& unnamed, AliasForm form, TakenNames& taken);
    // Numbered aliases, the first number free, in host-name order.
    void giveNumberedAliases(std::vector<Slot>& slots, std::size_t& unnamed, TakenNames& taken);
    // Names the slot by the first alias that `claim` takes: the hashed form,
    // the second form, then numbered from 1.
    template <class Claim>
    void claimAlias(Slot slot, const Claim& claim);
    void sortByDosName(std::vector<Slot>& slots) const;
    void sortByHostName(std::vector<Slot>& slots) const;
    // Puts a slot among the present ones, in DOS name order.
    void insertPresent(Slot slot);
    std::vector<Slot>::iterator presentAt(const char (&dosName)[DosNameSize]);
    bool dosNameTaken(const char (&dosName)[DosNameSize]);

    // The host names and their index; the index may be made by a lookup.
    mutable HostNameIndex hosts_;
    std::vector<Name> names_;
    std::vector<std::uint8_t> states_;      // beside names_
    std::vector<std::uint8_t> attributes_;  // beside names_, or empty while no host gave its bits
    SharedOrder present_;  // in DOS name order
    std::vector<Slot> unsettled_;    // of the reading in progress
    std::vector<ShortNameSeen> shortNames_;  // of the reading in progress
    bool complete_ = true;  // the last reading ended
};

}  // namespace platform::dos
