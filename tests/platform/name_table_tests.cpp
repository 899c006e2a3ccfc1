#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/name_table.h"
#include "platform/dos/short_alias.h"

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
    // An entry the reading gives twice (changed meanwhile) is as it came first.
    const std::vector<Seen> entries{{"docs", Kind::Directory}, {".profile", Kind::File}, {"pipe", Kind::Other},
                                    {"link", Kind::Unknown},   {"report.txt", Kind::Unknown}, {"NOTES", Kind::Directory},
                                    {"docs", Kind::File},      {".profile", Kind::Other},     {"NOTES", Kind::File}};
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
    // The first reading settles the names, the second finds them settled.
    NameTable names;
    for (int reading = 1; reading <= 2; ++reading) {
        SCOPED_TRACE("reading " + std::to_string(reading));
        read(names, entries);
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

namespace {

namespace dos = platform::dos;

using NamePairs = std::vector<std::pair<std::string, std::string>>;  // host name, DOS name

// The DOS names the rules give the host names of a first reading, worked out
// plainly, step by step as the rules are told: own names in upper case; the
// other own names, the first in host-name order taking a name that two
// have; the hashed aliases that no other name needing one has and no name
// given has taken; the second forms the same way; then the first number
// free, in host-name order. In host-name order.
NamePairs namesByTheRules(Names hostNames) {
    std::sort(hostNames.begin(), hostNames.end());
    hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
    Names dosNames(hostNames.size());  // empty: none yet
    Names taken;                       // sorted, given by the steps before
    auto endStep = [&] {
        taken.clear();
        for (const auto& dosName : dosNames)
            if (!dosName.empty()) taken.push_back(dosName);
        std::sort(taken.begin(), taken.end());
    };
    // Each wanted name with the host name's place, in host-name order: the
    // first of the names that want the same one gets it if no step before
    // took it, and only when it is alone if `aloneOnly`.
    auto giveWanted = [&](auto wantedOf, bool aloneOnly) {
        std::vector<std::pair<std::string, std::size_t>> wanted;
        for (std::size_t i = 0; i < hostNames.size(); ++i) {
            if (!dosNames[i].empty()) continue;
            std::string name = wantedOf(hostNames[i]);
            if (!name.empty()) wanted.emplace_back(name, i);
        }
        std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t first = 0, end = 0; first < wanted.size(); first = end) {
            for (end = first + 1; end < wanted.size() && wanted[end].first == wanted[first].first;) ++end;
            if ((aloneOnly && end - first > 1) || std::binary_search(taken.begin(), taken.end(), wanted[first].first)) continue;
            dosNames[wanted[first].second] = wanted[first].first;
        }
        endStep();
    };
    auto ownOf = [](const std::string& hostName, bool upperCase) {
        dos::OwnName own = dos::ownName(hostName);
        return own.valid && own.upperCase == upperCase ? std::string(own.dos, strnlen(own.dos, sizeof own.dos)) : std::string();
    };
    giveWanted([&](const std::string& hostName) { return ownOf(hostName, true); }, false);
    giveWanted([&](const std::string& hostName) { return ownOf(hostName, false); }, false);
    for (auto form : {dos::AliasForm::Hashed, dos::AliasForm::Second})
        giveWanted([&](const std::string& hostName) { return dos::aliasOf(dos::aliasBasis(hostName), form); }, true);
    std::set<std::string> given(taken.begin(), taken.end());
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        for (unsigned number = 1; dosNames[i].empty(); ++number) {
            std::string alias = dos::numberedAlias(dos::aliasBasis(hostNames[i]), number);
            if (given.insert(alias).second) dosNames[i] = alias;
        }
    }
    NamePairs pairs;
    for (std::size_t i = 0; i < hostNames.size(); ++i) pairs.emplace_back(hostNames[i], dosNames[i]);
    return pairs;
}

std::string maildirName(int i) {
    static const char* const flags[] = {"S", "RS", "S", "FS"};
    return std::to_string(1702468000 + i / 4) + ".M" + std::to_string(i * 7919LL % 1000000) + "P" +
           std::to_string(1000 + i * 31 % 60000) + ".host:2," + flags[i % 4];
}

std::string numbered(const char* format, int i) {
    char name[64];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

}  // namespace

TEST(NameTable, CrowdedDirectoriesGetTheNamesOfTheRules) {
    // 200,000 names of one start and extension: a fifth of them clash in
    // their hashed aliases and a few in their second forms too. Read in the
    // order a directory gives (shuffled), every name must be what the rules
    // give, clashes decided in host-name order whatever the reading order.
    constexpr int Count = 200000;
    struct Case {
        const char* why;
        Names (*hostNames)();
    } cases[] = {
        // A directory changed while it is read may give an entry twice.
        {"long names, one start and extension, some given twice",
         [] {
             Names names;
             for (int i = 0; i < Count; ++i) {
                 names.push_back(numbered("file%07d.txt", i));
                 if (i % 50 == 0) names.push_back(names.back());
             }
             return names;
         }},
        // Real names that are the second forms of others: those of them
        // whose hashed aliases clash too are numbered.
        {"Maildir names, second forms taken by real names", [] {
             Names names;
             for (int i = 0; i < Count; ++i) {
                 names.push_back(maildirName(i));
                 if (i % 64 == 0) names.push_back(dos::aliasOf(dos::aliasBasis(names.back()), dos::AliasForm::Second));
             }
             return names;
         }},
        // 8.3 names in two or three letter cases: the upper-case one keeps
        // the name, else the first in host-name order; the others need aliases.
        {"own names in several letter cases", [] {
             Names names;
             for (int i = 0; i < Count / 5; ++i) {
                 names.push_back(numbered("r%05d.txt", i));
                 names.push_back(numbered("R%05d.Txt", i));
                 if (i % 2 == 0) names.push_back(numbered("R%05d.TXT", i));
             }
             return names;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Names hostNames = c.hostNames();
        std::shuffle(hostNames.begin(), hostNames.end(), std::mt19937(30));
        NamePairs expected = namesByTheRules(hostNames);

        NameTable names;
        read(names, hostNames);
        ASSERT_EQ(names.size(), expected.size());
        for (std::size_t position = 1; position < names.size(); ++position) {
            EXPECT_LT(names.dosName(names.slotAt(position - 1)), names.dosName(names.slotAt(position)));
        }
        std::size_t differing = 0;
        for (const auto& [hostName, dosName] : expected) {
            std::string got = dosNameOf(names, hostName);
            if (got != dosName && ++differing <= 5) {
                ADD_FAILURE() << hostName << ": " << got << ", the rules give " << dosName;
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}
