/*
 * Builds drives in temporary directories with TempDrives, opens a DosServices over them and checks
 * the listing functions. buildEntryList yields 39-column lines: drive lines first, then root and
 * parent lines in a subdirectory, then directories and files, each group in byte order.
 * NavigationCount counts the lines before the directories. The tests also cover the drive queries,
 * the mask taken from a command tail, the 1000-entry cap and the findEntry loop, and check that
 * listing leaves the current drive and directory as they were.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "picker/listing.h"
#include "picker/picker_flow.h"
#include "tests/support/temp_drives.h"

using picker::buildEntryList;
using picker::EntryList;
using Lines = std::vector<std::string>;

namespace {

// Converts UTC calendar fields to time_t without applying the local zone. tm_year counts from 1900
// and tm_mon from 0; the conversion uses _mkgmtime on Windows and timegm elsewhere.
std::time_t utc(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
#ifdef _WIN32
    return _mkgmtime(&tm);
#else
    return timegm(&tm);
#endif
}

const std::time_t July1995 = utc(1995, 7, 4, 9, 5);
const std::time_t May2001 = utc(2001, 5, 17, 16, 42);
// 2044 is 64 years past 1980, which sets the top bit of the packed date, yet its lines must still
// read 01-01-44.
const std::time_t Jan2044 = utc(2044, 1, 1, 23, 59);

// Every test that lists through here also checks that EntryCount matches the vector and that each
// line is 39 columns with a blank first column.
EntryList build(platform::DosServices& dos, std::string_view mask = "*.*") {
    EntryList list;
    buildEntryList(dos, mask, list);
    EXPECT_EQ(list.EntryCount, static_cast<std::int16_t>(list.Entries.size()));
    for (const auto& line : list.Entries) {
        EXPECT_EQ(line.size(), 39u) << line;
        EXPECT_EQ(line.substr(0, 1), " ") << line;
    }
    return list;
}

// The names of the file lines (those after the drive and directory lines).
Lines fileNames(const EntryList& list) {
    Lines names;
    for (const auto& line : list.Entries) {
        // Root and parent lines carry byte 0x10 or 0x11 in column 2, and drive lines carry <disk>.
        // The name runs from column 2 to the first blank, so ' NOTE.TXT   ...' gives NOTE.TXT.
        bool navigation = line[1] == '\x10' || line[1] == '\x11' || line.find("<disk>") != std::string::npos;
        if (navigation || line.find("<dir>") != std::string::npos) continue;
        names.push_back(line.substr(1, line.find(' ', 1) - 1));
    }
    return names;
}

// A line's first fields: the name, left in its column.
std::string nameField(const std::string& name) { return " " + name + std::string(13 - name.size(), ' '); }

// Lines as the list keeps them: the navigation lines, then the directories,
// then the files, each in name order.
Lines inListOrder(Lines lines, std::size_t navigation) {
    auto isDirectory = [](const std::string& line) { return line.find("<dir>") != std::string::npos; };
    // Lines after the first `navigation` are ordered directories first, then files, and by bytes
    // within each kind.
    std::sort(lines.begin() + static_cast<std::ptrdiff_t>(navigation), lines.end(),
              [&](const std::string& a, const std::string& b) {
                  return isDirectory(a) != isDirectory(b) ? isDirectory(a) : a < b;
              });
    return lines;
}

const std::string Floppy = "\xB0\xB0\xB0 ", Disk = "\xB1\xB1\xB1 ";
std::string driveLine(const std::string& shade, char letter) {
    // One blank, the 4-column shade, the letter and 8 blanks fill the 14-column name field. '
    // <disk>' fills the 9-column detail field and 16 blanks fill the date and time columns: 1 + 4
    // + 1 + 8 + 9 + 16 = 39.
    return " " + shade + letter + "        " + "   <disk>" + std::string(16, ' ');
}

}  // namespace

TEST(Listing, DriveLines) {
    struct Case {
        const char* name;
        std::string mapped;  // letters of the drives that exist
        char start;
        Lines lines;
    } cases[] = {
        {"A and B light, the rest medium", "ABC", 'C',
         {driveLine(Floppy, 'A'), driveLine(Floppy, 'B'), driveLine(Disk, 'C')}},
        {"upward scan from the current drive", "CDE", 'C',
         {driveLine(Disk, 'C'), driveLine(Disk, 'D'), driveLine(Disk, 'E')}},
        {"a missing drive stops the upward scan", "CEF", 'C', {driveLine(Disk, 'C')}},
        {"lower letters each tried", "ACDE", 'E',
         {driveLine(Floppy, 'A'), driveLine(Disk, 'C'), driveLine(Disk, 'D'), driveLine(Disk, 'E')}},
        {"the scan goes up from the current drive only", "ACDFG", 'D',
         {driveLine(Floppy, 'A'), driveLine(Disk, 'C'), driveLine(Disk, 'D')}},
        {"up to Z", "YZ", 'Y', {driveLine(Disk, 'Y'), driveLine(Disk, 'Z')}},
    };
    // Letters below the current drive are each tried, and missing ones are skipped. From the
    // current drive upward the scan stops at the first missing letter: with A, C, D, F and G from
    // D, the list ends at D because E is missing. A and B get the light shade, the rest the medium
    // one.
    for (const auto& c : cases) {
        TempDrives drives;
        for (char letter : c.mapped) drives.addDrive(letter);
        auto dos = drives.open(c.start);
        ASSERT_NE(dos, nullptr) << c.name;
        EntryList list = build(*dos);
        EXPECT_EQ(list.Entries, c.lines) << c.name;
        EXPECT_EQ(list.NavigationCount, static_cast<std::int16_t>(c.lines.size())) << c.name;
        EXPECT_EQ(dos->currentDrive(), c.start) << c.name;
    }
}

TEST(Listing, DriveQueries) {
    TempDrives drives;
    for (char letter : std::string("ACDF")) drives.addDrive(letter);
    auto dos = drives.open('D');
    ASSERT_NE(dos, nullptr);
    struct Case {
        std::string drive;
        bool usable;
    } cases[] = {
        {"A", true}, {"c:", true}, {"d", true}, {"B", false}, {"E", false}, {"F", true}, {"", false}, {"Z", false},
    };
    // driveIsUsable accepts a letter with or without a colon, in either case. An empty string or
    // an unmapped letter gives false, and no query moves the current drive.
    for (const auto& c : cases) {
        EXPECT_EQ(picker::driveIsUsable(*dos, c.drive), c.usable) << c.drive;
        EXPECT_EQ(dos->currentDrive(), 'D') << c.drive;
    }
    // lastDriveLetter is where the upward scan from the current drive stops. From D it is D
    // because E is missing; from C it is still D, since D exists and E does not; from F it is F.
    EXPECT_EQ(picker::lastDriveLetter(*dos), 'D');
    dos->selectDrive('C');
    EXPECT_EQ(picker::lastDriveLetter(*dos), 'D');
    dos->selectDrive('F');
    EXPECT_EQ(picker::lastDriveLetter(*dos), 'F');
    EXPECT_EQ(dos->currentDrive(), 'F');
}

TEST(Listing, WholeLinesOfEveryKind) {
    TempDrives::useUtc();
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "DOCS/OLD", May2001);
    drives.makeDirectory('C', "DOCS/.cache", Jan2044);
    drives.makeFile('C', "DOCS/LETTER.TXT", "dear sir", FileAccess::Writable, July1995);
    drives.makeFile('C', "DOCS/EMPTY", "", FileAccess::Writable, Jan2044);
    drives.makeFile('C', "TOP.TXT", "top", FileAccess::Writable, July1995);
    // Directory times are set after the entries inside them are made, since creating an entry
    // changes a directory's modification time. The root line shows the time of DOCS itself and the
    // parent line shows the root's.
    drives.makeDirectory('C', "DOCS", May2001);  // the times of "." and ".."
    drives.makeDirectory('C', "", Jan2044);
    ExpectedNames names(drives);
    names.alias('C', "DOCS/.cache", "CAC~1T1A");

    struct Case {
        const char* name;
        std::string directory;
        Lines lines;
        std::int16_t navigation;
    } cases[] = {
        {"subdirectory: root and parent lines after the drives",
         "DOCS",
         {driveLine(Disk, 'C'),
          std::string(" \x10            ") + "   <root>" + "  05-17-01 16:42",
          std::string(" \x11            ") + " <parent>" + "  01-01-44 23:59",
          nameField(names("CAC~1T1A")) + "\x04   <dir>" + "  01-01-44 23:59",
          std::string(" OLD          ") + "\x04   <dir>" + "  05-17-01 16:42",
          std::string(" EMPTY        ") + "        0" + "  01-01-44 23:59",
          std::string(" LETTER.TXT   ") + "        8" + "  07-04-95 09:05"},
         3},
        {"root: no root or parent line",
         "",
         {driveLine(Disk, 'C'),
          std::string(" DOCS         ") + "\x04   <dir>" + "  05-17-01 16:42",
          std::string(" TOP.TXT      ") + "        3" + "  07-04-95 09:05"},
         1},
    };
    for (const auto& c : cases) {
        auto dos = drives.open('C', c.directory);
        ASSERT_NE(dos, nullptr) << c.name;
        std::string before = dos->currentDirectory();
        EntryList list = build(*dos);
        // Directory lines carry 0x04 and <dir> in the detail field; file lines carry their size
        // right-aligned in 9 columns. Both then show two blanks, MM-DD-YY, a blank and HH:MM.
        EXPECT_EQ(list.Entries, inListOrder(c.lines, c.navigation)) << c.name;
        EXPECT_EQ(list.NavigationCount, c.navigation) << c.name;
        EXPECT_EQ(dos->currentDirectory(), before) << c.name;
    }
}

TEST(Listing, FilesByAttributeAndSize) {
    TempDrives::useUtc();
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "PLAIN.TXT", "x");
    drives.makeFile('C', "LOCKED.TXT", "x", FileAccess::ReadOnly);
    drives.makeFile('C', ".secret", "x");
    drives.makeDirectory('C', ".hidden");
#ifndef _WIN32
    ASSERT_EQ(mkfifo(drives.path('C', "PIPE").c_str(), 0644), 0);
#endif
    drives.makeSparseFile('C', "NINE.DAT", 123456789);
    drives.makeSparseFile('C', "TEN.DAT", 1234567890);
    drives.makeSparseFile('C', "TWOGIB.DAT", 2147483648);
    drives.makeSparseFile('C', "HUGE.DAT", 4294967294);
    ExpectedNames names(drives);
    names.alias('C', ".hidden", "HID~EV8F").alias('C', ".secret", "SEC~FKQN");
    constexpr bool LinuxOnly = true;  // Windows has no fifos
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    EntryList list = build(*dos);

    struct Case {
        const char* name;
        std::string line;  // the name and detail fields
        bool listed;
        bool linuxOnly = false;
    } cases[] = {
        {"ordinary file", " PLAIN.TXT            1", true},
        {"nine digits fill the field", " NINE.DAT     123456789", true},
        {"ten digits keep the first nine", " TEN.DAT      123456789", true},
        {"2 GiB shows unsigned", " TWOGIB.DAT   214748364", true},
        {"4 GiB less 2 shows unsigned", " HUGE.DAT     429496729", true},
        {"hidden directory listed", nameField(names("HID~EV8F")) + "\x04   <dir>", true},
        {"read-only file left out", " LOCKED.TXT", false},
        {"hidden file left out", " " + names("SEC~FKQN"), false},
        {"system file left out", " PIPE", false, LinuxOnly},
    };
    for (const auto& c : cases) {
        if (c.linuxOnly && OnWindows) continue;
        bool found = false;
        // Each case matches the start of a line, so a bare name only asks whether it is listed,
        // while a name with its detail field also checks the size text. Nine columns keep the
        // first nine digits: 1234567890 shows 123456789, and 2147483648 shows 214748364 rather
        // than a negative number.
        for (const auto& line : list.Entries) found = found || line.starts_with(c.line);
        EXPECT_EQ(found, c.listed) << c.name;
    }
}

TEST(Listing, MaskFromTheCommandTail) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "MAIL/NOTE.TXT");
    drives.makeFile('C', "MAIL/NOTE.DOC");
    drives.makeFile('C', "MAIL/Z");
    drives.makeFile('C', "MAIL/OUT/SENT.TXT");
    drives.makeFile('C', "MAIL/OUT/SENT.DOC");
    struct Case {
        const char* name;
        std::string tail;
        Lines files;
    } cases[] = {
        {"empty gives *.*", "", {"NOTE.DOC", "NOTE.TXT", "Z"}},
        {"blanks and tabs only give *.*", " \t  ", {"NOTE.DOC", "NOTE.TXT", "Z"}},
        {"leading blanks and tabs dropped, lower case kept", " \t *.txt", {"NOTE.TXT"}},
        {"a mask with a path lists that directory's files", "OUT\\*.TXT", {"SENT.TXT"}},
        {"a full path", "C:\\MAIL\\OUT\\*.*", {"SENT.DOC", "SENT.TXT"}},
        {"a missing directory gives no files", "NOWHERE\\*.*", {}},
        {"a missing drive gives no files", "Q:*.*", {}},
        {"no match", "*.XYZ", {}},
    };
    // fileMaskFromTail drops leading blanks and tabs, keeps case, and gives *.* for an empty tail.
    // The four lines besides the files are drive C, root, parent and the OUT directory.
    for (const auto& c : cases) {
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr) << c.name;
        EntryList list = build(*dos, picker::fileMaskFromTail(c.tail));
        EXPECT_EQ(fileNames(list), c.files) << c.name;
        // The directory lines do not depend on the mask.
        EXPECT_EQ(list.EntryCount - static_cast<std::int16_t>(c.files.size()), 4) << c.name;
    }
}

TEST(Listing, LimitOf1000Entries) {
    struct Case {
        const char* name;
        int directories;
        int files;
        int listedFiles;
    } cases[] = {
        {"more subdirectories than room: no files", 1005, 3, 0},
        {"room for some files", 990, 20, 7},  // 3 navigation lines + 990 + 7
        {"just fits", 990, 7, 7},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        drives.addDrive('C');
        for (int i = 0; i < c.directories; ++i) drives.makeDirectory('C', "BIG/D" + std::to_string(i));
        for (int i = 0; i < c.files; ++i) drives.makeFile('C', "BIG/F" + std::to_string(i) + ".TXT");
        auto dos = drives.open('C', "BIG");
        ASSERT_NE(dos, nullptr) << c.name;
        EntryList list = build(*dos);
        // Directories take the slots before any file does. With 1005 subdirectories the 1000 slots
        // end after 997 of them; with 990 there is room for 1000 - 3 - 990 = 7 files.
        EXPECT_EQ(list.EntryCount, std::min(1000, 3 + c.directories + c.files)) << c.name;
        EXPECT_EQ(fileNames(list).size(), static_cast<std::size_t>(c.listedFiles)) << c.name;
        EXPECT_EQ(list.NavigationCount, 3) << c.name;
        // Past the three navigation lines, the lines stay in byte order even when the cap has cut
        // the list short.
        EXPECT_TRUE(std::is_sorted(list.Entries.begin() + 3, list.Entries.end())) << c.name;
    }
}

TEST(Listing, FindEntry) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "SUB/A.TXT");
    drives.makeFile('C', "SUB/LOCKED.TXT", "", FileAccess::ReadOnly);
    drives.makeFile('C', "SUB/.hidden");
    drives.makeDirectory('C', "SUB/INNER");
    ExpectedNames expected(drives);
    expected.alias('C', "SUB/.hidden", "HID~EV8F");
    auto dos = drives.open('C', "SUB");
    ASSERT_NE(dos, nullptr);
    struct Case {
        const char* name;
        std::string mask;
        std::int16_t includeDirectories;
        Lines names;
    } cases[] = {
        {"files of every kind", "*.*", 0, {"A.TXT", "HID~EV8F", "LOCKED.TXT"}},
        {"directories too", "*.*", 1, {".", "..", "A.TXT", "HID~EV8F", "INNER", "LOCKED.TXT"}},
        {"any non-zero value asks for directories", "*.*", -1, {".", "..", "A.TXT", "HID~EV8F", "INNER", "LOCKED.TXT"}},
        {"lower-case mask", "a.txt", 0, {"A.TXT"}},
        {"nothing found", "NONE.*", 1, {}},
    };
    for (const auto& c : cases) {
        platform::SearchRecord record{};
        std::string name = "stale";
        Lines names;
        // Only the first call passes the mask and the directory flag. Later calls pass empty
        // values and continue the search held in record, and directories still come back in the
        // directory cases.
        for (auto found = picker::findEntry(*dos, record, c.mask, c.includeDirectories, name); found == 1;
             found = picker::findEntry(*dos, record, "", 0, name))
            names.push_back(name);
        // Unlike buildEntryList, the search returns read-only and hidden files, and a non-zero
        // flag adds '.', '..' and subdirectories. Once nothing more is found, name is left empty,
        // replacing 'stale' even when the first call finds nothing.
        EXPECT_EQ(names, expected(c.names)) << c.name;
        EXPECT_EQ(name, "") << c.name;
    }
}
