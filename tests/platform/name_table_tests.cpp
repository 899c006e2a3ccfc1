#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/name_table.h"

using platform::dos::NameTable;
using Kind = platform::dos::EntryKind;
using Names = std::vector<std::string>;

namespace {

struct Seen {
    std::string hostName;
    Kind type = Kind::File;
};

void read(NameTable& names, const std::vector<Seen>& entries) {
    names.beginReading();
    for (const auto& entry : entries) names.see(entry.hostName, entry.type);
    names.endReading();
}

void read(NameTable& names, const Names& hostNames) {
    std::vector<Seen> entries;
    for (const auto& name : hostNames) entries.push_back({name});
    read(names, entries);
}

// The DOS names of the last reading, in the table's order.
Names dosNamesInOrder(const NameTable& names) {
    Names out;
    for (std::size_t i = 0; i < names.size(); ++i) out.emplace_back(names.dosName(names.slotAt(i)));
    return out;
}

std::string dosNameOf(const NameTable& names, const std::string& hostName) {
    NameTable::Slot slot = names.findHostName(hostName);
    return slot == NameTable::NoSlot ? "-" : std::string(names.dosName(slot));
}

}  // namespace

TEST(NameTable, ReadingsInTurn) {
    // Each step is one reading of the directory; the DOS names are those of
    // the host names present, in the same order ("-" for none).
    struct Step {
        Names present;
        Names dosNames;
    };
    struct Case {
        const char* why;
        std::vector<Step> steps;
    } cases[] = {
        {"an entry that comes back takes its name again",
         {{{"longname1.txt", "longname2.txt"}, {"LON~DA3Z.TXT", "LON~CZ3M.TXT"}},
          {{"longname2.txt"}, {"LON~CZ3M.TXT"}},
          {{"longname1.txt", "longname2.txt"}, {"LON~DA3Z.TXT", "LON~CZ3M.TXT"}}}},
        // "letter 741.txt" and "letter 1130.txt" both have "LET~G933.TXT":
        // read together from the start, both take their second forms.
        {"a name taken while its entry was gone stays with the entry that took it",
         {{{"letter 741.txt"}, {"LET~G933.TXT"}},
          {{"letter 1130.txt"}, {"LET~G933.TXT"}},
          {{"letter 741.txt", "letter 1130.txt"}, {"LE~YW7QG.TXT", "LET~G933.TXT"}},
          {{"letter 1130.txt", "letter 741.txt"}, {"LET~G933.TXT", "LE~YW7QG.TXT"}}}},
        {"a name arriving earlier in order does not take a name given",
         {{{"letter 741.txt"}, {"LET~G933.TXT"}},
          {{"letter 1130.txt", "letter 741.txt"}, {"LE~37P1R.TXT", "LET~G933.TXT"}}}},
        {"a clash that ends gives the hashed form again",
         {{{"letter 741.txt", "letter 1130.txt"}, {"LE~YW7QG.TXT", "LE~37P1R.TXT"}},
          {{"letter 1130.txt"}, {"LE~37P1R.TXT"}},
          {{"letter 1130.txt", "other.txt"}, {"LE~37P1R.TXT", "OTHER.TXT"}}}},
        {"an upper-case name arriving late does not take a name in use",
         {{{"readme.txt"}, {"README.TXT"}},
          {{"README.TXT", "readme.txt"}, {"REA~19NT.TXT", "README.TXT"}},
          {{"README.TXT"}, {"REA~19NT.TXT"}}}},
        {"an entry seen twice in one reading is one entry",
         {{{"a.txt", "b.txt", "a.txt"}, {"A.TXT", "B.TXT", "A.TXT"}},
          {{"b.txt"}, {"B.TXT"}}}},
        // A first reading finds repeats when it settles the names, later
        // ones as they come: both, for each way a name is given.
        {"an entry seen twice is one entry, whatever its kind of name",
         {{{"A.TXT", "long name.txt", "b.txt", "long name.txt", "A.TXT", "b.txt"},
           {"A.TXT", "LON~BHT7.TXT", "B.TXT", "LON~BHT7.TXT", "A.TXT", "B.TXT"}},
          {{"b.txt", "long name.txt", "C.TXT", "b.txt", "C.TXT", "long name.txt"},
           {"B.TXT", "LON~BHT7.TXT", "C.TXT", "B.TXT", "C.TXT", "LON~BHT7.TXT"}}}},
        {"names of entries no longer there are not found",
         {{{"one.txt", "two.txt"}, {"ONE.TXT", "TWO.TXT"}},
          {{"two.txt"}, {"TWO.TXT"}}}},
    };
    for (const auto& c : cases) {
        NameTable names;
        Names everyName;
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            read(names, c.steps[step].present);
            Names got;
            for (const auto& hostName : c.steps[step].present) got.push_back(dosNameOf(names, hostName));
            EXPECT_EQ(got, c.steps[step].dosNames) << c.why << ", reading " << step + 1;
            EXPECT_EQ(names.size(), std::set<std::string>(got.begin(), got.end()).size()) << c.why;
            everyName.insert(everyName.end(), c.steps[step].present.begin(), c.steps[step].present.end());
        }
        // Whatever was present before and is not now cannot be found.
        for (const auto& hostName : everyName) {
            const auto& last = c.steps.back().present;
            if (std::find(last.begin(), last.end(), hostName) == last.end()) {
                EXPECT_EQ(dosNameOf(names, hostName), "-") << c.why << ": " << hostName;
            }
        }
    }
}

TEST(NameTable, DosNameOrderAndLookUps) {
    NameTable names;
    read(names, Names{"ab", "A-", "a.b", "zeta.txt", "a", "Long File Name.doc", "b.c"});
    // Byte order of the DOS names: the shorter first, '-' before '.'.
    EXPECT_EQ(dosNamesInOrder(names), (Names{"A", "A-", "A.B", "AB", "B.C", "LON~VTH5.DOC", "ZETA.TXT"}));
    struct Case {
        const char* dosName;
        const char* hostName;  // nullptr: none
    } cases[] = {
        {"A", "a"},         {"A.B", "a.b"},       {"AB", "ab"},        {"LON~VTH5.DOC", "Long File Name.doc"},
        {"ZETA.TXT", "zeta.txt"}, {"a.b", nullptr}, {"A.", nullptr},  {"B", nullptr},
        {"ZETA.TXTX", nullptr},   {"", nullptr},   {"LONGFILENAME.DOC", nullptr},
    };
    for (const auto& c : cases) {
        NameTable::Slot slot = names.findDosName(c.dosName);
        if (c.hostName == nullptr) {
            EXPECT_EQ(slot, NameTable::NoSlot) << c.dosName;
            continue;
        }
        ASSERT_NE(slot, NameTable::NoSlot) << c.dosName;
        EXPECT_STREQ(names.hostName(slot), c.hostName);
        EXPECT_EQ(names.dosName(slot), c.dosName);
        EXPECT_EQ(names.findHostName(c.hostName), slot) << c.hostName;
    }
    EXPECT_EQ(names.findHostName("A"), NameTable::NoSlot);  // host names are found as they are
}

TEST(NameTable, TypesHiddenEntriesAndPatternForm) {
    NameTable names;
    // An entry the reading gives twice (changed meanwhile) is as it came first.
    read(names, std::vector<Seen>{{"docs", Kind::Directory}, {".profile", Kind::File}, {"pipe", Kind::Other}, {"link", Kind::Unknown},
                                  {"report.txt", Kind::Unknown}, {"NOTES", Kind::Directory}, {"docs", Kind::File},
                                  {".profile", Kind::Other}, {"NOTES", Kind::File}});
    struct Case {
        const char* dosName;
        Kind type;
        bool hidden;
        const char* fcb;
    } cases[] = {
        {"DOCS", Kind::Directory, false, "DOCS       "},
        {"PRO~AVKD", Kind::File, true, "PRO~AVKD   "},
        {"PIPE", Kind::Other, false, "PIPE       "},
        {"LINK", Kind::Unknown, false, "LINK       "},
        {"REPORT.TXT", Kind::Unknown, false, "REPORT  TXT"},
        {"NOTES", Kind::Directory, false, "NOTES      "},
    };
    EXPECT_EQ(names.size(), std::size(cases));
    for (const auto& c : cases) {
        std::size_t position = 0;
        while (position < names.size() && names.dosName(names.slotAt(position)) != c.dosName) ++position;
        ASSERT_LT(position, names.size()) << c.dosName;
        EXPECT_EQ(names.typeAt(position), c.type) << c.dosName;
        EXPECT_EQ(names.hiddenAt(position), c.hidden) << c.dosName;
        auto fcb = names.fcbName(names.slotAt(position));
        EXPECT_EQ(std::string(fcb.begin(), fcb.end()), c.fcb) << c.dosName;
    }
}

TEST(NameTable, SlotsHeldBeforeAReadingKeepTheirNames) {
    // A search holds slots across later readings: each still names the entry
    // as it did, even when that entry comes back under another name.
    NameTable names;
    // Both have "LET~G933.TXT"; the later gets its second form while the first is there.
    read(names, Names{"letter 741.txt", "other.txt"});
    NameTable::Slot held = names.findHostName("letter 741.txt");
    ASSERT_NE(held, NameTable::NoSlot);
    read(names, Names{"other.txt", "letter 1130.txt"});
    read(names, Names{"letter 741.txt", "other.txt", "letter 1130.txt"});
    EXPECT_EQ(names.dosName(held), "LET~G933.TXT");
    EXPECT_STREQ(names.hostName(held), "letter 741.txt");
    NameTable::Slot now = names.findHostName("letter 741.txt");
    EXPECT_NE(now, held);
    EXPECT_EQ(names.dosName(now), "LE~YW7QG.TXT");
    EXPECT_STREQ(names.hostName(now), "letter 741.txt");
}

TEST(NameTable, ThousandsOfEntries) {
    // Names that all need aliases: settled again from scratch, the ones that
    // stay would take other numbers.
    Names hostNames;
    for (int i = 0; i < 5000; ++i) hostNames.push_back("file number " + std::to_string(i) + ".data");
    NameTable names;
    read(names, hostNames);
    ASSERT_EQ(names.size(), hostNames.size());
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(names.dosName(names.slotAt(i - 1)), names.dosName(names.slotAt(i)));
    // Half of them go, a few come: the rest keep their names.
    Names next;
    for (int i = 0; i < 5000; i += 2) next.push_back(hostNames[i]);
    for (int i = 0; i < 10; ++i) next.push_back("new" + std::to_string(i) + ".dat");
    std::vector<std::string> before;
    for (int i = 0; i < 5000; i += 2) before.push_back(dosNameOf(names, hostNames[i]));
    read(names, next);
    EXPECT_EQ(names.size(), next.size());
    for (int i = 0, k = 0; i < 5000; i += 2, ++k) EXPECT_EQ(dosNameOf(names, hostNames[i]), before[k]) << hostNames[i];
    EXPECT_EQ(dosNameOf(names, "new3.dat"), "NEW3.DAT");
    EXPECT_EQ(dosNameOf(names, hostNames[1]), "-");
}

TEST(NameTable, OwnChangesGiveTheNamesAReadingKeeps) {
    // Changes the program made itself, written in between readings: the names
    // are those a reading gives new entries, and a reading of the same
    // entries afterwards keeps every one of them.
    struct Change {
        bool add;
        const char* hostName;
    };
    struct Case {
        const char* why;
        Names before;
        std::vector<Change> changes;
        Names present;  // host names after the changes
        Names dosNames;
    } cases[] = {
        {"a valid name keeps its own", {"a.txt"}, {{true, "NEW.H$$"}}, {"a.txt", "NEW.H$$"}, {"A.TXT", "NEW.H$$"}},
        {"lower case gets its upper-case form", {}, {{true, "area.bak"}}, {"area.bak"}, {"AREA.BAK"}},
        {"removed, then renamed in",
         {"AREA.HDR", "AREA.H$$"},
         {{false, "AREA.HDR"}, {true, "AREA.bak"}, {false, "AREA.H$$"}, {true, "AREA.HDR"}},
         {"AREA.HDR", "AREA.bak"},
         {"AREA.BAK", "AREA.HDR"}},
        {"a long name gets its alias",
         {"longname1.txt"},
         {{true, "longname2.txt"}},
         {"longname1.txt", "longname2.txt"},
         {"LON~CZ3M.TXT", "LON~DA3Z.TXT"}},
        {"a name that comes back takes its alias",
         {"longname1.txt", "longname2.txt"},
         {{false, "longname1.txt"}, {true, "longname1.txt"}},
         {"longname1.txt", "longname2.txt"},
         {"LON~CZ3M.TXT", "LON~DA3Z.TXT"}},
        {"a name whose alias was taken meanwhile takes its second form",
         {"letter 741.txt"},
         {{false, "letter 741.txt"}, {true, "letter 1130.txt"}, {true, "letter 741.txt"}},
         {"letter 741.txt", "letter 1130.txt"},
         {"LET~G933.TXT", "LE~YW7QG.TXT"}},
        {"removing what is not there changes nothing", {"a.txt"}, {{false, "b.txt"}}, {"a.txt"}, {"A.TXT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NameTable names;
        read(names, c.before);
        for (const Change& change : c.changes) {
            if (change.add)
                names.add(change.hostName, Kind::File);
            else
                names.remove(change.hostName);
        }
        EXPECT_EQ(dosNamesInOrder(names), c.dosNames);
        for (const auto& hostName : c.present) EXPECT_NE(names.findHostName(hostName), NameTable::NoSlot) << hostName;
        for (const auto& dosName : c.dosNames) EXPECT_NE(names.findDosName(dosName), NameTable::NoSlot) << dosName;
        read(names, c.present);
        EXPECT_EQ(dosNamesInOrder(names), c.dosNames);
    }
}

TEST(NameTable, VolumeShortNames) {
    // Each step is one reading: the host names with the volume's short names
    // ("" for none), and the DOS names they get, in the same order.
    struct Entry {
        const char* hostName;
        const char* shortName;
    };
    struct Step {
        std::vector<Entry> present;
        Names dosNames;
    };
    struct Case {
        const char* why;
        std::vector<Step> steps;
    } cases[] = {
        {"the volume's short name is the DOS name, even where an alias would differ",
         {{{{"My Letter.txt", "MYLETT~2.TXT"}, {"Long Name.txt", "longna~1.txt"}}, {"MYLETT~2.TXT", "LONGNA~1.TXT"}}}},
        {"an alias never takes another entry's short name",
         {{{{"My Letter.txt", ""}, {"My Letters.txt", "MYL~A0YA.TXT"}}, {"MY~Z95NN.TXT", "MYL~A0YA.TXT"}}}},
        {"an own name never takes another entry's short name",
         {{{{"myl~a0ya.txt", ""}, {"My Letters.txt", "MYL~A0YA.TXT"}}, {"MYL~RV8E.TXT", "MYL~A0YA.TXT"}}}},
        {"a short name that is no valid DOS name counts as none",
         {{{{"long name.txt", "LONGNAMEXX.TXT"}, {"console", "CON"}, {"two dots", "A.B.C"}},
           {"LON~BHT7.TXT", "CONSOLE", "TWO~RMMW"}}}},
        {"a name from an earlier reading yields to a new entry's short name",
         {{{{"My Letter.txt", ""}}, {"MYL~A0YA.TXT"}},
          {{{"My Letter.txt", ""}, {"My Letters.txt", "MYL~A0YA.TXT"}}, {"MY~Z95NN.TXT", "MYL~A0YA.TXT"}},
          {{{"My Letter.txt", ""}, {"My Letters.txt", "MYL~A0YA.TXT"}}, {"MY~Z95NN.TXT", "MYL~A0YA.TXT"}}}},
        {"a short name the volume gives later replaces the name given before",
         {{{{"My Letter.txt", ""}}, {"MYL~A0YA.TXT"}},
          {{{"My Letter.txt", "MYLETT~3.TXT"}}, {"MYLETT~3.TXT"}},
          {{{"My Letter.txt", ""}}, {"MYLETT~3.TXT"}}}},
        {"an entry seen twice with its short name is one entry",
         {{{{"a long one.txt", "ALONGO~1.TXT"}, {"b.txt", ""}, {"a long one.txt", "ALONGO~1.TXT"}},
           {"ALONGO~1.TXT", "B.TXT", "ALONGO~1.TXT"}}}},
        {"a short name given twice names one entry",
         {{{{"a long one.txt", "ALONGO~1.TXT"}, {"a long two.txt", "ALONGO~1.TXT"}}, {"ALONGO~1.TXT", "ALO~N9CH.TXT"}}}},
    };
    for (const auto& c : cases) {
        NameTable names;
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            names.beginReading();
            for (const auto& entry : c.steps[step].present)
                names.see(entry.hostName, Kind::File, platform::dos::NoHostAttribute, entry.shortName);
            names.endReading();
            Names got;
            for (const auto& entry : c.steps[step].present) got.push_back(dosNameOf(names, entry.hostName));
            EXPECT_EQ(got, c.steps[step].dosNames) << c.why << ", reading " << step + 1;
            std::set<std::string> hostNames;
            for (const auto& entry : c.steps[step].present) hostNames.insert(entry.hostName);
            EXPECT_EQ(names.size(), hostNames.size()) << c.why;
            for (const auto& name : got) EXPECT_NE(names.findDosName(name), NameTable::NoSlot) << c.why << ": " << name;
        }
    }
}

TEST(NameTable, ASlotHeldByASearchKeepsTheNameItYielded) {
    NameTable names;
    names.beginReading();
    names.see("My Letter.txt", Kind::File);
    names.endReading();
    NameTable::Slot held = names.findHostName("My Letter.txt");
    names.beginReading();
    names.see("My Letter.txt", Kind::File);
    names.see("My Letters.txt", Kind::File, platform::dos::NoHostAttribute, "MYL~A0YA.TXT");
    names.endReading();
    EXPECT_EQ(names.dosName(held), "MYL~A0YA.TXT");
    EXPECT_EQ(dosNameOf(names, "My Letter.txt"), "MY~Z95NN.TXT");
    EXPECT_STREQ(names.hostName(names.findDosName("MYL~A0YA.TXT")), "My Letters.txt");
}

TEST(NameTable, HostAttributesDecideHidden) {
    using platform::AttrArchive;
    using platform::AttrDirectory;
    using platform::AttrHidden;
    using platform::AttrSystem;
    NameTable names;
    names.beginReading();
    names.see("docs", Kind::Directory, AttrDirectory | AttrHidden);
    names.see(".profile", Kind::File, AttrArchive);
    names.see("pagefile.sys", Kind::File, AttrArchive | AttrHidden | AttrSystem);
    names.see(".cache", Kind::Directory);
    names.endReading();
    struct Case {
        const char* hostName;
        bool hidden;
        std::uint8_t hostAttribute;
    } cases[] = {
        {"docs", true, AttrDirectory | AttrHidden},
        {".profile", false, AttrArchive},
        {"pagefile.sys", true, AttrArchive | AttrHidden | AttrSystem},
        {".cache", true, platform::dos::NoHostAttribute},  // no bits from the host: the leading dot hides
    };
    for (const auto& c : cases) {
        NameTable::Slot slot = names.findHostName(c.hostName);
        ASSERT_NE(slot, NameTable::NoSlot) << c.hostName;
        EXPECT_EQ(names.hiddenOf(slot), c.hidden) << c.hostName;
        EXPECT_EQ(names.hostAttributeOf(slot), c.hostAttribute) << c.hostName;
    }
}
