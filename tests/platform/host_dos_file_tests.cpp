/*
 * Tests the DOS file services that a TempDrives drive provides over a host directory: create,
 * open, read, write, delete, rename, length, locks and the handle limit. Each result is checked
 * through the DOS view and again by reading the host files directly. Each test builds its drives,
 * gets a view from drives.open and works with FileHandle values that stay valid only until
 * closeFile or closeAll. Several tests show that writes can be held back and reach the host only
 * at close, at a length query, at a read that covers them, or when the view is destroyed.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <csignal>
#include <vector>
#include <cstdlib>

#include "platform/dos_services.h"
#include "tests/support/temp_drives.h"

using platform::DosError;
using platform::FileHandle;

namespace {

// Reads from offset 0 into a 1 << 20 byte buffer, then cuts the string to the count readAt
// reports. A file is therefore returned whole only if it is at most 1 MiB. A read error is flagged
// by EXPECT, but the buffer is still resized to read.value.
std::string readAll(platform::DosServices& dos, FileHandle file) {
    std::string out(1 << 20, '\0');
    auto read = dos.readAt(file, 0, out.data(), static_cast<std::uint32_t>(out.size()));
    EXPECT_EQ(read.error, DosError::None);
    out.resize(read.value);
    return out;
}

#ifndef _WIN32
// Uses lstat, so a symbolic link reports its own mode, not its target's. The stat is zeroed first,
// so a failed call yields mode 0, which S_ISLNK rejects.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode;
}
#endif

}  // namespace

TEST(HostDosFiles, CreateWritesANewFileUnderTheNameGiven) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "out");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // Each case pairs a DOS name with the host path it must land on. Backslashes become slashes.
    // An existing directory is found whatever the case of its DOS spelling. A trailing dot is
    // dropped from the stored name. A byte above 0x7F in the DOS name is stored under its host
    // spelling.
    struct Case {
        const char* name;
        const char* hostPath;
        const char* content;
    } cases[] = {
        {"_.TMP", "_.TMP", "C:\\README.TXT\r\n"},
        {"out\\Work.h$$", "out/Work.h$$", "x"},
        {"C:\\OUT\\caf\x82.txt", "out/caf\xC3\xA9.txt", ""},
        {"README.", "README", "dot dropped"},
    };
    // For every name, the content must be on the host after close and the name must then be found.
    // A second createFile must fail with FileExists rather than truncate the file.
    for (const auto& c : cases) {
        auto file = dos->createFile(c.name);
        ASSERT_EQ(file.error, DosError::None) << c.name;
        std::string content = c.content;
        EXPECT_EQ(dos->writeAt(file.value, 0, content.data(), static_cast<std::uint32_t>(content.size())), DosError::None);
        EXPECT_EQ(dos->closeFile(file.value), DosError::None);
        EXPECT_EQ(drives.readFile('C', c.hostPath), content) << c.name;
        EXPECT_TRUE(dos->fileExists(c.name)) << c.name;
        EXPECT_EQ(dos->createFile(c.name).error, DosError::FileExists) << c.name;
    }
    platform::SearchRecord record{};
    // 0x3F asks for entries of every attribute. The created file carries only the archive bit.
    ASSERT_EQ(dos->findFirst("_.TMP", 0x3F, record), DosError::None);
    EXPECT_EQ(record.attribute, platform::AttrArchive);
    // 15 is the length of the first case's content: 13 characters for the drive and name, plus CR
    // and LF.
    EXPECT_EQ(+record.size, 15u);  // '+': a copy, as the record's fields are packed
}

#ifndef _WIN32
// Symbolic links, which Windows lets only some users make.
TEST(HostDosFiles, CreateRefusesEveryListedName) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "secret.dat", "keep me");
    drives.makeSymlink('C', "_.tmp", drives.path('C', "secret.dat"));
    drives.makeSymlink('C', "dangling.tmp", drives.path('C', "created-through-link"));
    drives.makeFile('C', "Other.txt", "other");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // Every name already on the host counts as taken, matched without regard to case: a link to a
    // file, a link whose target is missing, and an ordinary file. createFile must refuse all of
    // them with FileExists.
    struct Case {
        const char* name;
        DosError error;
    } cases[] = {
        {"_.TMP", DosError::FileExists},
        {"DANGLING.TMP", DosError::FileExists},
        {"OTHER.TXT", DosError::FileExists},
        {"other.txt", DosError::FileExists},
    };
    for (const auto& c : cases) EXPECT_EQ(dos->createFile(c.name).error, c.error) << c.name;
    // Nothing was written through either link. The linked file keeps its content, the missing
    // target is still absent, and _.tmp is still a link rather than a regular file put in its
    // place.
    EXPECT_EQ(drives.readFile('C', "secret.dat"), "keep me");
    EXPECT_EQ(drives.readFile('C', "Other.txt"), "other");
    EXPECT_FALSE(drives.readFile('C', "created-through-link").has_value());
    EXPECT_TRUE(S_ISLNK(modeOf(drives.path('C', "_.tmp"))));
}
#endif

TEST(HostDosFiles, OpenCreatesMissingFilesAndHonoursReadOnly) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "morvel.cfg", "config", FileAccess::ReadOnly);
    drives.makeFile('C', "area.hdr", "header");
    drives.makeFile('C', ".hidden.cfg", "hidden");
    // The dot-named host file has no plain DOS form, so the alias the view is expected to give it
    // is registered before use.
    ExpectedNames names(drives);
    names.alias('C', ".hidden.cfg", "HID~T85D.CFG");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);

    // openFile creates a missing file, and it opens a read-only file, though a write to that
    // handle fails with AccessDenied. Each case reads the content, writes "HE" at offset 0,
    // closes, reopens and reads again: "header" becomes "HEader", and the new file holds just
    // "HE".
    struct Case {
        const char* name;
        const char* before;  // null: missing
        DosError writeError;
        const char* after;
    } cases[] = {
        {"MORVEL.CFG", "config", DosError::AccessDenied, "config"},
        {"AREA.HDR", "header", DosError::None, "HEader"},
        {"HID~T85D.CFG", "hidden", DosError::None, "HEdden"},
        {"NEW.ARE", nullptr, DosError::None, "HE"},
    };
    for (const auto& c : cases) {
        std::string name = names(c.name);
        auto file = dos->openFile(name);
        ASSERT_EQ(file.error, DosError::None) << c.name;
        EXPECT_EQ(readAll(*dos, file.value), c.before != nullptr ? c.before : "") << c.name;
        EXPECT_EQ(dos->writeAt(file.value, 0, "HE", 2), c.writeError) << c.name;
        EXPECT_EQ(dos->closeFile(file.value), DosError::None) << c.name;
        auto again = dos->openFile(name);
        ASSERT_EQ(again.error, DosError::None) << c.name;
        EXPECT_EQ(readAll(*dos, again.value), c.after) << c.name;
        dos->closeFile(again.value);
    }
    // NEW.ARE is created under the upper-case spelling that was passed to openFile.
    EXPECT_EQ(drives.readFile('C', "NEW.ARE"), "HE");
}

// Read-only status blocks deletion, a rename onto the file and a write, even when the tests run as
// root, whose host writes ignore file modes. The file can still be opened.
TEST(HostDosFiles, ReadOnlyIsEnforcedEvenForRoot) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "locked.txt", "locked", FileAccess::ReadOnly);
    drives.makeFile('C', "free.txt", "free");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);

    EXPECT_EQ(dos->deleteFile("LOCKED.TXT"), DosError::AccessDenied);
    EXPECT_EQ(dos->renameFile("FREE.TXT", "LOCKED.TXT"), DosError::AccessDenied);
    auto file = dos->openFile("LOCKED.TXT");
    ASSERT_EQ(file.error, DosError::None);
    // Offset 6 is the end of "locked", so this write would only extend the file. The length stays
    // 6.
    EXPECT_EQ(dos->writeAt(file.value, 6, "!", 1), DosError::AccessDenied);
    EXPECT_EQ(dos->fileLength(file.value).value, 6u);
    EXPECT_EQ(dos->closeFile(file.value), DosError::None);
    // Both host files are unchanged, so the refused rename also left free.txt where it was.
    EXPECT_EQ(drives.readFile('C', "locked.txt"), "locked");
    EXPECT_EQ(drives.readFile('C', "free.txt"), "free");
}

TEST(HostDosFiles, DeleteTakesTheMatchingOrdinaryFiles) {
    // A wildcard deletes every ordinary match. It reports AccessDenied when a read-only file is
    // among the matches, yet the other matches are still removed. A hidden file, a directory and a
    // missing file give FileNotFound. A missing directory gives PathNotFound, and an extension
    // over three characters gives BadFileName. Matching ignores case.
    struct Case {
        const char* name;
        DosError error;
        std::vector<std::string> left;  // host names, in DOS order
    } cases[] = {
        {"A.BAK", DosError::None, {"B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"a.bak", DosError::None, {"B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"*.BAK", DosError::AccessDenied, {"keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"?.BAK", DosError::None, {"keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"LOCKED.BAK", DosError::AccessDenied, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"HID~G3VD.BAK", DosError::FileNotFound, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"SUB", DosError::FileNotFound, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"MISSING.TXT", DosError::FileNotFound, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"NOSUCH\\A.BAK", DosError::PathNotFound, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
        {"LONGNAME.BAKUP", DosError::BadFileName, {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}},
    };
    // Each case starts from a fresh drive with the same six entries, so one deletion cannot affect
    // the next case.
    for (const auto& c : cases) {
        TempDrives drives;
        drives.addDrive('C');
        drives.makeFile('C', "A.BAK");
        drives.makeFile('C', "B.BAK");
        drives.makeFile('C', "keep.txt");
        drives.makeFile('C', "locked.bak", "", FileAccess::ReadOnly);
        drives.makeFile('C', ".hidden.bak");
        drives.makeDirectory('C', "SUB");
        auto dos = drives.open('C');
        ASSERT_NE(dos, nullptr);
        EXPECT_EQ(dos->deleteFile(c.name), c.error) << c.name;
        for (const char* host : {"A.BAK", "B.BAK", "keep.txt", "locked.bak", ".hidden.bak", "SUB"}) {
            bool expected = std::find(c.left.begin(), c.left.end(), host) != c.left.end();
            std::error_code error;
            // symlink_status with an error_code reports a missing entry as not existing instead of
            // throwing, and it does not follow links.
            EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(drives.path('C', host), error)), expected)
                << c.name << ": " << host;
        }
    }
}

TEST(HostDosFiles, RenameNeverReplaces) {
    // A rename never overwrites. An existing target gives FileExists; it is matched without regard
    // to case and includes the source itself. A read-only target gives AccessDenied. A wildcard or
    // a '+' in either name gives BadFileName, and a target on drive D gives AccessDenied. A
    // read-only source may still be renamed, and the new name keeps the spelling given.
    struct Case {
        const char* from;
        const char* to;
        DosError error;
        const char* hostName;  // of the renamed file; null when nothing moved
    } cases[] = {
        {"AREA.HDR", "AREA.bak", DosError::None, "AREA.bak"},
        {"area.hdr", "SUB\\AREA.HDR", DosError::None, "sub/AREA.HDR"},
        {"AREA.H$$", "AREA.HDR", DosError::FileExists, nullptr},
        {"AREA.H$$", "area.hdr", DosError::FileExists, nullptr},
        {"AREA.H$$", "OLD.TXT", DosError::FileExists, nullptr},  // "old.txt" on the host
        {"AREA.H$$", "LOCKED.TXT", DosError::AccessDenied, nullptr},
        {"AREA.HDR", "AREA.HDR", DosError::FileExists, nullptr},
        {"MISSING.HDR", "NEW.HDR", DosError::FileNotFound, nullptr},
        {"AREA.HDR", "BAD+NAME", DosError::BadFileName, nullptr},
        {"AREA.HDR", "*.BAK", DosError::BadFileName, nullptr},
        {"*.HDR", "NEW.HDR", DosError::BadFileName, nullptr},
        {"AREA.HDR", "NOSUCH\\AREA.HDR", DosError::PathNotFound, nullptr},
        {"AREA.HDR", "D:\\AREA.HDR", DosError::AccessDenied, nullptr},
        {"LOCKED.TXT", "UNLOCKED.TXT", DosError::None, "UNLOCKED.TXT"},
        {"notes.", "Memo", DosError::None, "Memo"},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        drives.addDrive('C');
        // Drive D is added so the D: target names an existing drive; moving a file there is still
        // refused.
        drives.addDrive('D');
        drives.makeFile('C', "area.hdr", "new records");
        drives.makeFile('C', "AREA.H$$", "work");
        drives.makeFile('C', "old.txt", "old");
        drives.makeFile('C', "locked.txt", "locked", FileAccess::ReadOnly);
        drives.makeFile('C', "notes", "notes");
        drives.makeDirectory('C', "sub");
        auto dos = drives.open('C');
        ASSERT_NE(dos, nullptr);
        EXPECT_EQ(dos->renameFile(c.from, c.to), c.error) << c.from << " -> " << c.to;
        // No case renames AREA.H$$ or old.txt successfully, so their contents must survive every
        // case.
        EXPECT_EQ(drives.readFile('C', "AREA.H$$"), "work") << c.from << " -> " << c.to;
        EXPECT_EQ(drives.readFile('C', "old.txt"), "old") << c.from << " -> " << c.to;
        // On success, the host holds the file under its new name and the view finds only the new
        // name. On failure, area.hdr and locked.txt must be untouched.
        if (c.hostName != nullptr) {
            EXPECT_TRUE(drives.readFile('C', c.hostName).has_value()) << c.from << " -> " << c.to;
            EXPECT_FALSE(dos->fileExists(c.from)) << c.from << " -> " << c.to;
            EXPECT_TRUE(dos->fileExists(c.to)) << c.from << " -> " << c.to;
        } else {
            EXPECT_EQ(drives.readFile('C', "area.hdr"), "new records") << c.from << " -> " << c.to;
            EXPECT_EQ(drives.readFile('C', "locked.txt"), "locked") << c.from << " -> " << c.to;
        }
    }
}

TEST(HostDosFiles, ShortReadIsNoFailure) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "short.dat", std::string(250, 'x'));
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto file = dos->openFile("SHORT.DAT");
    ASSERT_EQ(file.error, DosError::None);
    // A read that runs past the end returns the bytes available with DosError::None. A read at or
    // beyond the end returns 0. For example, a 160-byte read at offset 160 of this 250-byte file
    // yields 90.
    struct Case {
        std::uint32_t position;
        std::uint32_t count;
        std::uint32_t got;
    } cases[] = {
        {0, 160, 160}, {160, 160, 90}, {250, 160, 0}, {4000, 160, 0}, {0, 100000, 250}, {249, 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.count, '\0');
        auto read = dos->readAt(file.value, c.position, buffer.data(), c.count);
        EXPECT_EQ(read.error, DosError::None) << c.position;
        EXPECT_EQ(read.value, c.got) << c.position;
    }
    dos->closeFile(file.value);
}

#ifndef _WIN32
// A file size limit, which Windows does not have.
// A write that stops short: the host's file size limit cuts it, as a full
// disk would. A held-back write reports it when it is written out.
TEST(HostDosFiles, ShortWriteIsDiskFull) {
    TempDrives drives;
    drives.addDrive('C');
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);

    // SIGXFSZ is ignored so that passing the size limit makes the host write come up short instead
    // of ending the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // A 1000-byte limit on the size of any file this process writes.
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    std::string record(210, 'r');
    auto held = dos->createFile("HELD.DAT");
    ASSERT_EQ(held.error, DosError::None);
    // Ten 210-byte records total 2100 bytes, past the limit, yet each write returns None. The
    // records are held back, and the failure surfaces at close as DiskFull.
    for (std::uint32_t n = 0; n < 10; ++n)
        EXPECT_EQ(dos->writeAt(held.value, n * 210, record.data(), 210), DosError::None) << n;
    DosError heldClose = dos->closeFile(held.value);

    std::string block(200000, 'b');
    auto direct = dos->createFile("DIRECT.DAT");
    ASSERT_EQ(direct.error, DosError::None);
    // The 200000-byte write goes straight to the host and fails at once. The close after it has
    // nothing left to report, so it returns None.
    DosError directWrite = dos->writeAt(direct.value, 0, block.data(), static_cast<std::uint32_t>(block.size()));
    DosError directClose = dos->closeFile(direct.value);

    auto measured = dos->createFile("LENGTH.DAT");
    ASSERT_EQ(measured.error, DosError::None);
    EXPECT_EQ(dos->writeAt(measured.value, 0, block.data(), 5000), DosError::None);
    // The 5000-byte write is held back. Asking for the length writes it out, and so the length
    // query reports DiskFull.
    DosError lengthError = dos->fileLength(measured.value).error;
    dos->closeFile(measured.value);

    // The results were kept in variables so that the limit and the signal are restored before any
    // of them is checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(heldClose, DosError::DiskFull);
    EXPECT_EQ(directWrite, DosError::DiskFull);
    EXPECT_EQ(directClose, DosError::None);
    EXPECT_EQ(lengthError, DosError::DiskFull);

    // Beyond what a 32-bit size can say, a write cannot go on.
    auto big = dos->createFile("BIG.DAT");
    ASSERT_EQ(big.error, DosError::None);
    // 0xFFFFFFF0 plus 32 reaches 0x100000010, past 32 bits. The write is refused as DiskFull even
    // though the host limit has been restored.
    EXPECT_EQ(dos->writeAt(big.value, 0xFFFFFFF0u, block.data(), 32), DosError::DiskFull);
    dos->closeFile(big.value);
}
#endif

TEST(HostDosFiles, BufferedRecordsReadBackAsWritten) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "old.hdr", std::string(160 * 500, 'o'));
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto file = dos->openFile("OLD.HDR");
    ASSERT_EQ(file.error, DosError::None);
    FileHandle f = file.value;
    std::string expected(160 * 500, 'o');
    // Mirrors each write into expected, zero-filling any gap, so the final checks can compare the
    // whole file through the view and on the host.
    auto write = [&](std::uint32_t position, const std::string& bytes) {
        EXPECT_EQ(dos->writeAt(f, position, bytes.data(), static_cast<std::uint32_t>(bytes.size())), DosError::None);
        if (expected.size() < position + bytes.size()) expected.resize(position + bytes.size(), '\0');
        expected.replace(position, bytes.size(), bytes);
    };
    char one[210];
    // Fill the read-ahead block, then write inside it and read again.
    ASSERT_EQ(dos->readAt(f, 0, one, 160).value, 160u);
    write(320, std::string(160, 'A'));
    ASSERT_EQ(dos->readAt(f, 320, one, 160).value, 160u);
    EXPECT_EQ(std::string(one, 160), std::string(160, 'A'));
    // Consecutive records, held back, then a length and a read that reach them.
    for (std::uint32_t n = 0; n < 600; ++n) write(n * 210, std::string(210, static_cast<char>('a' + n % 26)));
    // 600 records of 210 bytes reach 126000, past the original 80000, so the reported length must
    // include held-back data.
    EXPECT_EQ(dos->fileLength(f).value, expected.size());
    write(static_cast<std::uint32_t>(expected.size()), std::string(100, 'Z'));
    ASSERT_EQ(dos->readAt(f, static_cast<std::uint32_t>(expected.size()) - 100, one, 100).value, 100u);
    EXPECT_EQ(std::string(one, 100), std::string(100, 'Z'));
    // A write that does not follow the last one, and a write past the end.
    write(5, "middle");
    // Writing 50 bytes past the end leaves a gap that must read back as zero bytes. expected grows
    // from 126100 to 126161.
    write(static_cast<std::uint32_t>(expected.size()) + 50, "after a gap");
    EXPECT_EQ(dos->fileLength(f).value, expected.size());
    EXPECT_EQ(readAll(*dos, f), expected);
    EXPECT_EQ(dos->closeFile(f), DosError::None);
    // After close, the host file matches what was written byte for byte.
    EXPECT_EQ(drives.readFile('C', "old.hdr"), expected);
}

// Fifteen handles are allowed, and openFile creates each missing F<n>.DAT. A sixteenth open or
// create fails with TooManyFiles and leaves no file behind. A closed handle turns invalid, and
// closeAll invalidates every handle.
TEST(HostDosFiles, HandlesRunOutAndComeBack) {
    TempDrives drives;
    drives.addDrive('C');
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    std::vector<FileHandle> open;
    for (int n = 0; n < 15; ++n) {
        auto file = dos->openFile("F" + std::to_string(n) + ".DAT");
        ASSERT_EQ(file.error, DosError::None) << n;
        open.push_back(file.value);
    }
    EXPECT_EQ(dos->openFile("ONE.MOR").error, DosError::TooManyFiles);
    EXPECT_EQ(dos->createFile("ONE.MOR").error, DosError::TooManyFiles);
    EXPECT_FALSE(dos->fileExists("ONE.MOR"));
    EXPECT_EQ(dos->closeFile(open[3]), DosError::None);
    EXPECT_EQ(dos->closeFile(open[3]), DosError::InvalidHandle);
    auto reopened = dos->openFile("ONE.MOR");
    EXPECT_EQ(reopened.error, DosError::None);
    // The freed slot is reused, so the new handle has the same value as the one closed.
    EXPECT_EQ(reopened.value, open[3]);
    dos->closeAll();
    char byte;
    EXPECT_EQ(dos->readAt(open[0], 0, &byte, 1).error, DosError::InvalidHandle);
    // After closeAll, other handle values are rejected with InvalidHandle as well.
    EXPECT_EQ(dos->writeAt(99, 0, &byte, 1), DosError::InvalidHandle);
    EXPECT_EQ(dos->fileLength(0).error, DosError::InvalidHandle);
}

// DOS closes a program's files when it ends; what was held back is written.
// A program ends by returning from main, and its DOS view ends with it.
TEST(HostDosFiles, EndingTheProgramWritesOpenFiles) {
    TempDrives drives;
    drives.addDrive('C');
    {
        // The view exists only inside this block. No closeFile is called, so destroying the view
        // must write the 9 held-back bytes.
        auto dos = drives.open('C');
        auto file = dos->createFile("LEFT.DAT");
        dos->writeAt(file.value, 0, "held back", 9);
    }
    EXPECT_EQ(drives.readFile('C', "LEFT.DAT"), "held back");
}

// Files are found by their DOS names without regard to case. This covers an alias for a long host
// name, a host name with non-ASCII bytes, and a path through a directory that has an alias.
TEST(HostDosFiles, NamesResolveByTheirDosNames) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "long file name.txt", "long");
    drives.makeFile('C', "Caf\xC3\xA9.txt", "cafe");
    drives.makeFile('C', "README.TXT", "upper");
    // Names that differ only in case are one name on Windows.
    constexpr bool LinuxOnly = true;
    if (!OnWindows) drives.makeFile('C', "readme.txt", "lower");
    drives.makeFile('C', "long directory/inside.txt", "inside");
    ExpectedNames names(drives);
    for (const char* alias : {"LON~8PMC.TXT", "lon~8pmc.txt"}) names.alias('C', "long file name.txt", alias);
    for (const char* alias : {"CAF\x90.TXT", "caf\x82.txt"}) names.alias('C', "Caf\xC3\xA9.txt", alias);
    for (const char* alias : {"LON~J570", "lon~j570"}) names.alias('C', "long directory", alias);
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // With both README.TXT and readme.txt on the host, README.TXT in either case opens the
    // upper-case file. The lower-case file is reached only through its alias.
    struct Case {
        std::string name;
        const char* content;  // null: not found
        bool linuxOnly = false;
    } cases[] = {
        {names("LON~8PMC.TXT"), "long"},
        {names("lon~8pmc.txt"), "long"},
        {names("CAF\x90.TXT"), "cafe"},
        {names("caf\x82.txt"), "cafe"},
        {"README.TXT", "upper"},
        {"readme.txt", "upper"},
        {"REA~FPQE.TXT", "lower", LinuxOnly},
        {names.path("LON~J570\\INSIDE.TXT"), "inside"},
        {names.path("C:\\lon~j570\\inside.txt"), "inside"},
    };
    for (const auto& c : cases) {
        if (c.linuxOnly && OnWindows) continue;
        ASSERT_TRUE(dos->fileExists(c.name)) << c.name;
        auto file = dos->openFile(c.name);
        ASSERT_EQ(file.error, DosError::None) << c.name;
        EXPECT_EQ(readAll(*dos, file.value), c.content) << c.name;
        dos->closeFile(file.value);
    }
    EXPECT_EQ(dos->changeDirectory(names("lon~j570")), DosError::None);
    // The current directory is reported in its DOS form, with the drive and in upper case, even
    // though it was entered in lower case.
    EXPECT_EQ(dos->currentDirectory(), names.path("C:\\LON~J570"));
    if (OnWindows) return;  // the rest needs the name that differs only in case
    // '..' is resolved from the current directory, and only the lower-case host file is removed.
    EXPECT_EQ(dos->deleteFile("..\\REA~FPQE.TXT"), DosError::None);
    EXPECT_FALSE(drives.readFile('C', "readme.txt").has_value());
    EXPECT_EQ(drives.readFile('C', "README.TXT"), "upper");
}

// Other programs change the directories while ours runs: what they made is
// found, what they removed is missing, and open creates it anew.
TEST(HostDosFiles, ChangesByOtherProgramsAreSeen) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "gone.txt", "old");
    drives.makeFile('C', "stays.txt", "stays");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // Each call sees the host as it is now. A file removed outside the view can be created again,
    // a file added outside blocks createFile, and openFile recreates a removed file with length 0.
    ASSERT_TRUE(dos->fileExists("GONE.TXT"));
    ASSERT_FALSE(dos->fileExists("NEW.TXT"));

    std::remove(drives.path('C', "gone.txt").c_str());
    drives.makeFile('C', "new.txt", "new");
    EXPECT_EQ(dos->createFile("GONE.TXT").error, DosError::None);
    EXPECT_EQ(dos->createFile("NEW.TXT").error, DosError::FileExists);
    EXPECT_EQ(dos->renameFile("NEW.TXT", "NEWER.TXT"), DosError::None);
    std::remove(drives.path('C', "stays.txt").c_str());
    auto reopened = dos->openFile("STAYS.TXT");
    ASSERT_EQ(reopened.error, DosError::None);
    EXPECT_EQ(dos->fileLength(reopened.value).value, 0u);
    dos->closeAll();
    // The rename stored the file under the spelling NEWER.TXT.
    EXPECT_EQ(drives.readFile('C', "NEWER.TXT"), "new");
}

TEST(HostDosFiles, OwnChangesAndOtherProgramsChangesBothShow) {
    // The program's own creates, renames and deletes are written into the
    // names it keeps; another program's changes between them still show.
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "AREA.HDR", "old");
    drives.makeFile('C', "long file name.txt", "x");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    ASSERT_TRUE(dos->fileExists("AREA.HDR"));
    // A work file is created and swapped in: the old file becomes AREA.bak and the work file
    // becomes AREA.HDR.
    auto work = dos->createFile("AREA.H$$");
    ASSERT_EQ(work.error, DosError::None);
    ASSERT_EQ(dos->closeFile(work.value), DosError::None);
    ASSERT_EQ(dos->renameFile("AREA.HDR", "AREA.bak"), DosError::None);
    ASSERT_EQ(dos->renameFile("AREA.H$$", "AREA.HDR"), DosError::None);
    // Apart in time from our own change: one in the very same clock tick is
    // seen only once the directory has been still for a moment.
    drives.awaitLaterTimestamp('C');
    drives.makeFile('C', "other.txt", "o");
    // openFile creates SCRATCH.TMP, which is deleted again, so it must not be listed.
    auto scratch = dos->openFile("SCRATCH.TMP");
    ASSERT_EQ(scratch.error, DosError::None);
    dos->closeFile(scratch.value);
    ASSERT_EQ(dos->deleteFile("SCRATCH.TMP"), DosError::None);
    drives.awaitLaterTimestamp('C');
    // A host removal one tick after the view's own changes must drop the long-named file from the
    // listing.
    std::remove(drives.path('C', "long file name.txt").c_str());

    // The renamed file is listed in upper case, AREA.bak as AREA.BAK.
    std::vector<std::string> expected{"AREA.BAK", "AREA.HDR", "OTHER.TXT"};
    EXPECT_EQ(searchNames(*dos, "*.*", platform::AnyFileMask), expected);
    EXPECT_FALSE(dos->fileExists("AREA.H$$"));
    EXPECT_FALSE(dos->fileExists("SCRATCH.TMP"));
    // A fresh view of the same directory gives the very same names.
    auto fresh = drives.open('C');
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(searchNames(*fresh, "*.*", platform::AnyFileMask), expected);
    // The original content moved with the rename into AREA.bak.
    EXPECT_EQ(drives.readFile('C', "AREA.bak"), "old");
}

TEST(HostDosFiles, ALockHoldsUntilTheProgramEnds) {
    // Two views stand for two programs: each open is its own.
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "MORVEL.CFG", "cfg");
    auto first = drives.open('C');
    auto second = drives.open('C');
    ASSERT_TRUE(first && second);
    // The first view locks the file, then closes that handle and all its handles; the lock must
    // outlast both.
    auto held = first->openFile("MORVEL.CFG");
    ASSERT_EQ(held.error, DosError::None);
    ASSERT_EQ(first->lockFile(held.value), DosError::None);
    // Closing the handle keeps the lock: it lasts to the end of the program.
    ASSERT_EQ(first->closeFile(held.value), DosError::None);
    first->closeAll();

    auto writer = second->openFile("MORVEL.CFG");
    ASSERT_EQ(writer.error, DosError::None);
    // While the first view exists, the second is refused a lock through both a read-write and a
    // read-only handle.
    EXPECT_EQ(second->lockFile(writer.value), DosError::AccessDenied);
    auto reader = second->openForReading("MORVEL.CFG");
    ASSERT_EQ(reader.error, DosError::None);
    EXPECT_EQ(second->lockFile(reader.value), DosError::AccessDenied);

    // Destroying the first view ends its program and releases the lock.
    first.reset();
    EXPECT_EQ(second->lockFile(reader.value), DosError::None);
    // Readers share; a writer waits for none of them but is refused.
    auto third = drives.open('C');
    ASSERT_NE(third, nullptr);
    auto alsoReader = third->openForReading("MORVEL.CFG");
    ASSERT_EQ(alsoReader.error, DosError::None);
    // Two reader locks coexist, but a lock through a read-write handle is refused while any reader
    // holds one.
    EXPECT_EQ(third->lockFile(alsoReader.value), DosError::None);
    EXPECT_EQ(second->lockFile(writer.value), DosError::AccessDenied);
}

TEST(HostDosFiles, LookingBeforeWritingChangesNothing) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "DATA");
    drives.makeFile('C', "DATA/A.HDR", "abc");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // openForReading never creates. A missing file gives FileNotFound and stays absent, a missing
    // directory gives PathNotFound, and a write through a reading handle gives AccessDenied.
    EXPECT_EQ(dos->openForReading("DATA\\MISSING.HDR").error, DosError::FileNotFound);
    EXPECT_FALSE(drives.readFile('C', "DATA/MISSING.HDR"));
    EXPECT_EQ(dos->openForReading("NODIR\\A.HDR").error, DosError::PathNotFound);
    auto reader = dos->openForReading("DATA\\A.HDR");
    ASSERT_EQ(reader.error, DosError::None);
    EXPECT_EQ(readAll(*dos, reader.value), "abc");
    EXPECT_EQ(dos->writeAt(reader.value, 0, "x", 1), DosError::AccessDenied);
    dos->closeAll();
    EXPECT_EQ(drives.readFile('C', "DATA/A.HDR"), "abc");

    // mayCreateIn takes a directory with a trailing backslash, accepts an empty string, and
    // reports a missing directory as PathNotFound.
    EXPECT_EQ(dos->mayCreateIn("DATA\\"), DosError::None);
    EXPECT_EQ(dos->mayCreateIn(""), DosError::None);
    EXPECT_EQ(dos->mayCreateIn("NODIR\\"), DosError::PathNotFound);
    auto space = dos->diskSpace("DATA\\");
    ASSERT_EQ(space.error, DosError::None);
    EXPECT_GT(space.value.bytesPerCluster, 0u);
    // Drive Q was never added, so diskSpace reports it as unavailable.
    EXPECT_EQ(dos->diskSpace("Q:\\").error, DosError::DeviceUnavailable);
}

TEST(HostDosFiles, ReservedRoomKeepsWritesWhole) {
    // Where room is set aside the writes still read back as written; the
    // reservation never shows as size.
    TempDrives drives;
    drives.addDrive('C');
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto work = dos->createFile("WORK.H$$");
    ASSERT_EQ(work.error, DosError::None);
    // Reserves room for 100 records, yet the length still reads 0.
    dos->reserveSpace(work.value, 210 * 100);
    EXPECT_EQ(dos->fileLength(work.value).value, 0u);
    std::string record(210, 'r');
    // 120 records, 20 more than were reserved, must all succeed.
    for (std::uint32_t n = 0; n < 120; ++n) ASSERT_EQ(dos->writeAt(work.value, n * 210, record.data(), 210), DosError::None);
    EXPECT_EQ(dos->closeFile(work.value), DosError::None);
    auto written = drives.readFile('C', "WORK.H$$");
    ASSERT_TRUE(written);
    // The host size is exactly the 25200 bytes written, with nothing added by the reservation.
    EXPECT_EQ(written->size(), 210u * 120);
}
