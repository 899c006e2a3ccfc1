#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "picker/picker_flow.h"
#include "platform/host_dos.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recorded_console.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
namespace keys = pc_keys;

namespace {

// The DOS view of the drives as a new process would open it, started in
// `relative` on drive `letter`.
platform::HostDosSetup openAt(const TempDrives& drives, char letter, std::string_view relative = "") {
    auto setup = platform::openHostDos(drives.drivesText().c_str(), drives.path(letter, relative));
    EXPECT_NE(setup.dos, nullptr) << setup.error;
    return setup;
}

// Host names of every kind the DOS view must give another name, beside
// names it keeps; in C:\DOCS. Where the volume keeps short names of its own
// (Windows), the DOS view gives those instead of its aliases.
struct Named {
    const char* hostName;
    const char* dosPath;               // code page 437
    const char* linuxOnly = nullptr;   // why Windows holds no such name
} const Names[] = {
    {"LETTER.TXT", "C:\\DOCS\\LETTER.TXT"},
    {"notes.txt", "C:\\DOCS\\NOTES.TXT"},
    {"My Letter to Bob.txt", "C:\\DOCS\\MYL~304W.TXT"},
    {"archive.tar.gz", "C:\\DOCS\\ARC~SA6V.GZ"},
    {".profile", "C:\\DOCS\\PRO~AVKD"},
    {"README.TXT", "C:\\DOCS\\README.TXT"},
    {"readme.txt", "C:\\DOCS\\REA~FPQE.TXT", "differs from README.TXT only in case"},  // the loser of the clash
    {"con.txt", "C:\\DOCS\\CON~1MD4.TXT", "a device name"},
    {"aux", "C:\\DOCS\\AUX~G4KM", "a device name"},
    {"bad\xff\xfe.txt", "C:\\DOCS\\BAD~EYZW.TXT", "bytes that are not UTF-8"},
    {"caf\xc3\xa9.txt", "C:\\DOCS\\CAF\x90.TXT"},            // é has its capital É in code page 437
    {"line\nbreak", "C:\\DOCS\\LIN~6KQF", "a line break"},
    {"\xc3\xbc" "ber", "C:\\DOCS\\\x9a" "BER"},              // über
    {"Long Directory", "C:\\DOCS\\LON~RQD9"},
    {"Long Directory/inner file.txt", "C:\\DOCS\\LON~RQD9\\INN~QAMK.TXT"},
};

bool onHost(const Named& named) { return !OnWindows || named.linuxOnly == nullptr; }

void makeNames(TempDrives& drives) {
    drives.addDrive('C');
    drives.makeDirectory('C', "DOCS/Long Directory");
    for (const auto& named : Names)
        if (onHost(named) && std::string(named.hostName) != "Long Directory")
            drives.makeFile('C', std::string("DOCS/") + named.hostName);
}

// The DOS names of Names as this host gives them.
ExpectedNames namesOnHost(const TempDrives& drives) {
    ExpectedNames names(drives);
    for (const auto& named : Names) {
        if (!onHost(named)) continue;
        std::string dosPath = named.dosPath;
        names.alias('C', std::string("DOCS/") + named.hostName, dosPath.substr(dosPath.rfind('\\') + 1));
    }
    return names;
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

TEST(PathTranslation, RoundTripsOverNamesAndAliases) {
    TempDrives drives;
    makeNames(drives);
    ExpectedNames names = namesOnHost(drives);
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    for (const auto& named : Names) {
        if (!onHost(named)) continue;
        std::string relative = std::string("DOCS/") + named.hostName;
        std::string dosPath = names.path(named.dosPath);
        auto dos = setup.paths->dosPathOf(drives.path('C', relative));
        EXPECT_EQ(dos.error, DosError::None) << named.hostName;
        EXPECT_EQ(dos.value, dosPath) << named.hostName;
        auto host = setup.paths->hostPathOf(dosPath);
        EXPECT_EQ(host.error, DosError::None) << dosPath;
        EXPECT_EQ(host.value, drives.shownPath('C', relative)) << dosPath;
        // Found without regard to case, as the programs find names.
        EXPECT_EQ(setup.paths->hostPathOf(lowerCased(dosPath)).value, drives.shownPath('C', relative)) << dosPath;
    }
}

TEST(PathTranslation, RelativePathsAndDirectories) {
    TempDrives drives;
    makeNames(drives);
    drives.addDrive('D');
    drives.makeDirectory('D', "work");
    ExpectedNames names = namesOnHost(drives);
    names.alias('C', "DOCS/Long Directory/inner file.txt", "inn~qamk.txt");
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    struct Case {
        std::string dosPath;
        std::string hostPath;
    } cases[] = {
        {"letter.txt", drives.shownPath('C', "DOCS/LETTER.TXT")},
        {names.path("LON~RQD9\\inn~qamk.txt"), drives.shownPath('C', "DOCS/Long Directory/inner file.txt")},
        {names.path("..\\DOCS\\.\\MYL~304W.TXT"), drives.shownPath('C', "DOCS/My Letter to Bob.txt")},
        {names.path("LON~RQD9\\..\\..\\..\\DOCS\\NOTES.TXT"), drives.shownPath('C', "DOCS/notes.txt")},  // never above the root
        {"C:NOTES.TXT", drives.shownPath('C', "DOCS/notes.txt")},  // from the drive's current directory
        {"C:/DOCS/notes.txt", drives.shownPath('C', "DOCS/notes.txt")},
        {".", drives.shownPath('C', "DOCS")},
        {"..", drives.shownPath('C')},
        {"\\", drives.shownPath('C')},
        {names.path("LON~RQD9\\"), drives.shownPath('C', "DOCS/Long Directory")},
        {"d:work", drives.shownPath('D', "work")},  // another drive starts at its root
    };
    for (const auto& c : cases) {
        auto host = setup.paths->hostPathOf(c.dosPath);
        EXPECT_EQ(host.error, DosError::None) << c.dosPath;
        EXPECT_EQ(host.value, c.hostPath) << c.dosPath;
    }
    // Directories back to DOS paths, however the host path is written.
    struct Back {
        std::string hostPath;
        std::string dosPath;
    } back[] = {
        {drives.path('C'), "C:\\"},
        {drives.path('C', "DOCS/"), "C:\\DOCS"},
        {drives.path('C', "DOCS/Long Directory/.."), "C:\\DOCS"},
        {drives.path('C', "DOCS//Long Directory/."), names.path("C:\\DOCS\\LON~RQD9")},
        {drives.path('D', "work"), "D:\\WORK"},
    };
    for (const auto& b : back) {
        auto dos = setup.paths->dosPathOf(b.hostPath);
        EXPECT_EQ(dos.error, DosError::None) << b.hostPath;
        EXPECT_EQ(dos.value, b.dosPath) << b.hostPath;
    }
}

TEST(PathTranslation, DeepestDriveAndLinks) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "media/usb/inbox/MAIL.TXT");
    drives.makeDirectory('C', "elsewhere");
    // Windows lets only some users make links: the cases through them are Linux's.
    if (!OnWindows) {
        drives.makeSymlink('C', "elsewhere/to usb", drives.path('C', "media/usb"));
        drives.makeSymlink('C', "elsewhere/mail link", drives.path('C', "media/usb/inbox/MAIL.TXT"));
    }
    std::string map = drives.drivesText() + ";F=" + drives.path('C', "media/usb");
    auto setup = platform::openHostDos(map.c_str(), drives.path('C'));
    ASSERT_NE(setup.paths, nullptr) << setup.error;
    struct Case {
        std::string hostPath;
        const char* dosPath;
        bool throughLink;
    } cases[] = {
        {drives.path('C', "media/usb/inbox/MAIL.TXT"), "F:\\INBOX\\MAIL.TXT", false},
        {drives.path('C', "media/usb"), "F:\\", false},
        {drives.path('C', "media"), "C:\\MEDIA", false},
        // A link on the way is followed, as the programs follow their working directory.
        {drives.path('C', "elsewhere/to usb/inbox"), "F:\\INBOX", true},
        // A link as the last component is an entry of its own.
        {drives.path('C', "elsewhere/mail link"), "C:\\ELS~P2B9\\MAI~GRDG", true},
    };
    for (const auto& c : cases) {
        if (OnWindows && c.throughLink) continue;
        auto dos = setup.paths->dosPathOf(c.hostPath);
        EXPECT_EQ(dos.error, DosError::None) << c.hostPath;
        EXPECT_EQ(dos.value, c.dosPath) << c.hostPath;
    }
    std::string onlyF = "F=" + drives.path('C', "media/usb");
    auto usb = platform::openHostPaths(onlyF.c_str(), "/");
    ASSERT_NE(usb.paths, nullptr) << usb.error;
    if (!OnWindows) {
        // A link outside every drive names what it points to.
        EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "elsewhere/to usb")).value, "F:\\");
        EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "elsewhere/mail link")).value, "F:\\INBOX\\MAIL.TXT");
    }
    EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "media/other")).error, DosError::DeviceUnavailable);
}

TEST(PathTranslation, MissingLastComponentAndFailures) {
    TempDrives drives;
    makeNames(drives);
    ExpectedNames names = namesOnHost(drives);
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    struct ToHost {
        std::string dosPath;
        std::string hostPath;  // empty: refused
        DosError error;
    } toHost[] = {
        // A new file is made under the name as the program gives it.
        {"C:\\DOCS\\new.txt", drives.shownPath('C', "DOCS/new.txt"), DosError::None},
        {names.path("LON~RQD9\\NEW"), drives.shownPath('C', "DOCS/Long Directory/NEW"), DosError::None},
        {"C:\\DOCS\\New File.txt", "", DosError::BadFileName},
        {"C:\\DOCS\\NUL", "", DosError::BadFileName},
        {"C:\\DOCS\\*.TXT", "", DosError::BadFileName},
        {"C:\\DO?S\\LETTER.TXT", "", DosError::BadFileName},
        {"C:\\NOPE\\LETTER.TXT", "", DosError::PathNotFound},
        {"C:\\DOCS\\LETTER.TXT\\X", "", DosError::PathNotFound},  // a file is no directory
        {"Q:\\LETTER.TXT", "", DosError::DeviceUnavailable},
        {"", "", DosError::PathNotFound},
    };
    for (const auto& c : toHost) {
        auto host = setup.paths->hostPathOf(c.dosPath);
        EXPECT_EQ(host.error, c.error) << c.dosPath;
        EXPECT_EQ(host.value, c.hostPath) << c.dosPath;
    }
    struct ToDos {
        std::string hostPath;
        std::string dosPath;  // empty: refused
        DosError error;
    } toDos[] = {
        {drives.path('C', "DOCS/new.txt"), "C:\\DOCS\\NEW.TXT", DosError::None},
        {drives.path('C', "DOCS/Long Directory/NEW"), names.path("C:\\DOCS\\LON~RQD9\\NEW"), DosError::None},
        // Missing and not an 8.3 name: no program could make it.
        {drives.path('C', "DOCS/New File.txt"), "", DosError::BadFileName},
        // Missing, and its DOS name is another file's; on Windows, which
        // ignores case, the path names that other file.
        OnWindows ? ToDos{drives.path('C', "DOCS/letter.txt"), "C:\\DOCS\\LETTER.TXT", DosError::None}
                  : ToDos{drives.path('C', "DOCS/letter.txt"), "", DosError::FileExists},
        {drives.path('C', "DOCS/nope/x.txt"), "", DosError::PathNotFound},
        {drives.path('C', "DOCS/LETTER.TXT/x"), "", DosError::PathNotFound},
        {"/", "", DosError::DeviceUnavailable},  // outside every drive
        {"", "", DosError::PathNotFound},
    };
    for (const auto& c : toDos) {
        auto dos = setup.paths->dosPathOf(c.hostPath);
        EXPECT_EQ(dos.error, c.error) << c.hostPath;
        EXPECT_EQ(dos.value, c.dosPath) << c.hostPath;
    }
}

// The picker and mvpath agree: every file the picker lists, once chosen,
// leaves a DOS path that mvpath turns into that very host file, and back.
TEST(PathTranslation, PickerResultNamesTheListedFile) {
    TempDrives drives;
    makeNames(drives);
    drives.makeDirectory('C', "MAIL");
    std::set<std::string> listed;  // the visible files of C:\DOCS: hidden ones are not listed
    for (const auto& named : Names) {
        std::string name = named.hostName;
        if (!onHost(named) || name.find('/') != std::string::npos || name == "Long Directory") continue;
        // Hidden: a dot name on Linux, the host's own mark on Windows.
        bool hidden = OnWindows ? drives.hiddenByHost('C', "DOCS/" + name) : name[0] == '.';
        if (!hidden) listed.insert(drives.shownPath('C', "DOCS/" + name));
    }
    std::set<std::string> chosen;
    for (std::size_t down = 1; down <= listed.size(); ++down) {
        auto dos = drives.open('C', "MAIL");
        ASSERT_NE(dos, nullptr);
        // From C:\MAIL up to the root, into DOCS, past its directory, to the file.
        ScriptedKeys keyboard;
        for (auto key : {keys::Enter, keys::Down, keys::Enter, keys::Down}) keyboard.push(key);
        for (std::size_t i = 0; i < down; ++i) keyboard.push(keys::Down);
        keyboard.push(keys::Enter);
        MemoryScreen screen;
        RecordedConsole console;
        std::string errors;
        ASSERT_EQ(picker::runPicker(*dos, screen, keyboard, console, "", errors), 0) << errors;
        auto result = drives.readFile('C', "MAIL/_.TMP");
        ASSERT_TRUE(result) << down;
        ASSERT_GE(result->size(), 2u);
        std::string dosPath = result->substr(0, result->size() - 2);

        auto paths = openAt(drives, 'C', "MAIL");  // as mvpath would, started there afterwards
        ASSERT_NE(paths.paths, nullptr);
        auto host = paths.paths->hostPathOf(dosPath);
        EXPECT_EQ(host.error, DosError::None) << dosPath;
        EXPECT_TRUE(listed.count(host.value)) << dosPath << " -> " << host.value;
        EXPECT_EQ(paths.paths->dosPathOf(host.value).value, dosPath) << host.value;
        chosen.insert(host.value);
    }
    EXPECT_EQ(chosen, listed);
}

// mvpath started outside every drive still answers for what names its drive.
TEST(PathTranslation, WorkingDirectoryOutsideEveryDrive) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "My Letter to Bob.txt");
    ExpectedNames names(drives);
    names.alias('C', "My Letter to Bob.txt", "MYL~304W.TXT");
    std::string map = drives.drivesText();
    auto setup = platform::openHostPaths(map.c_str(), "/");
    ASSERT_NE(setup.paths, nullptr) << setup.error;
    EXPECT_EQ(setup.paths->hostPathOf(names.path("C:\\MYL~304W.TXT")).value,
              drives.shownPath('C', "My Letter to Bob.txt"));
    EXPECT_EQ(setup.paths->hostPathOf(names("MYL~304W.TXT")).error, DosError::DeviceUnavailable);
    EXPECT_EQ(setup.paths->dosPathOf(drives.path('C', "My Letter to Bob.txt")).value, names.path("C:\\MYL~304W.TXT"));
    // A wrong map is still the setup's failure.
    auto wrong = platform::openHostPaths("C=relative", drives.path('C'));
    EXPECT_EQ(wrong.paths, nullptr);
    EXPECT_NE(wrong.error.find("MORVEL_DRIVES"), std::string::npos) << wrong.error;
}

TEST(PathTranslation, AClashNeverTurnsAPathToTheOtherFile) {
    // "letter 741.txt" and "letter 1130.txt" both have the alias LET~G933.TXT.
    if (OnWindows) GTEST_SKIP() << "the volume's own short names stand for aliases";
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "letter 741.txt", "741");
    std::string written = openAt(drives, 'C').paths->dosPathOf(drives.path('C', "letter 741.txt")).value;
    EXPECT_EQ(written, "C:\\LET~G933.TXT");

    drives.makeFile('C', "letter 1130.txt", "1130");
    auto paths = openAt(drives, 'C');
    struct Case {
        std::string dosPath;
        std::string hostPath;
    } cases[] = {
        // Neither file: the path a new file of that name would have.
        {written, drives.shownPath('C', "LET~G933.TXT")},
        {"C:\\LE~YW7QG.TXT", drives.shownPath('C', "letter 741.txt")},
        {"C:\\LE~37P1R.TXT", drives.shownPath('C', "letter 1130.txt")},
    };
    for (const auto& c : cases) {
        auto host = paths.paths->hostPathOf(c.dosPath);
        EXPECT_EQ(host.error, DosError::None) << c.dosPath;
        EXPECT_EQ(host.value, c.hostPath) << c.dosPath;
    }
    EXPECT_EQ(paths.paths->hostPathOf("C:\\LET~G933.TXT\\X").error, DosError::PathNotFound);
}
