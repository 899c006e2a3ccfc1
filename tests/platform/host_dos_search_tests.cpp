/*
 * Tests directory searches in the DOS view. findFirst and findNext fill a SearchRecord that
 * carries the search under way, listing DOS names sorted with '.' and '..' first, filtered by
 * pattern and attribute mask. The tests check names, attributes, packed dates and sizes on a drive
 * with entries of each kind. A search must survive other calls, end on a failed restart, keep the
 * names it started with while reporting each entry's current details, and narrow to a kept subset.
 * Host names are answered from the last listing.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos_services.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
using platform::SearchRecord;
using Names = std::vector<std::string>;

namespace {

// All six attribute bits are set, so every kind of entry passes the mask.
constexpr std::uint8_t Everything = 0x3F;

// Packs a date the DOS way: years since 1980 in the top seven bits, the month in the next four,
// the day in the low five. For example, packedDate(2008, 1, 10) = 28 << 9 | 1 << 5 | 10 = 14378.
constexpr std::uint16_t packedDate(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Hours take five bits, minutes six, and halved seconds five, so an odd second is lost.
// packedTime(21, 20, 1) equals packedTime(21, 20, 0): 21 << 11 | 20 << 5 = 43648.
constexpr std::uint16_t packedTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// A drive C: with a little of everything: a subdirectory with files of each
// kind, a name that needs an alias, a hidden directory.
void fillDrive(TempDrives& drives) {
    drives.addDrive('C');
    drives.makeFile('C', "sub/b.txt", "bb");
    drives.makeFile('C', "sub/A.TXT", "a");
    drives.makeFile('C', "sub/notes", "n");
    drives.makeFile('C', "sub/long file name.txt", "long");
    drives.makeFile('C', "sub/locked.txt", "r", FileAccess::ReadOnly);
    drives.makeFile('C', "sub/.hidden", "h");
    drives.makeDirectory('C', "sub/inner");
    drives.makeDirectory('C', "sub/.cache");
    drives.makeFile('C', "top.txt");
#ifndef _WIN32
    // The pipe exists only off Windows. A failed mkfifo fails the test, but the rest of the drive
    // is still built.
    if (mkfifo(drives.path('C', "sub/pipe").c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo";
#endif
}

// The names of fillDrive's entries as this host gives them.
ExpectedNames namesOnDrive(const TempDrives& drives) {
    // Registers the aliases expected for the three names that have no plain DOS form. PIPE is
    // marked as present only where fillDrive can make it.
    ExpectedNames names(drives);
    names.alias('C', "sub/long file name.txt", "LON~8PMC.TXT")
        .alias('C', "sub/.hidden", "HID~EV8F")
        .alias('C', "sub/.cache", "CAC~1T1A")
        .linuxOnly("PIPE");
    return names;
}

}  // namespace

TEST(HostDosSearch, MatchesInOrderWithDotsFirst) {
    TempDrives drives;
    fillDrive(drives);
    ExpectedNames names = namesOnDrive(drives);
    auto dos = drives.open('C', "sub");
    ASSERT_NE(dos, nullptr);
    // The view starts in C:\SUB. A hidden, system or directory entry is listed only when its bit
    // is in the mask, so mask 0 still gives the read-only file. Dot-named entries count as hidden,
    // the pipe as system, and the dot-named directory needs both the directory and hidden bits.
    struct Case {
        const char* pattern;
        std::uint8_t mask;
        Names names;
    } cases[] = {
        {"*.*", Everything,
         {".", "..", "A.TXT", "B.TXT", "CAC~1T1A", "HID~EV8F", "INNER", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES", "PIPE"}},
        {"*.*", 0x00, {"A.TXT", "B.TXT", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES"}},
        {"*.*", platform::AnyFileMask, {"A.TXT", "B.TXT", "HID~EV8F", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES", "PIPE"}},
        {"*.*", platform::AttrDirectory, {".", "..", "A.TXT", "B.TXT", "INNER", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES"}},
        {"*.*", platform::AttrDirectory | platform::AttrHidden,
         {".", "..", "A.TXT", "B.TXT", "CAC~1T1A", "HID~EV8F", "INNER", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES"}},
        {"*.*", platform::AttrHidden, {"A.TXT", "B.TXT", "HID~EV8F", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES"}},
        {"*.*", platform::AttrSystem, {"A.TXT", "B.TXT", "LOCKED.TXT", "LON~8PMC.TXT", "NOTES", "PIPE"}},
        {"*.TXT", Everything, {"A.TXT", "B.TXT", "LOCKED.TXT", "LON~8PMC.TXT"}},
        {"*.txt", Everything, {"A.TXT", "B.TXT", "LOCKED.TXT", "LON~8PMC.TXT"}},
        {"*", Everything, {".", "..", "CAC~1T1A", "HID~EV8F", "INNER", "NOTES", "PIPE"}},
        {"?.TXT", Everything, {"A.TXT", "B.TXT"}},
        {"LON~8PMC.TXT", 0x00, {"LON~8PMC.TXT"}},
        {"C:\\SUB\\INNER\\*.*", Everything, {".", ".."}},
        {"INNER\\*.*", Everything, {".", ".."}},
        {"..\\*.*", Everything, {"SUB", "TOP.TXT"}},
        {"\\*.TXT", Everything, {"TOP.TXT"}},
        {"*.DOC", Everything, {}},
        {"NOSUCH\\*.*", Everything, {}},
    };
    // '*' alone matches only names with no extension, and patterns ignore case. Paths may be
    // absolute, relative or rooted. The root has no dot entries, and a missing directory yields an
    // empty list.
    for (const auto& c : cases)
        EXPECT_EQ(searchNames(*dos, names(c.pattern), c.mask), names(c.names)) << c.pattern << " mask " << int(c.mask);
}

TEST(HostDosSearch, RootHasNoDotsAndDotsCarryTheirDirectoriesTimes) {
    // UTC makes the packed times below independent of the local time zone.
    TempDrives::useUtc();
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "mail/inbox");
    drives.makeFile('C', "mail/inbox/letter.txt", "hello", FileAccess::Writable, 1000000000);     // 2001-09-09 01:46:40
    // Times are set innermost first, since creating an entry changes its parent's time. The letter
    // is written before its directory is stamped.
    drives.makeDirectory('C', "mail/inbox", 1100000000);                          // 2004-11-09 11:33:20
    drives.makeDirectory('C', "mail", 1200000001);                                // 2008-01-10 21:20:01
    // A time before the DOS epoch comes back as the earliest DOS date at midnight, packed as date
    // 33 and time 0.
    drives.makeDirectory('C', "", 300000000);                                     // 1979: clamped
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);

    // The root lists no '.' or '..'.
    EXPECT_EQ(searchNames(*dos, "*.*", Everything), Names{"MAIL"});
    struct Case {
        const char* pattern;
        const char* name;
        std::uint8_t attribute;
        std::uint16_t date;
        std::uint16_t time;
        std::uint32_t size;
    } cases[] = {
        {"MAIL", "MAIL", platform::AttrDirectory, packedDate(2008, 1, 10), packedTime(21, 20, 0), 0},
        {"MAIL\\INBOX\\.", ".", platform::AttrDirectory, packedDate(2004, 11, 9), packedTime(11, 33, 20), 0},
        {"MAIL\\INBOX\\..", "..", platform::AttrDirectory, packedDate(2008, 1, 10), packedTime(21, 20, 0), 0},
        {"MAIL\\.", ".", platform::AttrDirectory, packedDate(2008, 1, 10), packedTime(21, 20, 0), 0},
        {"MAIL\\..", "..", platform::AttrDirectory, packedDate(1980, 1, 1), 0, 0},
        {"MAIL\\INBOX\\LETTER.TXT", "LETTER.TXT", platform::AttrArchive, packedDate(2001, 9, 9), packedTime(1, 46, 40), 5},
    };
    for (const auto& c : cases) {
        SearchRecord record{};
        ASSERT_EQ(dos->findFirst(c.pattern, Everything, record), DosError::None) << c.pattern;
        EXPECT_STREQ(record.name, c.name) << c.pattern;
        EXPECT_EQ(record.attribute, c.attribute) << c.pattern;
        // '+' takes a copy: the record's fields are packed, unfit for a reference.
        EXPECT_EQ(+record.date, c.date) << c.pattern;
        EXPECT_EQ(+record.time, c.time) << c.pattern;
        EXPECT_EQ(+record.size, c.size) << c.pattern;
    }
}

TEST(HostDosSearch, SizesAndAttributesOfTheRecord) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "empty.dat");
    drives.makeFile('C', "locked.dat", "12345", FileAccess::ReadOnly);
    drives.makeFile('C', ".hidden", "1");
    // Sparse files reach sizes above 32 bits without filling the disk. 5 GiB is reported as
    // 0xFFFFFFFF, while 0xFFFFFFFE fits and is reported unchanged.
    drives.makeSparseFile('C', "huge.dat", 5ULL << 30);
    drives.makeSparseFile('C', "edge.dat", 0xFFFFFFFEULL);
    ExpectedNames names(drives);
    names.alias('C', ".hidden", "HID~EV8F").linuxOnly("BROKEN").linuxOnly("LINKED.DAT");
#ifndef _WIN32
    // A link with no target is reported as a system entry of size 0. A link to a file takes its
    // target's attributes and size.
    drives.makeSymlink('C', "broken", drives.path('C', "nowhere"));
    drives.makeSymlink('C', "linked.dat", drives.path('C', "locked.dat"));
#endif
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    struct Case {
        const char* name;
        std::uint8_t attribute;
        std::uint32_t size;
    } cases[] = {
        {"EMPTY.DAT", platform::AttrArchive, 0},
        {"LOCKED.DAT", platform::AttrArchive | platform::AttrReadOnly, 5},
        {"HID~EV8F", platform::AttrArchive | platform::AttrHidden, 1},
        {"HUGE.DAT", platform::AttrArchive, 0xFFFFFFFF},
        {"EDGE.DAT", platform::AttrArchive, 0xFFFFFFFE},
        {"BROKEN", platform::AttrSystem, 0},
        {"LINKED.DAT", platform::AttrArchive | platform::AttrReadOnly, 5},
    };
    for (const auto& c : cases) {
        // Names marked as Linux-only are skipped where the host lacks them.
        if (!names.has(c.name)) continue;
        std::string name = names(c.name);
        SearchRecord record{};
        ASSERT_EQ(dos->findFirst(name, Everything, record), DosError::None) << name;
        EXPECT_EQ(record.name, name);
        EXPECT_EQ(record.attribute, c.attribute) << name;
        EXPECT_EQ(+record.size, c.size) << name;
    }
}

TEST(HostDosSearch, SurvivesDriveSelectionDirectoryChangesAndOtherSearches) {
    TempDrives drives;
    fillDrive(drives);
    ExpectedNames names = namesOnDrive(drives);
    drives.addDrive('D');
    drives.makeFile('D', "other.txt");
    drives.makeDirectory('D', "deeper");
    auto dos = drives.open('C', "sub");
    ASSERT_NE(dos, nullptr);
    const Names expected = names({".", "..", "A.TXT", "B.TXT", "CAC~1T1A", "HID~EV8F", "INNER", "LOCKED.TXT",
                                  "LON~8PMC.TXT", "NOTES", "PIPE"});
    EXPECT_EQ(searchNames(*dos, "*.*", Everything), expected);

    Names seen;
    SearchRecord kept{};
    // This search is left open after two results and resumed after the other calls below.
    ASSERT_EQ(dos->findFirst("*.*", Everything, kept), DosError::None);
    seen.emplace_back(kept.name);
    ASSERT_EQ(dos->findNext(kept), DosError::None);
    seen.emplace_back(kept.name);

    // Between two calls of the kept search: a drive selection, a directory
    // change, a new file in the searched directory, and whole searches.
    dos->selectDrive('D');
    ASSERT_EQ(dos->changeDirectory("DEEPER"), DosError::None);
    drives.makeFile('C', "sub/zzz.txt");
    EXPECT_EQ(searchNames(*dos, "D:\\*.*", Everything), (Names{"DEEPER", "OTHER.TXT"}));
    // A fresh search with mask 0 sees the new file, ZZZ.TXT, last.
    EXPECT_EQ(searchNames(*dos, "C:\\SUB\\*.*", 0).back(), "ZZZ.TXT");
    SearchRecord unfinished{};
    ASSERT_EQ(dos->findFirst("C:\\SUB\\*.*", Everything, unfinished), DosError::None);
    EXPECT_STREQ(unfinished.name, ".");

    while (dos->findNext(kept) == DosError::None) seen.emplace_back(kept.name);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dos->findNext(kept), DosError::NoMoreFiles);

    // The other unfinished search goes on too, and sees the new file.
    ASSERT_EQ(dos->findNext(unfinished), DosError::None);
    EXPECT_STREQ(unfinished.name, "..");
    Names rest;
    while (dos->findNext(unfinished) == DosError::None) rest.emplace_back(unfinished.name);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), names({".", "..", "A.TXT", "B.TXT", "CAC~1T1A", "HID~EV8F", "INNER", "LOCKED.TXT",
                                  "LON~8PMC.TXT", "NOTES", "PIPE", "ZZZ.TXT"})
                               .back());
}

TEST(HostDosSearch, EndsOnFailure) {
    TempDrives drives;
    fillDrive(drives);
    auto dos = drives.open('C', "sub");
    ASSERT_NE(dos, nullptr);
    struct Case {
        const char* pattern;
        DosError error;
    } cases[] = {
        {"*.DOC", DosError::NoMoreFiles},
        {"NOSUCH\\*.*", DosError::PathNotFound},
        {"A.TXT\\*.*", DosError::PathNotFound},
        {"Q:\\*.*", DosError::DeviceUnavailable},
        {"A+B.*", DosError::NoMoreFiles},
        {"", DosError::NoMoreFiles},
    };
    for (const auto& c : cases) {
        // The record holds a search under way: the failed start ends it.
        SearchRecord record{};
        ASSERT_EQ(dos->findFirst("*.*", Everything, record), DosError::None) << c.pattern;
        EXPECT_EQ(dos->findFirst(c.pattern, Everything, record), c.error) << c.pattern;
        EXPECT_EQ(dos->findNext(record), DosError::NoMoreFiles) << c.pattern;
    }
    // A zeroed record holds no search, so findNext ends at once.
    SearchRecord neverStarted{};
    EXPECT_EQ(dos->findNext(neverStarted), DosError::NoMoreFiles);
}

TEST(HostDosSearch, FileExistsLooksForFilesOfEveryKind) {
    TempDrives drives;
    fillDrive(drives);
    ExpectedNames names = namesOnDrive(drives);
    drives.makeFile('C', "sub/morvel.cfg", "", FileAccess::ReadOnly);
    auto dos = drives.open('C', "sub");
    ASSERT_NE(dos, nullptr);
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {
        {"A.TXT", true},    {"a.txt", true},         {"MORVEL.CFG", true},  {"HID~EV8F", true},
        {"PIPE", true},     {"*.CFG", true},         {"C:\\TOP.TXT", true}, {"..\\TOP.TXT", true},
        {"INNER", false},   {"MISSING.TXT", false},  {"NOSUCH\\A.TXT", false},
        {"Q:\\A.TXT", false}, {"LONG FILE NAME.TXT", false}, {"LON~8PMC.TXT", true},
    };
    for (const auto& c : cases) {
        if (!names.has(c.name)) continue;
        EXPECT_EQ(dos->fileExists(names(c.name)), c.exists) << c.name;
    }
}

TEST(HostDosSearch, EachSearchSeesTheEntriesAsTheyAreNow) {
    // Changes to entries that leave the directory's names as they were, made
    // by another program between two searches, or while a search is under
    // way: nothing a search reports is older than the search.
    TempDrives::useUtc();
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "grows.txt", "a");
    drives.makeFile('C', "locks.txt", "b");
    drives.makeFile('C', "dated.txt", "c", FileAccess::Writable, 1000000000);
    drives.makeFile('C', "goes.txt", "d");
    drives.makeFile('C', "stays.txt", "e");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    EXPECT_EQ(searchNames(*dos, "*.*", Everything),
              (Names{"DATED.TXT", "GOES.TXT", "GROWS.TXT", "LOCKS.TXT", "STAYS.TXT"}));

    // An entry that goes before the search comes to it is passed over.
    SearchRecord record{};
    ASSERT_EQ(dos->findFirst("*.TXT", Everything, record), DosError::None);
    EXPECT_STREQ(record.name, "DATED.TXT");
    // goes.txt sorts after DATED.TXT and is removed before findNext reaches it.
    ASSERT_EQ(unlink(drives.path('C', "goes.txt").c_str()), 0);
    Names rest;
    while (dos->findNext(record) == DosError::None) rest.emplace_back(record.name);
    EXPECT_EQ(rest, (Names{"GROWS.TXT", "LOCKS.TXT", "STAYS.TXT"}));

    // Size, mode and time change while every name stays the same. The next search must show the
    // new values.
    drives.makeFile('C', "grows.txt", "abcdef");
    ASSERT_EQ(chmod(drives.path('C', "locks.txt").c_str(), 0444), 0);
    drives.makeFile('C', "dated.txt", "c", FileAccess::Writable, 1200000001);
    struct Case {
        const char* name;
        std::uint8_t attribute;
        std::uint32_t size;
        std::uint16_t date;
        std::uint16_t time;
    } cases[] = {
        {"DATED.TXT", platform::AttrArchive, 1, packedDate(2008, 1, 10), packedTime(21, 20, 0)},
        {"GROWS.TXT", platform::AttrArchive, 6, 0, 0},
        {"LOCKS.TXT", platform::AttrArchive | platform::AttrReadOnly, 1, 0, 0},
        {"STAYS.TXT", platform::AttrArchive, 1, 0, 0},
    };
    ASSERT_EQ(dos->findFirst("*.*", Everything, record), DosError::None);
    for (const auto& c : cases) {
        EXPECT_STREQ(record.name, c.name);
        EXPECT_EQ(record.attribute, c.attribute) << c.name;
        EXPECT_EQ(+record.size, c.size) << c.name;
        // A date of 0 in a case means its time is left unchecked.
        if (c.date != 0) {
            EXPECT_EQ(+record.date, c.date) << c.name;
            EXPECT_EQ(+record.time, c.time) << c.name;
        }
        // Advanced at the end of each case so the record holds the next expected name.
        dos->findNext(record);
    }
    EXPECT_EQ(dos->findNext(record), DosError::NoMoreFiles);
}

TEST(HostDosSearch, KeptSearchGivesTheMatchesItsCallerKeeps) {
    // What a lister keeps of a plain search, in the same order: a link to a
    // directory counts as a directory, a read-only file as read-only.
    TempDrives drives;
    fillDrive(drives);
    ExpectedNames names = namesOnDrive(drives);
    names.linuxOnly("TOI~5SQH");
#ifndef _WIN32
    drives.makeSymlink('C', "sub/to inner", "inner");
    drives.makeSymlink('C', "sub/to a", "A.TXT");
#endif
    auto dos = drives.open('C', "sub");
    ASSERT_NE(dos, nullptr);
    // With AnyFileMask, refusing these bits drops the read-only, hidden and system files and keeps
    // only the ordinary ones.
    constexpr std::uint8_t Unlisted = platform::AttrVolume | platform::AttrSystem | platform::AttrHidden |
                                      platform::AttrReadOnly;
    struct Case {
        const char* pattern;
        std::uint8_t mask;
        platform::SearchKeep keep;
    } cases[] = {
        {"*.*", Everything, {platform::AttrDirectory, 0}},
        {"*.*", platform::AnyFileMask, {0, Unlisted}},
        {"*.TXT", platform::AnyFileMask, {0, Unlisted}},
        {"*.*", Everything, {platform::AttrHidden, platform::AttrDirectory}},
        {"*.*", Everything, {platform::AttrSystem, 0}},
        {"LOCKED.TXT", Everything, {0, platform::AttrReadOnly}},
        {"INNER", Everything, {platform::AttrDirectory, 0}},
    };
    for (const auto& c : cases) {
        Names expected;
        SearchRecord record{};
        for (auto error = dos->findFirst(c.pattern, c.mask, record); error == DosError::None;
             error = dos->findNext(record)) {
            // An entry is kept when it has every required bit and no refused one. For example,
            // {AttrHidden, AttrDirectory} takes hidden files but not the hidden directory.
            bool kept = (record.attribute & c.keep.required) == c.keep.required && (record.attribute & c.keep.refused) == 0;
            if (kept) expected.emplace_back(record.name);
        }
        Names kept;
        // findFirstKept must give exactly the plain search filtered that way, in the same order,
        // and the findNext calls after it must keep filtering.
        for (auto error = dos->findFirstKept(c.pattern, c.mask, c.keep, record); error == DosError::None;
             error = dos->findNext(record))
            kept.emplace_back(record.name);
        EXPECT_EQ(kept, expected) << c.pattern << " required " << int(c.keep.required) << " refused "
                                  << int(c.keep.refused);

        // Narrowed after each of the plain search's matches: the matches
        // before, then those of the rest that the caller keeps.
        Names plain;
        std::vector<bool> keptFlags;
        for (auto error = dos->findFirst(c.pattern, c.mask, record); error == DosError::None;
             error = dos->findNext(record)) {
            plain.emplace_back(record.name);
            keptFlags.push_back((record.attribute & c.keep.required) == c.keep.required &&
                                (record.attribute & c.keep.refused) == 0);
        }
        // For each split, the first split results come from plain findFirst and findNext, and the
        // step after the last of them uses findNextKept. The plain findNext calls that follow must
        // still skip refused entries. With 5 results and split 2, wanted is the first two names
        // plus the kept ones among the last three.
        for (std::size_t split = 1; split <= plain.size(); ++split) {
            Names wanted(plain.begin(), plain.begin() + split);
            for (std::size_t k = split; k < plain.size(); ++k)
                if (keptFlags[k]) wanted.push_back(plain[k]);
            Names narrowed;
            auto error = dos->findFirst(c.pattern, c.mask, record);
            for (std::size_t k = 0; error == DosError::None && k < split; ++k) {
                narrowed.emplace_back(record.name);
                error = k + 1 < split ? dos->findNext(record) : dos->findNextKept(record, c.keep);
            }
            for (; error == DosError::None; error = dos->findNext(record)) narrowed.emplace_back(record.name);
            EXPECT_EQ(narrowed, wanted) << c.pattern << " narrowed after " << split;
        }
    }
    SearchRecord record{};
    Names directories;
    for (auto error = dos->findFirstKept("*.*", Everything, {platform::AttrDirectory, 0}, record);
         error == DosError::None; error = dos->findNext(record))
        directories.emplace_back(record.name);
    // The link to inner counts as a directory, and the dot-named directory is included because the
    // mask covers hidden entries.
    EXPECT_EQ(directories, names({".", "..", "CAC~1T1A", "INNER", "TOI~5SQH"}));
}

TEST(HostDosSearch, SearchGoesOnOverTheNamesItStartedWith) {
    // Another search reads the changed directory again; the one under way
    // walks on over the names as they were when it started.
    TempDrives drives;
    drives.addDrive('C');
    for (const char* name : {"a.txt", "c.txt", "e.txt"}) drives.makeFile('C', name);
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    SearchRecord first{};
    ASSERT_EQ(dos->findFirst("*.*", Everything, first), DosError::None);
    EXPECT_STREQ(first.name, "A.TXT");
    // The new files fall between names the running search already holds.
    drives.makeFile('C', "b.txt");
    drives.makeFile('C', "d.txt");
    EXPECT_EQ(searchNames(*dos, "*.*", Everything), (Names{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}));
    Names rest;
    while (dos->findNext(first) == DosError::None) rest.emplace_back(first.name);
    // The running search goes on over its starting names, so B.TXT and D.TXT are absent, though
    // the new search above lists them.
    EXPECT_EQ(rest, (Names{"C.TXT", "E.TXT"}));
}

// The host name of an entry the last search of its directory listed, for
// showing beside its DOS name: in code page 437, '?' where it has no
// character; from the names listed, never from the host, which may hang.
TEST(HostDosSearch, HostNameOfAListedEntry) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "Invoice March 2026.pdf");
    drives.makeFile('C', "Invoice April 2026.pdf");
    drives.makeFile('C', "caf\xC3\xA9.txt");
    drives.makeFile('C', "Long Folder Name/Report \xE2\x82\xAC.txt");  // the euro sign, which code page 437 lacks
#ifndef _WIN32
    drives.makeFile('C', "Long Folder Name/latin \xE9.txt");  // a byte that is no UTF-8
#endif
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // No listing has run yet, so no host name is known.
    EXPECT_EQ(dos->hostName("CAF\x82.TXT").error, DosError::FileNotFound) << "before any listing";

    // Every entry listed gives its own host name, whatever its DOS name.
    auto hostNamesOfListed = [&] {
        Names shown;
        for (const std::string& name : searchNames(*dos, "*.*", Everything)) {
            if (name == "." || name == "..") continue;
            auto host = dos->hostName(name);
            EXPECT_TRUE(host.ok()) << name;
            shown.push_back(host.value);
        }
        // Host names sort differently from DOS names, so both lists are compared sorted.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // The directory gives its host name too, and the UTF-8 file name comes back as code page 437
    // bytes.
    EXPECT_EQ(hostNamesOfListed(),
              (Names{"Invoice April 2026.pdf", "Invoice March 2026.pdf", "Long Folder Name", "caf\x82.txt"}));
    ExpectedNames names(drives);
    names.alias('C', "caf\xC3\xA9.txt", "caf\x82.txt");
    // A DOS name given in lower case finds the same listed entry.
    EXPECT_EQ(dos->hostName(names("caf\x82.txt")).value, "caf\x82.txt") << "a DOS name in lower case";
    EXPECT_EQ(dos->hostName("NONE.TXT").error, DosError::FileNotFound);

    const Names root = searchNames(*dos, "LON*", Everything);
    ASSERT_EQ(root.size(), 1u);
    ASSERT_EQ(dos->changeDirectory(root[0]), DosError::None);
    // A character that code page 437 lacks and a byte that is not UTF-8 both show as '?'.
    EXPECT_EQ(hostNamesOfListed(), (OnWindows ? Names{"Report ?.txt"} : Names{"Report ?.txt", "latin ?.txt"}));

    // Gone from the host since: still what was listed, without asking it.
    const Names inner = searchNames(*dos, "REP*.*", Everything);
    ASSERT_EQ(inner.size(), 1u);
    // The file is removed on the host after listing; hostName must still answer from the listing
    // alone.
    std::filesystem::remove(drives.path('C', "Long Folder Name/Report \xE2\x82\xAC.txt"));
    EXPECT_EQ(dos->hostName(inner[0]).value, "Report ?.txt");
}
