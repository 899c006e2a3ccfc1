/*
 * Checks FCB-style name matching and the attribute rules for directory searches. fcbPattern turns
 * a pattern into eight-plus-three parts, fcbName does the same for a name, and matchesPattern
 * compares the two. isWholePattern tells whether a pattern is valid as written. admittedByMask
 * decides which entries a search mask lets through, and entryAttribute derives an entry's
 * attribute from its kind, write permission and name, or takes the host's own bits.
 */
#include <gtest/gtest.h>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/wildcard.h"
#include "platform/dos_services.h"

using namespace platform::dos;

TEST(Wildcard, MatchesOnTheEightPlusThreeName) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README.TXT", "*.*", true},
        {"README", "*.*", true},
        {".", "*.*", true},
        {"..", "*.*", true},
        {"README.TXT", "*.TXT", true},
        {"README.TXT", "*.txt", true},
        {"README.DOC", "*.TXT", false},
        {"README", "*", true},
        {"README.TXT", "*", false},  // "*" leaves the extension blank
        {"README", "*.", true},
        {"README.TXT", "R*.T*", true},
        {"README.TXT", "R*ME.TXT", true},  // after '*' the rest of the part is ignored
        {"README.TXT", "README.T?T", true},
        {"A.TXT", "A?.TXT", true},  // '?' matches the padding
        {"AB.TXT", "A?.TXT", true},
        {"ABC.TXT", "A?.TXT", false},
        {"A.TX", "A.TX?", true},
        {"LONGFILE.HTM", "LONGFILENAME.HTML", true},  // parts cut at 8 and 3
        {"LONGFILE.HTM", "*.HTML", true},
        {"ABC", "???", true},
        {"ABCD", "???", false},
        {"CAF\x90.TXT", "caf\x82.*", true},
        {".", ".", true},
        {"..", ".", false},
        {"README.TXT", ".", false},
    };
    for (const auto& c : cases) {
        // '*' acts as '?' to the end of its part, so anything written after it is ignored and a
        // pattern with no dot leaves the extension blank. '?' also matches padding, which is why
        // A?.TXT takes A.TXT and AB.TXT but not ABC.TXT.
        auto pattern = fcbPattern(c.pattern);
        // Every pattern here must be valid; one that fcbPattern rejects stops the test instead of
        // counting as no match.
        ASSERT_TRUE(pattern.has_value()) << c.pattern;
        // '.' as a pattern matches only the entry '.', and parts longer than 8 or 3 are cut before
        // comparing, so LONGFILENAME.HTML matches LONGFILE.HTM.
        EXPECT_EQ(matchesPattern(fcbName(c.name), *pattern), c.matches) << c.name << " / " << c.pattern;
    }
}

TEST(Wildcard, PatternsThatMatchNothing) {
    // An empty name part, more than one dot, or a forbidden character gives no pattern at all.
    for (const char* pattern : {"", ".TXT", "A.B.C", "A+B", "A B", "A[1]", "*.*.*"})
        EXPECT_FALSE(fcbPattern(pattern).has_value()) << pattern;
}

TEST(Wildcard, WholePatternsForDelete) {
    struct Case {
        const char* pattern;
        bool whole;
    } cases[] = {
        {"*.*", true},         {"A?.TXT", true},       {"README.TXT", true},  {"*.H$$", true},
        {"LONGFILENAME.TXT", false}, {"A.HTML", false}, {"", false},          {"A+.TXT", false},
    };
    // Unlike fcbPattern, which cuts long parts, isWholePattern refuses them, so LONGFILENAME.TXT
    // and A.HTML are not whole.
    for (const auto& c : cases) EXPECT_EQ(isWholePattern(c.pattern), c.whole) << c.pattern;
}

TEST(AttributeMask, HiddenSystemAndDirectoriesOnlyWhenAsked) {
    using namespace platform;
    struct Case {
        std::uint8_t attribute;
        std::uint8_t mask;
        bool admitted;
    } cases[] = {
        {AttrArchive, 0x00, true},
        {AttrArchive | AttrReadOnly, 0x00, true},
        {0, 0x00, true},
        {AttrArchive | AttrHidden, 0x00, false},
        {AttrArchive | AttrHidden, AttrHidden, true},
        {AttrSystem, 0x00, false},
        {AttrSystem, AttrSystem, true},
        {AttrSystem | AttrHidden, AttrSystem, false},
        {AttrSystem | AttrHidden, AttrSystem | AttrHidden, true},
        {AttrDirectory, AnyFileMask, false},
        {AttrDirectory, 0x3F, true},
        {AttrDirectory | AttrHidden, AttrDirectory, false},
        {AttrDirectory | AttrHidden, 0x3F, true},
        {AttrArchive | AttrHidden, AnyFileMask, true},
        {AttrArchive, AttrVolume, false},  // the label alone: files do not come
        {AttrVolume, AttrVolume, true},
    };
    // Each hidden or system bit an entry has must also be in the mask, and a directory needs the
    // directory bit as well. A mask of the volume bit alone admits only the label, and AnyFileMask
    // admits hidden files but not directories.
    for (const auto& c : cases)
        EXPECT_EQ(admittedByMask(c.attribute, c.mask), c.admitted) << int(c.attribute) << " / " << int(c.mask);
}

TEST(AttributeMask, EntryAttributeFromKindWriteBitsAndName) {
    using namespace platform;
    struct Case {
        EntryKind kind;
        bool writable;
        const char* hostName;
        std::uint8_t attribute;
    } cases[] = {
        {EntryKind::Directory, true, "mail", AttrDirectory},
        {EntryKind::Directory, false, "mail", AttrDirectory},  // write bits say nothing for a directory
        {EntryKind::Directory, true, ".cache", AttrDirectory | AttrHidden},
        {EntryKind::File, true, "a.txt", AttrArchive},
        {EntryKind::File, false, "a.txt", AttrArchive | AttrReadOnly},
        {EntryKind::File, false, ".profile", AttrArchive | AttrReadOnly | AttrHidden},
        {EntryKind::Other, true, "fifo", AttrSystem},
        {EntryKind::Other, false, ".socket", AttrSystem | AttrHidden},
        {EntryKind::File, true, "a.", AttrArchive},      // only a leading dot hides
        {EntryKind::File, true, "", AttrArchive},        // no name: nothing to hide
        {EntryKind::Unknown, true, ".link", 0},          // only a closer look can tell
        {EntryKind::Unknown, false, "link", 0},
    };
    // Without host bits, a directory is AttrDirectory whatever its write bits, a file is
    // AttrArchive plus AttrReadOnly when not writable, and any other kind is AttrSystem. A leading
    // dot adds AttrHidden, and an Unknown kind gives 0 until it is looked at more closely.
    for (const auto& c : cases)
        EXPECT_EQ(entryAttribute(c.kind, c.writable, c.hostName), c.attribute)
            << static_cast<int>(c.kind) << " " << c.writable << " '" << c.hostName << "'";
}

TEST(AttributeMask, HostAttributeBitsWinOverTheDerivedOnes) {
    using namespace platform;
    struct Case {
        EntryKind kind;
        bool writable;
        const char* hostName;
        std::uint8_t hostAttribute;
        std::uint8_t attribute;
    } cases[] = {
        {EntryKind::File, true, ".profile", AttrArchive, AttrArchive},  // a dot hides nothing then
        {EntryKind::File, true, "boot.ini", AttrHidden | AttrSystem | AttrReadOnly, AttrHidden | AttrSystem | AttrReadOnly},
        {EntryKind::File, false, "a.txt", 0, 0},                        // no archive bit: none shown
        {EntryKind::Directory, true, "mail", AttrDirectory | AttrHidden, AttrDirectory | AttrHidden},
        {EntryKind::Unknown, true, "link", AttrDirectory, AttrDirectory},  // the host knows without a closer look
        // Bits MS-DOS has no use for (the volume label, the host's own) never reach an entry.
        {EntryKind::File, true, "a.txt", AttrArchive | AttrVolume | 0x40 | 0x80, AttrArchive},
        {EntryKind::File, true, ".hidden", NoHostAttribute, AttrArchive | AttrHidden},
    };
    // Host bits, when given, replace the derived ones, so a leading dot no longer hides and a
    // missing archive bit stays missing; NoHostAttribute falls back to the derived attribute.
    for (const auto& c : cases)
        EXPECT_EQ(entryAttribute(c.kind, c.writable, c.hostName, c.hostAttribute), c.attribute)
            << c.hostName << " " << static_cast<int>(c.hostAttribute);
}
