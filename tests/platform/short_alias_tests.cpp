#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "platform/dos/short_name.h"
#include "platform/dos/name_table.h"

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
        NameTable::Slot slot = names.findHostName(name);
        dosNames.emplace_back(slot == NameTable::NoSlot ? "" : names.dosName(slot));
    }
    return dosNames;
}

std::string onlyName(const std::string& hostName) {
    NameTable names;
    return settle(names, {hostName})[0];
}

}  // namespace

TEST(ShortAlias, OneNameAlone) {
    struct Case {
        const char* why;
        std::string hostName;
        std::string dosName;
    } cases[] = {
        {"valid", "README.TXT", "README.TXT"},
        {"valid in lower case", "readme.txt", "README.TXT"},
        {"valid, no extension", "Makefile", "MAKEFILE"},
        {"accent with a capital", "caf\xC3\xA9.txt", "CAF\x90.TXT"},
        {"accents", "\xC3\xB1" "and\xC3\xBA.txt", "\xA5" "ANDU.TXT"},
        {"too long", "longfilename.txt", "LONGFI~1.TXT"},
        {"extension too long", "report.html", "REPORT~1.HTM"},
        {"several dots", "archive.tar.gz", "ARCHIV~1.GZ"},
        {"several short dots", "a.b.c.d", "ABC~1.D"},
        {"leading dot", ".profile", "PROFIL~1"},
        {"leading dot and extension", ".config.json", "CONFIG~1.JSO"},
        {"trailing dot", "readme.", "README~1"},
        {"blanks", "my file.txt", "MYFILE~1.TXT"},
        {"only blanks", "   ", "_~1"},
        {"only dots", "...", "_~1"},
        {"forbidden characters", "a+b=c.t[t", "A_B_C~1.T_T"},
        {"character code page 437 lacks", "\xE2\x82\xAC" "uro.txt", "_URO~1.TXT"},
        {"characters code page 437 lacks", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"},
        {"bytes that are not UTF-8", "na\xFF\xFEme.txt", "NA__ME~1.TXT"},
        {"overlong form, one character", "a\xC0\xAF" "b", "A_B~1"},
        {"control character", "a\x01" "b", "A_B~1"},
        {"device name", "con", "CON~1"},
        {"device name with extension", "nul.txt", "NUL~1.TXT"},
        {"device name, upper case", "COM1.LOG", "COM1~1.LOG"},
        {"printer", "lpt3", "LPT3~1"},
    };
    for (const auto& c : cases) EXPECT_EQ(onlyName(c.hostName), c.dosName) << c.why;
}

TEST(ShortAlias, ClashesInOneDirectory) {
    struct Case {
        const char* why;
        std::vector<std::string> hostNames;
        std::vector<std::string> dosNames;
    } cases[] = {
        {"upper case keeps its name", {"readme.txt", "README.TXT"}, {"README~1.TXT", "README.TXT"}},
        {"upper case keeps it in any order", {"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
        {"neither upper: the first in order", {"readme.TXT", "Readme.txt"}, {"README~1.TXT", "README.TXT"}},
        {"accent clash", {"caf\xC3\xA9.txt", "CAF\xC3\x89.TXT"}, {"CAF\x90~1.TXT", "CAF\x90.TXT"}},
        {"accent lost to a plain name", {"\xC3\xA0.txt", "A.TXT"}, {"A~1.TXT", "A.TXT"}},
        {"real name like an alias", {"longfilename.txt", "LONGFI~1.TXT"}, {"LONGFI~2.TXT", "LONGFI~1.TXT"}},
        {"numbers follow the order", {"longfilename2.txt", "longfilename1.txt"}, {"LONGFI~2.TXT", "LONGFI~1.TXT"}},
    };
    for (const auto& c : cases) {
        NameTable names;
        EXPECT_EQ(settle(names, c.hostNames), c.dosNames) << c.why;
    }
}

TEST(ShortAlias, ManyCollisionsTakeTheHashedForm) {
    std::vector<std::string> hostNames;
    for (int i = 0; i < 10000; ++i) hostNames.push_back("message number " + std::to_string(i) + ".text");
    NameTable names;
    auto dosNames = settle(names, hostNames);

    std::set<std::string> unique(dosNames.begin(), dosNames.end());
    EXPECT_EQ(unique.size(), hostNames.size());
    // Sorted order decides who gets the plain numbers: "message number 0", "1", "10", "100".
    EXPECT_EQ(dosNames[0], "MESSAG~1.TEX");
    EXPECT_EQ(dosNames[1], "MESSAG~2.TEX");
    EXPECT_EQ(dosNames[10], "MESSAG~3.TEX");
    EXPECT_EQ(dosNames[100], "MESSAG~4.TEX");
    std::regex hashed("ME[0-9A-F]{4}~[0-9]+\\.TEX");
    int hashedCount = 0;
    for (const auto& name : dosNames) {
        ASSERT_TRUE(platform::dos::parseShortName(name).has_value()) << name;
        EXPECT_FALSE(platform::dos::isDeviceName(name)) << name;
        hashedCount += std::regex_match(name, hashed) ? 1 : 0;
    }
    EXPECT_EQ(hashedCount, 10000 - 4);
}

TEST(ShortAlias, SameContentsGiveSameNames) {
    std::vector<std::string> hostNames = {"longfilename1.txt", "longfilename2.txt", "readme.txt", "README.TXT",
                                          "x.tar.gz", "longfilename3.txt", "longfilename4.txt", "longfilename5.txt",
                                          "longfilename6.txt"};
    std::vector<std::string> reversed(hostNames.rbegin(), hostNames.rend());
    NameTable first;
    NameTable second;
    auto forward = settle(first, hostNames);
    auto backward = settle(second, reversed);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
}

TEST(ShortAlias, EachAliasIsTheFirstFreeCandidate) {
    // Names that share alias forms, beside real names that look like their
    // aliases: each alias must be the first candidate, from attempt 1, that
    // no name before it in sorted order took. All start alike, as the names
    // of one program often do.
    std::vector<std::string> ownNames = {"MAILME~3.TEX", "MAILNO~1.TXT", "MAILNO~4.TXT"};
    std::vector<std::string> longNames;
    for (int i = 0; i < 3000; ++i) {
        longNames.push_back("mail message " + std::to_string(i) + ".text");
        if (i % 3 == 0) longNames.push_back("mail note book " + std::to_string(i) + ".txt");
        if (i % 7 == 0) longNames.push_back("mail messages " + std::to_string(i) + ".text");
    }
    std::vector<std::string> sorted = longNames;
    std::sort(sorted.begin(), sorted.end());
    std::set<std::string> taken(ownNames.begin(), ownNames.end());
    std::map<std::string, std::string> expected;
    for (const auto& name : sorted) {
        auto basis = platform::dos::aliasBasis(name);
        for (unsigned attempt = 1;; ++attempt) {
            std::string alias = platform::dos::aliasCandidate(basis, attempt);
            if (taken.insert(alias).second) {
                expected[name] = alias;
                break;
            }
        }
    }
    for (const auto& name : ownNames) expected[name] = name;

    std::vector<std::string> hostNames = longNames;
    hostNames.insert(hostNames.begin() + 100, ownNames.begin(), ownNames.end());
    NameTable names;
    auto dosNames = settle(names, hostNames);
    for (std::size_t i = 0; i < hostNames.size(); ++i) ASSERT_EQ(dosNames[i], expected[hostNames[i]]) << hostNames[i];
}
