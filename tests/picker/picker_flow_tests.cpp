#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "picker/picker_flow.h"
#include "tests/support/failing_dos.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recorded_console.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
using platform::Key;
using Op = FailingDos::Operation;
namespace keys = pc_keys;

namespace {

// Drive C: with a start directory MAIL that holds a directory IN, a
// subdirectory DOCS, files in the root and in DOCS; drive D: with a directory
// WORK.
void makeMachine(TempDrives& drives) {
    drives.addDrive('C');
    drives.addDrive('D');
    drives.makeDirectory('C', "MAIL/IN");
    drives.makeFile('C', "README.TXT", "read me");
    drives.makeFile('C', "DOCS/LETTER.TXT", "dear sir");
    drives.makeDirectory('D', "WORK");
}

constexpr int StillPicking = -1;

struct Outcome {
    int status = StillPicking;  // the program was still waiting for a key
    std::string output;
    std::string errors;
};

// Runs the picker with the keys; when they run out while it waits for the
// next, the screen and the DOS are left as they were at that moment.
Outcome runWith(platform::DosServices& dos, MemoryScreen& screen, const std::vector<Key>& keys,
            std::string_view tail = "") {
    ScriptedKeys keyboard;
    for (Key key : keys) keyboard.push(key);
    RecordedConsole console;
    std::string errors;
    Outcome run;
    try {
        run.status = picker::runPicker(dos, screen, keyboard, console, tail, errors);
        EXPECT_TRUE(keyboard.empty()) << "keys left over";
    } catch (const KeysExhausted&) {
    }
    run.output = console.output;
    run.errors = errors;
    return run;
}

// The title bar's text from column 4, without the blanks after it.
std::string title(const MemoryScreen& screen) {
    std::string row = screen.rowText(1).substr(3);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The name and detail fields of the highlighted entry line.
std::string highlighted(const MemoryScreen& screen) {
    for (int row = 2; row <= 24; ++row)
        for (int column : {1, 41})
            if (screen.attributeAt(row, column) == 0x70) return screen.rowText(row).substr(column, 22);
    return "";
}

// A caller's screen in which every cell differs from its neighbours.
void paintCallerScreen(MemoryScreen& screen) {
    for (int row = 1; row <= screen.rows(); ++row)
        for (int column = 1; column <= 80; ++column)
            screen.fillCells(row, column, 1, static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                             static_cast<std::uint8_t>(row * 16 + column));
    screen.setCursorShape({static_cast<std::uint8_t>(6 | platform::CursorHiddenBit), 7});
}

std::optional<std::string> resultFile(const TempDrives& drives) { return drives.readFile('C', "MAIL/_.TMP"); }

const std::string DriveD = "\xB1\xB1\xB1 D           <disk>";
const std::string FloppyA = "\xB0\xB0\xB0 A           <disk>";
const std::string Root = "\x10               <root>", Parent = "\x11             <parent>";

}  // namespace

TEST(PickerFlow, EnterOnDriveRootParentAndDirectoryLines) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string title;        // while the next list is shown
        std::string highlighted;  // its first highlighted line: the last navigation line
        bool floppy = false;      // a drive A: too, listed first
    } cases[] = {
        {"first list: highlight on the parent line", {}, "C:\\MAIL", Parent},
        {"parent", {keys::Enter}, "C:\\", DriveD},
        // Two levels down, where the root and the parent differ.
        {"root", {keys::Down, keys::Enter, keys::Up, keys::Enter}, "C:\\", DriveD},
        {"directory", {keys::Enter, keys::Down, keys::Enter}, "C:\\DOCS", Parent},
        {"other drive", {keys::Up, keys::Up, keys::Enter}, "D:\\", DriveD},
        {"into a directory of the other drive", {keys::Up, keys::Up, keys::Enter, keys::Down, keys::Enter},
         "D:\\WORK", Parent},
        {"current drive keeps its directory", {keys::Up, keys::Up, keys::Up, keys::Enter}, "C:\\MAIL", Parent},
        {"back to the start", {keys::Enter, keys::Down, keys::Enter, keys::Enter, keys::Down, keys::Down, keys::Enter},
         "C:\\MAIL", Parent},
        // From A: the drives run only to A: there is no B:.
        {"floppy drive", {keys::Up, keys::Up, keys::Up, keys::Up, keys::Enter}, "A:\\", FloppyA, true},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        if (c.floppy) drives.addDrive('A');
        makeMachine(drives);
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        Outcome run = runWith(*dos, screen, c.keys);
        EXPECT_EQ(run.status, StillPicking) << c.name;
        EXPECT_EQ(title(screen), c.title) << c.name;
        EXPECT_EQ(dos->currentDirectory(), c.title) << c.name;
        EXPECT_EQ(highlighted(screen), c.highlighted) << c.name;
        EXPECT_EQ(screen.cursorShape().start & platform::CursorHiddenBit, platform::CursorHiddenBit) << c.name;
    }
}

// What a run asks of the disk: the title row shown at each directory search
// and change of directory, and how many searches there were.
class WatchedDos : public ForwardingDos {
public:
    WatchedDos(platform::DosServices& inner, const MemoryScreen& screen) : ForwardingDos(inner), screen_(screen) {}
    platform::DosError findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) override {
        seen.push_back(screen_.presentedTitleRow());
        ++searches;
        return ForwardingDos::findFirst(pattern, mask, record);
    }
    platform::DosError findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                     platform::SearchRecord& record) override {
        seen.push_back(screen_.presentedTitleRow());
        ++searches;
        return ForwardingDos::findFirstKept(pattern, mask, keep, record);
    }
    platform::DosError changeDirectory(std::string_view path) override {
        seen.push_back(screen_.presentedTitleRow());
        return ForwardingDos::changeDirectory(path);
    }
    std::vector<std::string> seen;
    int searches = 0;

private:
    const MemoryScreen& screen_;
};

// A terminal may hold drawing back until a key is awaited; the busy mark must
// still be seen while a list is built, however long that takes, and from
// before the change of directory that leads to it, which may wait on a slow
// disk too.
TEST(PickerFlow, BusyMarkShownWhileTheListIsBuilt) {
    TempDrives drives;
    makeMachine(drives);
    auto dos = drives.open('C', "MAIL");
    ASSERT_NE(dos, nullptr);
    MemoryScreen screen;
    WatchedDos watched(*dos, screen);
    runWith(watched, screen, {keys::Enter});  // to C:\, a second list
    ASSERT_GE(watched.seen.size(), 3u);
    for (const std::string& row : watched.seen) EXPECT_EQ(row.substr(3, 1), "\x04") << row;
}

// On a slow disk every read of a directory counts: with the mask *.* each
// list is one search of its directory, which also tells whether it can be
// listed; another mask adds the search for its files.
TEST(PickerFlow, OneSearchOfTheDirectoryForEachList) {
    struct Case {
        const char* tail;
        int searchesPerList;
    } cases[] = {{"", 1}, {"*.*", 1}, {"*.TXT", 2}};
    for (const Case& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        WatchedDos watched(*dos, screen);
        // C:\MAIL, then C:\ by the parent line, then DOCS: three lists.
        runWith(watched, screen, {keys::Enter, keys::Down, keys::Enter}, c.tail);
        ASSERT_EQ(title(screen), "C:\\DOCS") << c.tail;
        EXPECT_EQ(watched.searches, 3 * c.searchesPerList) << "mask '" << c.tail << "'";
    }
}

TEST(PickerFlow, KeysThatChangeNothing) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {
        {"letter", keys::letter('x')}, {"F1", keys::F1},     {"PgUp", keys::PgUp},          {"Home", keys::Home},
        {"End", keys::End},            {"Del", keys::Del},   {"Ctrl+Break", keys::CtrlBreak}, {"Tab", {9, 15}},
    };
    // At C:\ after a Down: the highlight on DOCS.
    const std::vector<Key> walk = {keys::Enter, keys::Down};
    TempDrives drives;
    makeMachine(drives);
    MemoryScreen expected;
    {
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        runWith(*dos, expected, walk);
        ASSERT_NE(highlighted(expected).find("DOCS"), std::string::npos);
    }
    for (const auto& c : cases) {
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        std::vector<Key> keys = walk;
        keys.push_back(c.key);
        keys.push_back(c.key);
        runWith(*dos, screen, keys);
        EXPECT_EQ(screen.cells(), expected.cells()) << c.name;
        EXPECT_EQ(dos->currentDirectory(), "C:\\") << c.name;
        // Enter still acts on the same line afterwards.
        keys.push_back(keys::Enter);
        dos = drives.open('C', "MAIL");
        runWith(*dos, screen, keys);
        EXPECT_EQ(title(screen), "C:\\DOCS") << c.name;
    }
}

// Below the 80 x 25 screen, where the display has the row: the highlighted
// file's or directory's host name, which its alias does not tell; its end
// where it is longer than the row. The 80 x 25 screen is as without it.
TEST(PickerFlow, HostNameOfTheHighlightedEntryBelowTheScreen) {
    const std::string longName = "Minutes of the annual meeting of the members, held on the 12th of March 2026, final.txt";
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "MAIL/caf\xC3\xA9.txt");
    drives.makeFile('C', "MAIL/My Letter to Bob.txt");
    drives.makeFile('C', "MAIL/" + longName);
    drives.makeDirectory('C', "MAIL/Old Letters");
    ExpectedNames names(drives);
    names.alias('C', "MAIL/caf\xC3\xA9.txt", "CAF\x90.TXT")
        .alias('C', "MAIL/My Letter to Bob.txt", "MYL~304W.TXT")
        .alias('C', "MAIL/" + longName, "MIN~2M2V.TXT")
        .alias('C', "MAIL/Old Letters", "OLD~AFP0");
    // Row 26 for each DOS name; none for the drive, root and parent lines.
    const std::map<std::string, std::string> shown = {
        {names("CAF\x90.TXT"), "caf\x82.txt"},
        {names("MYL~304W.TXT"), "My Letter to Bob.txt"},
        {names("MIN~2M2V.TXT"), "..." + longName.substr(longName.size() - 77)},
        {names("OLD~AFP0"), "Old Letters"},
    };
    std::set<std::string> met;
    std::vector<Key> walk = {keys::Up};  // the root line
    for (int downs = 0; downs <= 6; ++downs) {
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen tall(30);
        runWith(*dos, tall, walk);
        const std::string line = highlighted(tall);
        const std::string name = line.substr(0, line.find(' '));
        auto at = shown.find(name);
        std::string row = at != shown.end() ? at->second : "";
        if (at != shown.end()) met.insert(name);
        row.resize(80, ' ');
        EXPECT_EQ(tall.rowText(26), row) << line;
        EXPECT_EQ(tall.rowAttributes(26), std::string(80, '\x07')) << line;

        // An 80 x 25 display: the same screen, and nothing written below it
        // (the memory screen refuses a cell off the screen).
        dos = drives.open('C', "MAIL");
        MemoryScreen exact;
        runWith(*dos, exact, walk);
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(exact.rowText(r), tall.rowText(r)) << line << ", row " << r;
        walk.push_back(keys::Down);
    }
    EXPECT_EQ(met.size(), shown.size());
}

TEST(PickerFlow, ResultFile) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool oldResult;                      // a "_.TMP" in the start directory beforehand
        std::optional<std::string> content;  // "_.TMP" afterwards
    } cases[] = {
        {"Esc on the first list", {keys::Esc}, false, std::nullopt},
        {"Esc removes an old result", {keys::Esc}, true, std::nullopt},
        {"file in the root", {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, true,
         "C:\\README.TXT\r\n"},
        {"file below the root", {keys::Enter, keys::Down, keys::Enter, keys::Down, keys::Enter}, false,
         "C:\\DOCS\\LETTER.TXT\r\n"},
        {"Esc after walking", {keys::Enter, keys::Down, keys::Enter, keys::Esc}, true, std::nullopt},
        {"file after keys that change nothing",
         {keys::Enter, keys::F1, keys::Down, keys::letter('q'), keys::Down, keys::Down, keys::PgDn, keys::Enter},
         false, "C:\\README.TXT\r\n"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        if (c.oldResult) drives.makeFile('C', "MAIL/_.TMP", "C:\\OLD.TXT\r\n");
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        Outcome run = runWith(*dos, screen, c.keys);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.output, "") << c.name;
        EXPECT_EQ(run.errors, "") << c.name;
        EXPECT_EQ(resultFile(drives), c.content) << c.name;
        EXPECT_EQ(dos->currentDirectory(), "C:\\MAIL") << c.name;
        EXPECT_FALSE(drives.readFile('C', "_.TMP")) << c.name;
        EXPECT_FALSE(drives.readFile('C', "DOCS/_.TMP")) << c.name;
    }
}

TEST(PickerFlow, StartDriveAndDirectoryRestored) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string otherDrive;  // D:'s current directory afterwards
    } cases[] = {
        {"other drive's directory stays where the user left it",
         {keys::Up, keys::Up, keys::Enter, keys::Down, keys::Enter, keys::Esc}, "D:\\WORK"},
        {"start drive's directory restored after walking it", {keys::Enter, keys::Down, keys::Enter, keys::Esc},
         "D:\\"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        Outcome run = runWith(*dos, screen, c.keys);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(dos->currentDrive(), 'C') << c.name;
        EXPECT_EQ(dos->currentDirectory(), "C:\\MAIL") << c.name;
        EXPECT_EQ(dos->currentDirectory('D'), c.otherDrive) << c.name;
    }
}

TEST(PickerFlow, ChosenPathOnAnotherDrive) {
    TempDrives drives;
    makeMachine(drives);
    drives.makeFile('D', "WORK/PLAN.DOC", "plan");
    auto dos = drives.open('C', "MAIL");
    ASSERT_NE(dos, nullptr);
    MemoryScreen screen;
    Outcome run = runWith(*dos, screen, {keys::Up, keys::Up, keys::Enter, keys::Down, keys::Enter, keys::Down, keys::Enter},
                      "  *.doc");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(resultFile(drives), "D:\\WORK\\PLAN.DOC\r\n");
    EXPECT_EQ(dos->currentDirectory('D'), "D:\\WORK");
}

TEST(PickerFlow, CallerScreenRestoredExactly) {
    struct Case {
        const char* name;
        int rows;
        std::vector<Key> keys;
    } cases[] = {
        {"Esc at once", 25, {keys::Esc}},
        {"file chosen after walking", 25, {keys::Enter, keys::Down, keys::Enter, keys::Down, keys::Enter}},
        {"taller display: rows below 25 left blank", 50, {keys::Enter, keys::Esc}},
        {"the host name shown below 25 until the end", 26, {keys::Down, keys::Esc}},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen(c.rows);
        paintCallerScreen(screen);
        MemoryScreen before(c.rows);
        paintCallerScreen(before);
        Outcome run = runWith(*dos, screen, c.keys);
        EXPECT_EQ(run.status, 0) << c.name;
        for (int row = 1; row <= c.rows; ++row) {
            if (row <= 25) {
                EXPECT_EQ(screen.rowText(row), before.rowText(row)) << c.name << " row " << row;
                EXPECT_EQ(screen.rowAttributes(row), before.rowAttributes(row)) << c.name << " row " << row;
            } else {
                EXPECT_EQ(screen.rowText(row), std::string(80, ' ')) << c.name << " row " << row;
            }
        }
        // The cursor comes back visible, whatever the caller had.
        EXPECT_EQ(screen.cursorShape().start, 6) << c.name;
    }
}

// The start directory's search failing the way a real one can: the picker
// shows the nearest parent that lists instead. A search with nothing to find
// still lists the directory.
TEST(PickerFlow, StartDirectoryThatCannotBeSearched) {
    struct Case {
        const char* name;
        DosError error;
        std::string title;
    } cases[] = {
        {"read refused", DosError::AccessDenied, "C:\\"},
        {"device error", DosError::DeviceIoError, "C:\\"},
        {"nothing to find is a listed directory", DosError::NoMoreFiles, "C:\\MAIL"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        auto host = drives.open('C', "MAIL");
        ASSERT_NE(host, nullptr);
        FailingDos dos(*host);
        dos.failCall(Op::FindFirst, 1, c.error);
        MemoryScreen screen;
        Outcome run = runWith(dos, screen, {});
        EXPECT_TRUE(dos.failed()) << c.name;
        EXPECT_EQ(run.status, StillPicking) << c.name;
        EXPECT_EQ(title(screen), c.title) << c.name;
        EXPECT_EQ(dos.currentDirectory(), c.title) << c.name;
    }
}

TEST(PickerFlow, PassesOverRefusedChangesOfDirectory) {
    // Enter on the parent line of C:\MAIL, its change of directory refused.
    TempDrives drives;
    makeMachine(drives);
    auto host = drives.open('C', "MAIL");
    ASSERT_NE(host, nullptr);
    {
        FailingDos dos(*host);
        dos.failCall(Op::ChangeDirectory, 1, DosError::PathNotFound);
        MemoryScreen screen;
        Outcome run = runWith(dos, screen, {keys::Enter});
        EXPECT_TRUE(dos.failed());
        EXPECT_EQ(run.status, StillPicking);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(title(screen), "C:\\MAIL");
        EXPECT_EQ(highlighted(screen), Parent);
    }
    // Refused, then left with Esc: the picker ends as after any Esc.
    FailingDos dos(*host);
    dos.failCall(Op::ChangeDirectory, 1, DosError::PathNotFound);
    MemoryScreen screen;
    Outcome run = runWith(dos, screen, {keys::Enter, keys::Esc});
    EXPECT_TRUE(dos.failed());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(dos.currentDirectory(), "C:\\MAIL");
    EXPECT_FALSE(resultFile(drives));
}

TEST(PickerFlow, FailuresThatEndWithStatus1) {
    struct Case {
        const char* name;
        Op operation;
        DosError error;
        bool readOnlyOld;  // an old "_.TMP" that cannot be deleted
        std::vector<Key> keys;
        std::optional<std::string> content;  // "_.TMP" afterwards
        std::string message;                 // in the line on standard error
    } cases[] = {
        {"old result read-only, Esc", Op::Any, DosError::None, true, {keys::Esc}, "old", "delete"},
        {"old result read-only, file chosen", Op::Any, DosError::None, true,
         {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, "old", "delete"},
        {"delete refused", Op::Delete, DosError::AccessDenied, false, {keys::Esc}, "old", "delete"},
        {"create refused", Op::Create, DosError::AccessDenied, false,
         {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, std::nullopt, "create"},
        {"write fails", Op::Write, DosError::DiskFull, false,
         {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, "", "write"},
        {"close fails", Op::Close, DosError::DeviceIoError, false,
         {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, "C:\\README.TXT\r\n", "close"},
        // Nothing is deleted or written when the start directory is out of reach.
        {"start directory out of reach, Esc", Op::ReturnToHeld, DosError::PathNotFound, false, {keys::Esc}, "old",
         "start directory"},
        {"start directory out of reach, file chosen", Op::ReturnToHeld, DosError::PathNotFound, false,
         {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter}, "old", "start directory"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        drives.makeFile('C', "MAIL/_.TMP", "old", c.readOnlyOld ? FileAccess::ReadOnly : FileAccess::Writable);
        auto host = drives.open('C', "MAIL");
        ASSERT_NE(host, nullptr);
        FailingDos dos(*host);
        if (c.operation != Op::Any) dos.failCall(c.operation, 1, c.error);
        MemoryScreen screen;
        paintCallerScreen(screen);
        MemoryScreen before;
        paintCallerScreen(before);
        Outcome run = runWith(dos, screen, c.keys);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(resultFile(drives), c.content) << c.name;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("C:\\MAIL\\_.TMP"), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": one line";
        EXPECT_EQ(run.output, "") << c.name;
        EXPECT_EQ(screen.cells(), before.cells()) << c.name << ": screen restored";
        if (c.operation != Op::ReturnToHeld) {
            EXPECT_EQ(dos.currentDirectory(), "C:\\MAIL") << c.name;
        }
    }
}

// A file that appears under the result's name between the delete and the
// create (here a link to another file, or a file where only some users may
// make links) is neither followed nor replaced.
class PlantingDos : public FailingDos {
public:
    PlantingDos(platform::DosServices& inner, TempDrives& drives) : FailingDos(inner), drives_(drives) {}
    DosError deleteFile(std::string_view name) override {
        DosError error = FailingDos::deleteFile(name);
        if (OnWindows) {
            drives_.makeFile('C', "MAIL/_.TMP", "planted");
        } else {
            drives_.makeSymlink('C', "MAIL/_.TMP", drives_.path('C', "README.TXT"));
        }
        return error;
    }

private:
    TempDrives& drives_;
};

TEST(PickerFlow, ResultFileCreatedExclusively) {
    TempDrives drives;
    makeMachine(drives);
    drives.makeFile('C', "MAIL/_.TMP", "old");
    auto host = drives.open('C', "MAIL");
    ASSERT_NE(host, nullptr);
    PlantingDos dos(*host, drives);
    MemoryScreen screen;
    Outcome run = runWith(dos, screen, {keys::Enter, keys::Down, keys::Down, keys::Down, keys::Enter});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("create"), std::string::npos) << run.errors;
    EXPECT_EQ(drives.readFile('C', "README.TXT"), "read me");
    if (OnWindows) {
        EXPECT_EQ(resultFile(drives), "planted");
    }
}

TEST(PickerFlow, NoMemoryForTheScreen) {
    TempDrives drives;
    makeMachine(drives);
    drives.makeFile('C', "MAIL/_.TMP", "old");
    auto host = drives.open('C', "MAIL");
    ASSERT_NE(host, nullptr);
    FailingDos dos(*host);
    dos.failCall(Op::Allocate, 1, DosError::None);
    MemoryScreen screen;
    Outcome run = runWith(dos, screen, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "OM\r\n");
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_NE(run.errors.find("memory"), std::string::npos) << run.errors;
    EXPECT_EQ(screen.cellsWritten(), 0);
    EXPECT_EQ(resultFile(drives), "old");
}

TEST(PickerFlow, FileMaskFromTheCommandTail) {
    struct Case {
        const char* tail;
        const char* mask;
    } cases[] = {
        {"", "*.*"},       {"   ", "*.*"},         {"\t \t", "*.*"},           {"  *.txt", "*.txt"},
        {"\t*.TXT", "*.TXT"}, {"a b ", "a b "}, {"C:\\MAIL\\*.*", "C:\\MAIL\\*.*"},
    };
    for (const auto& c : cases) EXPECT_EQ(picker::fileMaskFromTail(c.tail), c.mask) << c.tail;
}
