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
// names it keeps; in C:\DOCS.
struct Named {
    const char* hostName;
    const char* dosPath;  // code page 437
} const Names[] = {
    {"LETTER.TXT", "C:\\DOCS\\LETTER.TXT"},
    {"notes.txt", "C:\\DOCS\\NOTES.TXT"},
    {"My Letter to Bob.txt", "C:\\DOCS\\MYLETT~1.TXT"},
    {"archive.tar.gz", "C:\\DOCS\\ARCHIV~1.GZ"},
    {".profile", "C:\\DOCS\\PROFIL~1"},
    {"README.TXT", "C:\\DOCS\\README.TXT"},
    {"readme.txt", "C:\\DOCS\\README~1.TXT"},  // the loser of the case clash
    {"con.txt", "C:\\DOCS\\CON~1.TXT"},
    {"aux", "C:\\DOCS\\AUX~1"},
    {"bad\xff\xfe.txt", "C:\\DOCS\\BAD__~1.TXT"},
    {"caf\xc3\xa9.txt", "C:\\DOCS\\CAF\x90.TXT"},            // é has its capital É in code page 437
    {"line\nbreak", "C:\\DOCS\\LINE_B~1"},
    {"\xc3\xbc" "ber", "C:\\DOCS\\\x9a" "BER"},              // über
    {"Long Directory", "C:\\DOCS\\LONGDI~1"},
    {"Long Directory/inner file.txt", "C:\\DOCS\\LONGDI~1\\INNERF~1.TXT"},
};

void makeNames(TempDrives& drives) {
    drives.addDrive('C');
    drives.makeDirectory('C', "DOCS/Long Directory");
    for (const auto& named : Names)
        if (std::string(named.hostName) != "Long Directory") drives.makeFile('C', std::string("DOCS/") + named.hostName);
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

TEST(PathTranslation, RoundTripsOverNamesAndAliases) {
    SKIP_ON_WINDOWS("names Windows refuses (con.txt, bytes that are not UTF-8, a line break) and aliases where the volume has short names");
    TempDrives drives;
    makeNames(drives);
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    for (const auto& named : Names) {
        std::string hostPath = drives.path('C', std::string("DOCS/") + named.hostName);
        auto dos = setup.paths->dosPathOf(hostPath);
        EXPECT_EQ(dos.error, DosError::None) << named.hostName;
        EXPECT_EQ(dos.value, named.dosPath) << named.hostName;
        auto host = setup.paths->hostPathOf(named.dosPath);
        EXPECT_EQ(host.error, DosError::None) << named.dosPath;
        EXPECT_EQ(host.value, hostPath) << named.dosPath;
        // Found without regard to case, as the programs find names.
        EXPECT_EQ(setup.paths->hostPathOf(lowerCased(named.dosPath)).value, hostPath) << named.dosPath;
    }
}

TEST(PathTranslation, RelativePathsAndDirectories) {
    SKIP_ON_WINDOWS("names Windows refuses (con.txt, bytes that are not UTF-8, a line break)");
    TempDrives drives;
    makeNames(drives);
    drives.addDrive('D');
    drives.makeDirectory('D', "work");
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    struct Case {
        const char* dosPath;
        std::string hostPath;
    } cases[] = {
        {"letter.txt", drives.path('C', "DOCS/LETTER.TXT")},
        {"LONGDI~1\\innerf~1.txt", drives.path('C', "DOCS/Long Directory/inner file.txt")},
        {"..\\DOCS\\.\\MYLETT~1.TXT", drives.path('C', "DOCS/My Letter to Bob.txt")},
        {"LONGDI~1\\..\\..\\..\\DOCS\\NOTES.TXT", drives.path('C', "DOCS/notes.txt")},  // never above the root
        {"C:NOTES.TXT", drives.path('C', "DOCS/notes.txt")},  // from the drive's current directory
        {"C:/DOCS/notes.txt", drives.path('C', "DOCS/notes.txt")},
        {".", drives.path('C', "DOCS")},
        {"..", drives.path('C')},
        {"\\", drives.path('C')},
        {"LONGDI~1\\", drives.path('C', "DOCS/Long Directory")},
        {"d:work", drives.path('D', "work")},  // another drive starts at its root
    };
    for (const auto& c : cases) {
        auto host = setup.paths->hostPathOf(c.dosPath);
        EXPECT_EQ(host.error, DosError::None) << c.dosPath;
        EXPECT_EQ(host.value, c.hostPath) << c.dosPath;
    }
    // Directories back to DOS paths, however the host path is written.
    struct Back {
        std::string hostPath;
        const char* dosPath;
    } back[] = {
        {drives.path('C'), "C:\\"},
        {drives.path('C', "DOCS/"), "C:\\DOCS"},
        {drives.path('C', "DOCS/Long Directory/.."), "C:\\DOCS"},
        {drives.path('C', "DOCS//Long Directory/."), "C:\\DOCS\\LONGDI~1"},
        {drives.path('D', "work"), "D:\\WORK"},
    };
    for (const auto& b : back) {
        auto dos = setup.paths->dosPathOf(b.hostPath);
        EXPECT_EQ(dos.error, DosError::None) << b.hostPath;
        EXPECT_EQ(dos.value, b.dosPath) << b.hostPath;
    }
}

TEST(PathTranslation, DeepestDriveAndLinks) {
    SKIP_ON_WINDOWS("links");
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "media/usb/inbox/MAIL.TXT");
    drives.makeDirectory('C', "elsewhere");
    drives.makeSymlink('C', "elsewhere/to usb", drives.path('C', "media/usb"));
    drives.makeSymlink('C', "elsewhere/mail link", drives.path('C', "media/usb/inbox/MAIL.TXT"));
    std::string map = drives.drivesText() + ";F=" + drives.path('C', "media/usb");
    auto setup = platform::openHostDos(map.c_str(), drives.path('C'));
    ASSERT_NE(setup.paths, nullptr) << setup.error;
    struct Case {
        std::string hostPath;
        const char* dosPath;
    } cases[] = {
        {drives.path('C', "media/usb/inbox/MAIL.TXT"), "F:\\INBOX\\MAIL.TXT"},
        {drives.path('C', "media/usb"), "F:\\"},
        {drives.path('C', "media"), "C:\\MEDIA"},
        // A link on the way is followed, as the programs follow their working directory.
        {drives.path('C', "elsewhere/to usb/inbox"), "F:\\INBOX"},
        // A link as the last component is an entry of its own.
        {drives.path('C', "elsewhere/mail link"), "C:\\ELSEWH~1\\MAILLI~1"},
    };
    for (const auto& c : cases) {
        auto dos = setup.paths->dosPathOf(c.hostPath);
        EXPECT_EQ(dos.error, DosError::None) << c.hostPath;
        EXPECT_EQ(dos.value, c.dosPath) << c.hostPath;
    }
    // A link outside every drive names what it points to.
    std::string onlyF = "F=" + drives.path('C', "media/usb");
    auto usb = platform::openHostPaths(onlyF.c_str(), "/");
    ASSERT_NE(usb.paths, nullptr) << usb.error;
    EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "elsewhere/to usb")).value, "F:\\");
    EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "elsewhere/mail link")).value, "F:\\INBOX\\MAIL.TXT");
    EXPECT_EQ(usb.paths->dosPathOf(drives.path('C', "media/other")).error, DosError::DeviceUnavailable);
}

TEST(PathTranslation, MissingLastComponentAndFailures) {
    SKIP_ON_WINDOWS("names Windows refuses (con.txt, bytes that are not UTF-8, a line break)");
    TempDrives drives;
    makeNames(drives);
    auto setup = openAt(drives, 'C', "DOCS");
    ASSERT_NE(setup.paths, nullptr);
    struct ToHost {
        const char* dosPath;
        std::string hostPath;  // empty: refused
        DosError error;
    } toHost[] = {
        // A new file is made under the name as the program gives it.
        {"C:\\DOCS\\new.txt", drives.path('C', "DOCS/new.txt"), DosError::None},
        {"LONGDI~1\\NEW", drives.path('C', "DOCS/Long Directory/NEW"), DosError::None},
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
        const char* dosPath;  // empty: refused
        DosError error;
    } toDos[] = {
        {drives.path('C', "DOCS/new.txt"), "C:\\DOCS\\NEW.TXT", DosError::None},
        {drives.path('C', "DOCS/Long Directory/NEW"), "C:\\DOCS\\LONGDI~1\\NEW", DosError::None},
        // Missing and not an 8.3 name: no program could make it.
        {drives.path('C', "DOCS/New File.txt"), "", DosError::BadFileName},
        // Missing, and its DOS name is another file's.
        {drives.path('C', "DOCS/letter.txt"), "", DosError::FileExists},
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
    SKIP_ON_WINDOWS("names Windows refuses (con.txt, bytes that are not UTF-8, a line break)");
    TempDrives drives;
    makeNames(drives);
    drives.makeDirectory('C', "MAIL");
    std::set<std::string> listed;  // the visible files of C:\DOCS: hidden ones are not listed
    for (const auto& named : Names) {
        std::string name = named.hostName;
        if (name[0] != '.' && name.find('/') == std::string::npos && name != "Long Directory")
            listed.insert(drives.path('C', "DOCS/" + name));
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
    SKIP_ON_WINDOWS("aliases where the volume has short names");
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "My Letter to Bob.txt");
    std::string map = drives.drivesText();
    auto setup = platform::openHostPaths(map.c_str(), "/");
    ASSERT_NE(setup.paths, nullptr) << setup.error;
    EXPECT_EQ(setup.paths->hostPathOf("C:\\MYLETT~1.TXT").value, drives.path('C', "My Letter to Bob.txt"));
    EXPECT_EQ(setup.paths->hostPathOf("MYLETT~1.TXT").error, DosError::DeviceUnavailable);
    EXPECT_EQ(setup.paths->dosPathOf(drives.path('C', "My Letter to Bob.txt")).value, "C:\\MYLETT~1.TXT");
    // A wrong map is still the setup's failure.
    auto wrong = platform::openHostPaths("C=relative", drives.path('C'));
    EXPECT_EQ(wrong.paths, nullptr);
    EXPECT_NE(wrong.error.find("MORVEL_DRIVES"), std::string::npos) << wrong.error;
}
