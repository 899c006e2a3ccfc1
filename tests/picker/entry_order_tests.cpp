/*
 * Checks orderEntries, which sorts an array of std::string in place into plain byte order, given a
 * pointer to the first entry and an int16 count. The cases cover listing lines whose group
 * character and blank-filled name field set the order, and slots outside the counted range that
 * must stay put. They also cover long shuffled lists, checked against std::sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picker/entry_order.h"

using picker::orderEntries;

namespace {

// A line as the listing builds it before ordering: group character, 13-column
// name field, the rest blank. Only these columns decide the order.
std::string line(char group, const std::string& name) {
    std::string text(1, group);
    text += name;
    // The name is blank-filled to column 14 first, so a short name offers a blank (32) where a
    // longer one has its next character: 'A' sorts before 'A.B' ('.' is 46), which sorts before
    // 'AB'.
    text.resize(1 + 13, ' ');
    text.resize(39, ' ');
    return text;
}

// The group characters rise 4 < 12 < 32, so in byte order every drive line precedes every
// directory line, which precedes every file line.
const char Drive = 4, Directory = 12, File = 32;
// The light prefix's bytes are lower than the medium prefix's, so light drive lines come first
// whatever their letters.
const std::string LightShade = "\xB0\xB0\xB0 ", MediumShade = "\xB1\xB1\xB1 ";

}  // namespace

TEST(EntryOrder, PutsLinesInByteOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::vector<std::string> ordered;
    } cases[] = {
        {"kinds and names",
         {line(File, "Z.TXT"), line(Directory, "UTIL"), line(Drive, MediumShade + "E"), line(Directory, "\x11"),
          line(File, "A.BAT"), line(Drive, LightShade + "A"), line(Directory, "BIN"), line(Directory, "\x10"),
          line(Drive, MediumShade + "D")},
         {line(Drive, LightShade + "A"), line(Drive, MediumShade + "D"), line(Drive, MediumShade + "E"),
          line(Directory, "\x10"), line(Directory, "\x11"), line(Directory, "BIN"), line(Directory, "UTIL"),
          line(File, "A.BAT"), line(File, "Z.TXT")}},
        {"names compared blank-filled",
         {line(File, "AB"), line(File, "A.B"), line(File, "A")},
         {line(File, "A"), line(File, "A.B"), line(File, "AB")}},
        {"no case folding", {line(File, "b"), line(File, "B"), line(File, "a")},
         {line(File, "B"), line(File, "a"), line(File, "b")}},
        {"bytes above 127 after ASCII", {line(File, "\x80T.TXT"), line(File, "Z.TXT")},
         {line(File, "Z.TXT"), line(File, "\x80T.TXT")}},
        {"a shorter text that begins the other comes first", {"ABC", "A", "AB"}, {"A", "AB", "ABC"}},
        {"two entries exchanged", {"B", "A"}, {"A", "B"}},
        {"one entry", {"X"}, {"X"}},
        {"none", {}, {}},
        {"equal lines", {"B", "A", "B", "A"}, {"A", "A", "B", "B"}},
    };
    for (auto& c : cases) {
        orderEntries(c.entries.data(), static_cast<std::int16_t>(c.entries.size()));
        EXPECT_EQ(c.entries, c.ordered) << c.name;
    }
}

TEST(EntryOrder, TouchesOnlyEntriesOneToCount) {
    struct Case {
        const char* name;
        std::vector<std::string> slots;  // slot 0 lies before entry 1
        std::int16_t count;
        std::vector<std::string> after;
    } cases[] = {
        {"first two of three", {"Z", "C", "B", "A"}, 2, {"Z", "B", "C", "A"}},
        {"count 1", {"Z", "C", "B", "A"}, 1, {"Z", "C", "B", "A"}},
        {"count 0", {"Z", "C", "B", "A"}, 0, {"Z", "C", "B", "A"}},
        {"all three", {"Z", "C", "B", "A"}, 3, {"Z", "A", "B", "C"}},
    };
    for (auto& c : cases) {
        // Sorting starts at slot 1, so slot 0 and every slot past count must keep their text. A
        // count of 0 or 1 leaves all four slots unchanged.
        orderEntries(c.slots.data() + 1, c.count);
        EXPECT_EQ(c.slots, c.after) << c.name;
    }
}

TEST(EntryOrder, OrdersLongListsCompletely) {
    // Every gap of the sort comes into play only with longer lists.
    struct Case {
        const char* name;
        int count;
        int step;  // entry k gets key (k * step) mod count: a fixed shuffle
    } cases[] = {
        {"page of 46", 46, 17},
        {"full list of 1000", 1000, 389},
        {"1000 descending", 1000, 999},
        {"odd count", 777, 100},
    };
    for (const auto& c : cases) {
        std::vector<std::string> entries;
        // Each step shares no factor with its count, so the keys are a permutation of 0 to
        // count-1. Adding 100000 makes every name six digits long, so byte order equals numeric
        // order; step 999 of 1000 gives 0, 999, 998 and so on, a descending run.
        for (int k = 0; k < c.count; ++k) entries.push_back(line(File, std::to_string(100000 + k * c.step % c.count)));
        std::vector<std::string> expected = entries;
        std::sort(expected.begin(), expected.end());
        orderEntries(entries.data(), static_cast<std::int16_t>(entries.size()));
        EXPECT_EQ(entries, expected) << c.name;
    }
}
