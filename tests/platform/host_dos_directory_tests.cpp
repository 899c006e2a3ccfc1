/*
 * Tests the host-backed DOS service from openHostDos. It covers how the working directory chooses
 * the starting drive and directory, how setup failures are reported, and how each drive keeps its
 * own current directory. It also covers how a drive with a missing host directory behaves, how a
 * held directory is found again after being moved, and, off Windows, what hostFileType reports.
 * TempDrives supplies temporary drive directories and their MORVEL_DRIVES text. ExpectedNames
 * turns expected DOS paths into the names the service shows, using aliases for host names that do
 * not fit DOS.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>

#include "platform/host_dos.h"
#include "tests/support/temp_drives.h"

using platform::DosError;

TEST(HostDosSetup, StartDriveAndDirectory) {
    TempDrives drives;
    drives.addDrive('C');
    drives.addDrive('D');
    drives.makeDirectory('C', "media/usb/inbox");
    drives.makeDirectory('C', "long directory name");
    ExpectedNames names(drives);
    // A host name too long for DOS shows under an alias; expected paths that use the alias are
    // resolved through names.
    names.alias('C', "long directory name", "LON~3CPK");
    drives.makeDirectory('D', "mail/old");
    // F: is rooted inside C:'s directory, so a working directory under media/usb lies under two
    // drives.
    std::string nested = drives.drivesText() + ";F=" + drives.path('C', "media/usb");
    struct Case {
        std::string drivesText;
        std::string workingDirectory;
        const char* directory;
    } cases[] = {
        {drives.drivesText(), drives.path('C'), "C:\\"},
        {drives.drivesText(), drives.path('D', "mail/old"), "D:\\MAIL\\OLD"},
        {drives.drivesText(), drives.path('D', "mail/old/"), "D:\\MAIL\\OLD"},
        {drives.drivesText(), drives.path('C', "long directory name"), "C:\\LON~3CPK"},
        {nested, drives.path('C', "media/usb/inbox"), "F:\\INBOX"},  // the deepest drive
        {nested, drives.path('C', "media"), "C:\\MEDIA"},
    };
    for (const auto& c : cases) {
        auto setup = platform::openHostDos(c.drivesText.c_str(), c.workingDirectory);
        ASSERT_NE(setup.dos, nullptr) << c.workingDirectory << ": " << setup.error;
        // The expected directory goes through names.path, so an alias matches what the service
        // shows.
        EXPECT_EQ(setup.dos->currentDirectory(), names.path(c.directory)) << c.workingDirectory;
        EXPECT_EQ(setup.dos->currentDrive(), c.directory[0]) << c.workingDirectory;
    }

    // Unset: C: is the host root, and the temporary directory lies somewhere below it.
    auto setup = platform::openHostDos(nullptr, drives.path('C', "media/usb"));
    ASSERT_NE(setup.dos, nullptr) << setup.error;
    std::string directory = setup.dos->currentDirectory();
    // Only the start and the end are checked, because where the temporary directory sits below the
    // host root varies.
    EXPECT_EQ(directory.rfind("C:\\", 0), 0u) << directory;
    // The expected tail is twelve characters long; it shows drive C's directory named C, with the
    // subdirectories uppercased.
    EXPECT_EQ(directory.substr(directory.size() - 12), "\\C\\MEDIA\\USB") << directory;
}

TEST(HostDosSetup, FailuresAreOneLineNamingTheProblem) {
    TempDrives drives;
    drives.addDrive('C');
    // On Windows "/" is the root of the current drive ("Z:/" under Wine), which the message names.
    const std::string root = std::filesystem::current_path().root_name().string() + "/";
    struct Case {
        std::string drivesText;
        std::string workingDirectory;
        std::string error;
    } cases[] = {
        {drives.drivesText(), "/", "the working directory " + root + " is outside every drive of MORVEL_DRIVES"},
        {"C=" + drives.path('C', "sub"), drives.path('C'), "is outside every drive of MORVEL_DRIVES"},
        {"C=relative", drives.path('C'), "MORVEL_DRIVES: the directory of drive C: must be an absolute path"},
        {"C", drives.path('C'), "MORVEL_DRIVES: \"C\" is not a drive letter"},
    };
    // Each failure must give no service and a single line containing the case's fragment.
    for (const auto& c : cases) {
        auto setup = platform::openHostDos(c.drivesText.c_str(), c.workingDirectory);
        EXPECT_EQ(setup.dos, nullptr) << c.drivesText;
        EXPECT_NE(setup.error.find(c.error), std::string::npos) << setup.error;
        EXPECT_EQ(setup.error.find('\n'), std::string::npos) << setup.error;
    }
}

TEST(HostDosDrives, EachDriveKeepsItsOwnDirectory) {
    TempDrives drives;
    drives.addDrive('C');
    drives.addDrive('D');
    drives.makeDirectory('C', "docs/old");
    drives.makeFile('C', "docs/readme.txt");
    drives.makeDirectory('D', "mail");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);

    // One step after another; each row says what holds after its step.
    struct Step {
        const char* change;  // a directory change, or "select X"
        DosError error;
        char drive;
        const char* cDirectory;
        const char* dDirectory;
    } steps[] = {
        {"docs", DosError::None, 'C', "C:\\DOCS", "D:\\"},
        {"OLD", DosError::None, 'C', "C:\\DOCS\\OLD", "D:\\"},
        {"..", DosError::None, 'C', "C:\\DOCS", "D:\\"},
        {"D:\\MAIL", DosError::None, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"NOSUCH", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"README.TXT", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"C:\\DOCS\\NOSUCH", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"D:NOSUCH", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"Q:\\", DosError::DeviceUnavailable, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"OLD\\\\X", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"", DosError::PathNotFound, 'C', "C:\\DOCS", "D:\\MAIL"},
        {"select D", DosError::None, 'D', "C:\\DOCS", "D:\\MAIL"},
        {"select Q", DosError::None, 'D', "C:\\DOCS", "D:\\MAIL"},  // no such drive: nothing changes
        {"..", DosError::None, 'D', "C:\\DOCS", "D:\\"},
        {"..", DosError::None, 'D', "C:\\DOCS", "D:\\"},  // the root has no parent to go to
        {"C:OLD", DosError::None, 'D', "C:\\DOCS\\OLD", "D:\\"},
        {"mail", DosError::None, 'D', "C:\\DOCS\\OLD", "D:\\MAIL"},
        {"\\", DosError::None, 'D', "C:\\DOCS\\OLD", "D:\\"},
        {"C:", DosError::None, 'D', "C:\\DOCS\\OLD", "D:\\"},
        {"c:/docs/./old/../..", DosError::None, 'D', "C:\\", "D:\\"},
        {"select c", DosError::None, 'C', "C:\\", "D:\\"},
    };
    // A change naming another drive, as D:\MAIL or C:OLD, moves that drive's own directory and
    // leaves the current drive alone. A failed change moves nothing.
    for (const auto& step : steps) {
        std::string change = step.change;
        // Rows starting with "select " pass their last character to selectDrive; the other rows go
        // to changeDirectory, whose result is checked.
        if (change.rfind("select ", 0) == 0) {
            dos->selectDrive(change.back());
        } else {
            EXPECT_EQ(dos->changeDirectory(change), step.error) << change;
        }
        EXPECT_EQ(dos->currentDrive(), step.drive) << change;
        EXPECT_EQ(dos->currentDirectory('C'), step.cDirectory) << change;
        EXPECT_EQ(dos->currentDirectory('D'), step.dDirectory) << change;
        // Without a letter, currentDirectory must match the row's directory for whichever drive is
        // current.
        EXPECT_EQ(dos->currentDirectory(), step.drive == 'C' ? step.cDirectory : step.dDirectory) << change;
    }
    // A letter no drive maps has no directory, and gives an empty string.
    EXPECT_EQ(dos->currentDirectory('Q'), "");
}

TEST(HostDosDrives, MissingDriveDirectoryIsADriveNotReady) {
    TempDrives drives;
    drives.addDrive('C');
    // E: names a directory that does not exist yet.
    std::string text = drives.drivesText() + ";E=" + drives.path('C', "unmounted");
    auto setup = platform::openHostDos(text.c_str(), drives.path('C'));
    ASSERT_NE(setup.dos, nullptr) << setup.error;
    auto& dos = *setup.dos;

    // Selecting E still works and reports its root. Every access through it then fails with
    // DiskNotReady, and fileExists gives false.
    dos.selectDrive('E');
    EXPECT_EQ(dos.currentDrive(), 'E');
    EXPECT_EQ(dos.currentDirectory(), "E:\\");
    platform::SearchRecord record{};
    EXPECT_EQ(dos.findFirst("*.*", 0x3F, record), DosError::DiskNotReady);
    EXPECT_EQ(dos.openFile("A.TXT").error, DosError::DiskNotReady);
    EXPECT_EQ(dos.changeDirectory("\\"), DosError::DiskNotReady);
    EXPECT_FALSE(dos.fileExists("A.TXT"));

    // Once the directory is there, the drive works.
    drives.makeFile('C', "unmounted/a.txt", "x");
    // The same service sees the file once the directory exists; no reopening is needed.
    EXPECT_TRUE(dos.fileExists("E:A.TXT"));
}

// The directory held is found again by what it is, wherever another program
// has moved it on its drive, and never by its old name.
TEST(HostDosDrives, HeldDirectoryFoundAgain) {
    // Why Wine cannot show a case.
    constexpr const char* WineKeepsThePath = "Wine's handle of a directory keeps the path it was opened by";
    constexpr const char* WineKeepsTheDirectory = "Wine keeps a directory held open until the handle goes";
    struct Case {
        const char* name;
        std::function<void(TempDrives&)> change;
        DosError result;
        const char* directory;  // current afterwards
        const char* notUnderWine = nullptr;  // why not, where Wine cannot show it
        const char* aliased = nullptr;  // the host path of the last name of `directory`, where it is an alias
    } cases[] = {
        {"left alone", [](TempDrives&) {}, DosError::None, "C:\\MAIL\\IN"},
        {"renamed", [](TempDrives& d) { std::filesystem::rename(d.path('C', "mail/in"), d.path('C', "mail/post")); },
         DosError::None, "C:\\MAIL\\POST", WineKeepsThePath},
        {"moved deeper, under a long name",
         [](TempDrives& d) {
             d.makeDirectory('C', "archive");
             std::filesystem::rename(d.path('C', "mail/in"), d.path('C', "archive/received mail"));
         },
         DosError::None, "C:\\ARCHIVE\\REC~KWJQ", WineKeepsThePath, "archive/received mail"},
        {"removed", [](TempDrives& d) { std::filesystem::remove_all(d.path('C', "mail/in")); }, DosError::PathNotFound,
         "D:\\", WineKeepsTheDirectory},
        {"removed, the name made again",
         [](TempDrives& d) {
             std::filesystem::remove_all(d.path('C', "mail/in"));
             d.makeDirectory('C', "mail/in");
         },
         DosError::PathNotFound, "D:\\", WineKeepsTheDirectory},
        {"moved out of its drive",
         [](TempDrives& d) { std::filesystem::rename(d.path('C', "mail/in"), d.path('D', "in")); },
         DosError::PathNotFound, "D:\\"},
    };
    for (const auto& c : cases) {
        // Cases that Wine cannot show are skipped under it; notUnderWine holds the reason.
        if (c.notUnderWine && underWine()) continue;
        TempDrives drives;
        drives.addDrive('C');
        drives.addDrive('D');
        drives.makeDirectory('C', "mail/in");
        // The service starts in C:\MAIL\IN and holds it there. It then selects D:, so returning
        // must switch drives back as well.
        auto dos = drives.open('C', "mail/in");
        ASSERT_NE(dos, nullptr);
        ASSERT_EQ(dos->holdCurrentDirectory(), DosError::None) << c.name;
        dos->selectDrive('D');
        c.change(drives);
        // A failed return leaves the current directory at D:\, where selectDrive put it.
        EXPECT_EQ(dos->returnToHeldDirectory(), c.result) << c.name;
        std::string directory = c.directory;
        ExpectedNames names(drives);
        // For the long-named target, the last DOS component of the expected path is registered as
        // the alias of its host path before the comparison.
        if (c.aliased) names.alias('C', c.aliased, directory.substr(directory.rfind('\\') + 1));
        EXPECT_EQ(dos->currentDirectory(), names.path(directory)) << c.name;
    }
}

#ifndef _WIN32
// Fifos and symbolic links, which a Windows directory does not hold.
TEST(HostDosFiles, HostFileTypes) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "file.txt", "x");
    drives.makeDirectory('C', "dir");
    // The link points at a path that does not exist, yet it must be reported as SymbolicLink: the
    // link itself is examined, not its target.
    drives.makeSymlink('C', "link", drives.path('C', "missing"));
    ASSERT_EQ(mkfifo(drives.path('C', "fifo").c_str(), 0644), 0);
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    struct Case {
        const char* name;
        platform::HostFileType kind;
    } cases[] = {
        {"FILE.TXT", platform::HostFileType::RegularFile}, {"file.txt", platform::HostFileType::RegularFile},
        {"DIR", platform::HostFileType::Directory},        {"LINK", platform::HostFileType::SymbolicLink},
        {"FIFO", platform::HostFileType::Fifo},            {"NONE", platform::HostFileType::None},
        {"C:\\DIR\\NONE", platform::HostFileType::None},   {"Q:\\FILE.TXT", platform::HostFileType::None},
    };
    // Names match host files regardless of case. A missing file, a missing directory and an
    // unmapped drive all give None.
    for (const auto& c : cases) EXPECT_EQ(dos->hostFileType(c.name), c.kind) << c.name;
}
#endif
