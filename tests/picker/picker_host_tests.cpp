// The picker on a host where other programs work at the same time: the
// start directory renamed or removed, directories removed or unreadable,
// names a DOS program would never meet under "_.TMP".

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picker/picker_flow.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recorded_console.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_drives.h"

using platform::Key;
namespace keys = pc_keys;
namespace fs = std::filesystem;

namespace {

// A key, or something another program does before the next key is read.
struct Step {
    Step(Key k) : key(k) {}
    explicit Step(std::function<void(TempDrives&)> what) : event(std::move(what)) {}
    Key key{};
    std::function<void(TempDrives&)> event;
};
Step event(std::function<void(TempDrives&)> what) { return Step(std::move(what)); }

class KeysAndEvents : public platform::Keyboard {
public:
    KeysAndEvents(TempDrives& drives, std::vector<Step> steps) : drives_(drives), steps_(steps.begin(), steps.end()) {}
    Key readKey() override {
        while (!steps_.empty()) {
            Step step = steps_.front();
            steps_.pop_front();
            if (!step.event) return step.key;
            step.event(drives_);
        }
        throw KeysExhausted();
    }

private:
    TempDrives& drives_;
    std::deque<Step> steps_;
};

constexpr int StillPicking = -1;

struct RunResult {
    int status = StillPicking;
    std::string errors;
};

RunResult runWith(platform::DosServices& dos, MemoryScreen& screen, TempDrives& drives, std::vector<Step> steps) {
    KeysAndEvents keyboard(drives, std::move(steps));
    RecordedConsole console;
    RunResult run;
    try {
        run.status = picker::runPicker(dos, screen, keyboard, console, "", run.errors);
    } catch (const KeysExhausted&) {
    }
    return run;
}

// Drive C: with the start directory MAIL, a directory DOCS with a file, a
// file in the root; drive D: empty.
void makeMachine(TempDrives& drives) {
    drives.addDrive('C');
    drives.addDrive('D');
    drives.makeDirectory('C', "MAIL");
    drives.makeFile('C', "README.TXT", "read me");
    drives.makeFile('C', "DOCS/LETTER.TXT", "dear sir");
}

std::string title(const MemoryScreen& screen) {
    std::string row = screen.rowText(1).substr(3);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

void rename(TempDrives& drives, const char* from, const char* to) {
    fs::rename(drives.path('C', from), drives.path('C', to));
}
void remove(TempDrives& drives, const char* what) { fs::remove_all(drives.path('C', what)); }

// At C:\ the list is C, D, DOCS, MAIL, README.TXT, the highlight on D.
const std::vector<Step> ToDocs = {{keys::Enter}, {keys::Down}, {keys::Enter}};

std::vector<Step> join(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A directory whose entries the DOS view may not read, as for an ordinary
// user a directory of mode 000 (the tests may run as root, who reads all).
class UnreadableDos : public ForwardingDos {
public:
    UnreadableDos(platform::DosServices& inner, std::string directory)
        : ForwardingDos(inner), directory_(std::move(directory)) {}
    platform::DosError findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) override {
        if (inner_.currentDirectory() == directory_) return platform::DosError::AccessDenied;
        return inner_.findFirst(pattern, mask, record);
    }
    platform::DosError findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                     platform::SearchRecord& record) override {
        if (inner_.currentDirectory() == directory_) return platform::DosError::AccessDenied;
        return inner_.findFirstKept(pattern, mask, keep, record);
    }

private:
    std::string directory_;
};

}  // namespace

TEST(PickerOnABusyHost, StartDirectoryRenamedOrRemoved) {
    if (underWine())
        GTEST_SKIP() << "Wine's handle of a directory keeps the path it was opened by, and Wine keeps a directory "
                        "held open until the handle goes";
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int status;
        const char* resultIn;                // host directory that must hold "_.TMP" afterwards, or null
        std::optional<std::string> content;  // its content
    } cases[] = {
        {"renamed, file chosen: the answer in the directory under its new name",
         join({event([](TempDrives& d) { rename(d, "MAIL", "POST"); })}, join(ToDocs, {{keys::Down}, {keys::Enter}})),
         0, "POST", "C:\\DOCS\\LETTER.TXT\r\n"},
        {"renamed, Esc", join(ToDocs, {event([](TempDrives& d) { rename(d, "MAIL", "POST"); }), {keys::Esc}}), 0,
         "POST", std::nullopt},
        {"removed, file chosen", join(ToDocs, {event([](TempDrives& d) { remove(d, "MAIL"); }), {keys::Down}, {keys::Enter}}),
         1, nullptr, std::nullopt},
        {"removed, Esc", join(ToDocs, {event([](TempDrives& d) { remove(d, "MAIL"); }), {keys::Esc}}), 1, nullptr,
         std::nullopt},
        // The same name made anew is another directory: no answer goes there.
        {"removed and made again", join(ToDocs, {event([](TempDrives& d) {
                                                      remove(d, "MAIL");
                                                      d.makeDirectory('C', "MAIL");
                                                  }),
                                                  {keys::Down}, {keys::Enter}}),
         1, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        drives.makeFile('C', "MAIL/_.TMP", "old");
        // Another program's answer, where the user walks to.
        drives.makeFile('C', "DOCS/_.TMP", "another program's");
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        RunResult run = runWith(*dos, screen, drives, c.steps);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(drives.readFile('C', "DOCS/_.TMP"), "another program's") << c.name;
        EXPECT_FALSE(drives.readFile('C', "_.TMP")) << c.name;
        if (c.resultIn) {
            EXPECT_EQ(drives.readFile('C', std::string(c.resultIn) + "/_.TMP"), c.content) << c.name;
            EXPECT_EQ(run.errors, "") << c.name;
            EXPECT_EQ(dos->currentDirectory(), std::string("C:\\") + c.resultIn) << c.name;
        } else {
            EXPECT_FALSE(drives.readFile('C', "MAIL/_.TMP")) << c.name;
            EXPECT_NE(run.errors.find("C:\\MAIL"), std::string::npos) << c.name << ": " << run.errors;
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": one line: " << run.errors;
        }
    }
}

TEST(PickerOnABusyHost, DirectoriesThatCannotBeListed) {
    // Wine keeps a directory held open (the current one) until the handle goes.
    constexpr bool NotUnderWine = true;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool docsUnreadable;
        std::string title;  // the place the next list shows
        bool notUnderWine = false;
    } cases[] = {
        {"unreadable directory: not entered", ToDocs, true, "C:\\"},
        {"removed before Enter on its line: not entered",
         {{keys::Enter}, {keys::Down}, event([](TempDrives& d) { remove(d, "DOCS"); }), {keys::Enter}}, false, "C:\\"},
        // DOCS lists C, D, the root, the parent and LETTER.TXT.
        {"current directory removed, Enter on its drive: its parent",
         join(ToDocs, {event([](TempDrives& d) { remove(d, "DOCS"); }), {keys::Up}, {keys::Up}, {keys::Up}, {keys::Enter}}),
         false, "C:\\", NotUnderWine},
        {"current directory removed, parent line still leads up",
         join(ToDocs, {event([](TempDrives& d) { remove(d, "DOCS"); }), {keys::Enter}}), false, "C:\\", NotUnderWine},
        {"a removed tree: the nearest parent that is left",
         {{keys::Enter}, {keys::Down}, event([](TempDrives& d) { d.makeDirectory('C', "DOCS/A/B"); }), {keys::Enter},
          {keys::Down}, {keys::Enter}, {keys::Down}, {keys::Enter},
          event([](TempDrives& d) { remove(d, "DOCS/A"); }), {keys::Up}, {keys::Up}, {keys::Up}, {keys::Enter}},
         false, "C:\\DOCS", NotUnderWine},
    };
    for (const auto& c : cases) {
        if (c.notUnderWine && underWine()) continue;
        TempDrives drives;
        makeMachine(drives);
        auto host = drives.open('C', "MAIL");
        ASSERT_NE(host, nullptr);
        UnreadableDos dos(*host, c.docsUnreadable ? "C:\\DOCS" : "");
        MemoryScreen screen;
        RunResult run = runWith(dos, screen, drives, c.steps);
        EXPECT_EQ(run.status, StillPicking) << c.name;
        EXPECT_EQ(title(screen), c.title) << c.name;
        EXPECT_EQ(dos.currentDirectory(), c.title) << c.name;
        // The user can go on walking: the list holds the way up or down.
        EXPECT_NE(screen.rowText(2).find("<disk>"), std::string::npos) << c.name;
        bool hasDirectories = false;
        for (int row = 2; row <= 24; ++row)
            if (screen.rowText(row).find("<dir>") != std::string::npos ||
                screen.rowText(row).find("<parent>") != std::string::npos)
                hasDirectories = true;
        EXPECT_TRUE(hasDirectories) << c.name;
    }
}

TEST(PickerOnABusyHost, FilesNamedLikeOtherLines) {
    struct Case {
        const char* hostName;
        const char* dosName;
    } cases[] = {
        {"\u2591\u2591\u2591", "\xB0\xB0\xB0"},   // light shades, as drive lines begin
        {"\u2592\u2592\u2592", "\xB1\xB1\xB1"},   // medium shades
        {"\u2592\u2592\u2592.C", "\xB1\xB1\xB1.C"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        makeMachine(drives);
        std::string file = std::string("MAIL/") + c.hostName;
        drives.makeFile('C', file, "x");
        // A Windows volume gives these names short names of its own.
        ExpectedNames names(drives);
        names.alias('C', file, c.dosName);
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        MemoryScreen screen;
        // C, D, the root, the parent (highlighted), then the file.
        RunResult run = runWith(*dos, screen, drives, {{keys::Down}, {keys::Enter}});
        EXPECT_EQ(run.status, 0) << c.hostName;
        EXPECT_EQ(drives.readFile('C', "MAIL/_.TMP"), "C:\\MAIL\\" + names(c.dosName) + "\r\n") << c.hostName;
    }
}

#ifndef _WIN32
// Fifos and symbolic links, which a Windows directory does not hold.
TEST(PickerOnABusyHost, ResultNameTakenByWhatIsNoFile) {
    struct Case {
        const char* name;
        std::function<void(TempDrives&)> make;
        const char* kind;
    } cases[] = {
        {"dangling link", [](TempDrives& d) { d.makeSymlink('C', "MAIL/_.TMP", d.path('C', "MISSING")); },
         "a symbolic link"},
        {"link to a directory", [](TempDrives& d) { d.makeSymlink('C', "MAIL/_.TMP", d.path('C', "DOCS")); },
         "a symbolic link"},
        {"fifo", [](TempDrives& d) { ASSERT_EQ(mkfifo(d.path('C', "MAIL/_.TMP").c_str(), 0644), 0); }, "a fifo"},
        {"directory", [](TempDrives& d) { d.makeDirectory('C', "MAIL/_.TMP"); }, "a directory"},
    };
    for (const auto& c : cases) {
        for (bool choose : {false, true}) {
            TempDrives drives;
            makeMachine(drives);
            c.make(drives);
            auto dos = drives.open('C', "MAIL");
            ASSERT_NE(dos, nullptr);
            MemoryScreen screen;
            std::vector<Step> steps = choose ? std::vector<Step>{{keys::Enter}, {keys::Down}, {keys::Down},
                                                                 {keys::Down}, {keys::Enter}}
                                             : std::vector<Step>{{keys::Esc}};
            RunResult run = runWith(*dos, screen, drives, steps);
            std::string what = std::string(c.name) + (choose ? ", file chosen" : ", Esc");
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_EQ(run.errors, std::string("mvfile: C:\\MAIL\\_.TMP is ") + c.kind + "; not replaced\n") << what;
            struct stat status {};
            EXPECT_EQ(lstat(drives.path('C', "MAIL/_.TMP").c_str(), &status), 0) << what << ": left as it was";
        }
    }
}
#endif
