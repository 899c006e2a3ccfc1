/*
 * Pins down how NameTable gives each host name in a directory a DOS 8.3 name. settle runs one
 * whole reading (beginReading, see for every name, endReading) and only then looks each name up,
 * so an alias depends on the full directory, not on the names seen so far. Valid names keep their
 * upper-case form; others get an alias from aliasOf in a hashed form, a longer second form when
 * hashed aliases collide, or a numbered form when both are taken. The tests check names alone,
 * mixed in several orders, in every order of a small set, and across ten thousand similar names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "platform/dos/short_name.h"
#include "platform/dos/name_table.h"
#include "platform/dos/short_alias.h"

using platform::dos::NameTable;
using Kind = platform::dos::EntryKind;

namespace {

// One reading of a directory holding these host names: their DOS names, in
// the same order.
std::vector<std::string> settle(NameTable& names, const std::vector<std::string>& hostNames) {
    names.beginReading();
    for (const auto& name : hostNames) names.see(name, Kind::File);
    names.endReading();
    std::vector<std::string> dosNames;
    for (const auto& name : hostNames) {
        // A host name the table gave no slot shows up as an empty DOS name, which then fails the
        // comparison.
        NameTable::Slot slot = names.findHostName(name);
        dosNames.emplace_back(slot == NameTable::NoSlot ? "" : names.dosName(slot));
    }
    return dosNames;
}

std::string onlyName(const std::string& hostName) {
    // A fresh table per call, so the name meets no other and gets the alias it has alone.
    NameTable names;
    return settle(names, {hostName})[0];
}

}  // namespace

// The aliases are fixed for good: DOS paths written by one run are read by
// the next, on any host. A change here changes every caller's saved paths.
TEST(ShortAlias, EachNameAloneAndAmongTheOthers) {
    struct Case {
        const char* why;
        std::string hostName;
        std::string dosName;
    } cases[] = {
        {"valid", "README.TXT", "README.TXT"},
        {"valid in lower case", "notes.txt", "NOTES.TXT"},
        {"valid, no extension", "Makefile", "MAKEFILE"},
        {"accent with a capital", "caf\xC3\xA9.txt", "CAF\x90.TXT"},
        {"accents", "\xC3\xB1" "and\xC3\xBA.txt", "\xA5" "ANDU.TXT"},
        {"too long", "longfilename.txt", "LON~EBNV.TXT"},
        {"extension too long", "report.html", "REP~NKYZ.HTM"},
        {"several dots", "archive.tar.gz", "ARC~SA6V.GZ"},
        {"several short dots", "a.b.c.d", "ABC~D40K.D"},
        {"leading dot", ".profile", "PRO~AVKD"},
        {"leading dot and extension", ".config.json", "CON~3Z4H.JSO"},
        {"trailing dot", "readme.", "REA~G5Z9"},
        {"blanks", "my file.txt", "MYF~AMMS.TXT"},
        {"short start", "a b", "AB~6SM8"},
        {"a tilde of its own", "a~b long name", "A~B~1PW4"},
        {"only blanks", "   ", "_~ZBT6"},
        {"only dots", "...", "_~MEDV"},
        {"forbidden characters", "a+b=c.t[t", "A_B~41PS.T_T"},
        {"character code page 437 lacks", "\xE2\x82\xAC" "uro.txt", "_UR~W1W1.TXT"},
        {"characters code page 437 lacks", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~PN2W.TXT"},
        {"bytes that are not UTF-8", "na\xFF\xFEme.txt", "NA_~8NF0.TXT"},
        {"overlong form, one character", "a\xC0\xAF" "b", "A_B~XWN3"},
        {"control character", "a\x01" "b", "A_B~XQ9E"},
        {"device name", "con", "CON~VR9E"},
        {"device name with extension", "nul.txt", "NUL~32R6.TXT"},
        {"device name, upper case", "COM1.LOG", "COM~9WFM.LOG"},
        {"printer", "lpt3", "LPT~0RMV"},
    };
    // The expected names show the hashed alias: up to three kept characters of the basis, a tilde,
    // four hash characters, and the extension cut to three. Blanks are dropped, forbidden or
    // unmappable characters become '_', and device names are aliased even though they fit 8.3.
    std::vector<std::string> all;
    for (const auto& c : cases) {
        EXPECT_EQ(onlyName(c.hostName), c.dosName) << c.why;
        all.push_back(c.hostName);
    }
    // Together, in several orders, each keeps the name it has alone.
    for (int order = 0; order < 3; ++order) {
        if (order == 1) std::reverse(all.begin(), all.end());
        // The rotation applies to the list already reversed, so with 27 cases order 2 starts nine
        // names later than order 1.
        if (order == 2) std::rotate(all.begin(), all.begin() + all.size() / 3, all.end());
        NameTable names;
        auto dosNames = settle(names, all);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Host names in the cases are distinct, so the search finds this position's case
            // whatever the order.
            auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.hostName == all[i]; });
            EXPECT_EQ(dosNames[i], c->dosName) << c->why << ", order " << order;
        }
    }
}

TEST(ShortAlias, SameNamesInEveryOrder) {
    // Names that meet: a clash of case, a clash of aliases, a real name
    // like an alias. Every order of reading gives every name the same DOS name.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"README.TXT", "README.TXT"},        {"readme.txt", "REA~FPQE.TXT"},     // the loser of the case clash
        {"letter 741.txt", "LE~YW7QG.TXT"},  {"letter 1130.txt", "LE~37P1R.TXT"},  // both "LET~G933.TXT"
        {"LON~EBNV.TXT", "LON~EBNV.TXT"},    {"longfilename.txt", "LO~GCEAX.TXT"},  // a real name takes it
        {"con", "CON~VR9E"},                 {"a b", "AB~6SM8"},
    };
    // Sorting is needed first: next_permutation steps through lexicographic orders and returns
    // false after the last, so starting from the smallest visits all 8! = 40320 orders. Each pair
    // carries its DOS name, which keeps expected[i].second matched to hostNames[i].
    std::sort(expected.begin(), expected.end());
    int orders = 0;
    do {
        std::vector<std::string> hostNames;
        for (const auto& [host, dos] : expected) hostNames.push_back(host);
        NameTable names;
        auto dosNames = settle(names, hostNames);
        // ASSERT ends the test at the first wrong name instead of repeating the report for
        // thousands of orders.
        for (std::size_t i = 0; i < hostNames.size(); ++i) ASSERT_EQ(dosNames[i], expected[i].second) << hostNames[i];
        ++orders;
    } while (std::next_permutation(expected.begin(), expected.end()));
    EXPECT_EQ(orders, 40320);
}

// A case clash goes to the all-upper name, else to the first in byte order ("Readme.txt" before
// "readme.TXT"). Two names sharing a hashed alias both move to the second form, and a real name
// takes its alias from the host name that would hash to it. Numbers follow host-name order:
// "letter 1130.txt" sorts before "letter 741.txt" because '1' < '7', so with ~1 held by a real
// name it gets ~2 and the other gets ~3.
TEST(ShortAlias, ClashesInOneDirectory) {
    struct Case {
        const char* why;
        std::vector<std::string> hostNames;
        std::vector<std::string> dosNames;
    } cases[] = {
        {"upper case keeps its name", {"readme.txt", "README.TXT"}, {"REA~FPQE.TXT", "README.TXT"}},
        {"neither upper: the first in order", {"readme.TXT", "Readme.txt"}, {"REA~5JJ0.TXT", "README.TXT"}},
        {"accent clash", {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT"}, {"CAF~0YEY.TXT", "CAF\x90.TXT"}},
        {"accent lost to a plain name", {"\xC3\xA0.txt", "A.TXT"}, {"A~ZPH6.TXT", "A.TXT"}},
        {"one alone has the hashed form", {"letter 741.txt"}, {"LET~G933.TXT"}},
        {"so has the other", {"letter 1130.txt"}, {"LET~G933.TXT"}},
        {"together neither has it", {"letter 741.txt", "letter 1130.txt"}, {"LE~YW7QG.TXT", "LE~37P1R.TXT"}},
        {"a real name takes a hashed alias", {"longfilename.txt", "LON~EBNV.TXT"}, {"LO~GCEAX.TXT", "LON~EBNV.TXT"}},
        {"second form taken too: numbered",
         {"letter 741.txt", "letter 1130.txt", "LE~YW7QG.TXT"},
         {"LETTER~1.TXT", "LE~37P1R.TXT", "LE~YW7QG.TXT"}},
        {"numbers in host-name order",
         {"letter 741.txt", "LETTER~1.TXT", "letter 1130.txt", "LE~YW7QG.TXT", "LE~37P1R.TXT"},
         {"LETTER~3.TXT", "LETTER~1.TXT", "LETTER~2.TXT", "LE~YW7QG.TXT", "LE~37P1R.TXT"}},
    };
    for (const auto& c : cases) {
        // A fresh table per case, so no alias carries over from the previous one.
        NameTable names;
        EXPECT_EQ(settle(names, c.hostNames), c.dosNames) << c.why;
    }
}

TEST(ShortAlias, ManyNamesAlike) {
    // Ten thousand names with one start and extension: every alias is a
    // valid 8.3 name of its own, the hashed one read alone, or for the few
    // of a clash, the second form of each.
    std::vector<std::string> hostNames;
    for (int i = 0; i < 10000; ++i) hostNames.push_back("message number " + std::to_string(i) + ".text");
    NameTable names;
    auto dosNames = settle(names, hostNames);

    // A set of the same size as the input means no two host names share a DOS name.
    std::set<std::string> unique(dosNames.begin(), dosNames.end());
    EXPECT_EQ(unique.size(), hostNames.size());
    std::map<std::string, int> hashedCount;
    // Counts how many host names share each hashed alias; a name whose count is 1 must get it, and
    // any other must get its second form.
    for (const auto& name : hostNames)
        ++hashedCount[platform::dos::aliasOf(platform::dos::aliasBasis(name), platform::dos::AliasForm::Hashed)];
    // The character class leaves out I, L, O and U, which leaves 32 characters, so four of them
    // give 2^20 hashed aliases and five give 2^25.
    std::regex hashed("MES~[0-9A-HJKMNP-TV-Z]{4}\\.TEX");
    std::regex second("ME~[0-9A-HJKMNP-TV-Z]{5}\\.TEX");
    int clashing = 0;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        ASSERT_TRUE(platform::dos::parseShortName(dosNames[i]).has_value()) << dosNames[i];
        auto basis = platform::dos::aliasBasis(hostNames[i]);
        std::string own = platform::dos::aliasOf(basis, platform::dos::AliasForm::Hashed);
        if (hashedCount[own] == 1) {
            EXPECT_EQ(dosNames[i], own);
            EXPECT_TRUE(std::regex_match(dosNames[i], hashed)) << dosNames[i];
        } else {
            ++clashing;
            EXPECT_EQ(dosNames[i], platform::dos::aliasOf(basis, platform::dos::AliasForm::Second));
            EXPECT_TRUE(std::regex_match(dosNames[i], second)) << dosNames[i];
        }
    }
    // About n * n / 2 / 2^20 clashing pairs: some, and few.
    EXPECT_LT(clashing, 200);
}
