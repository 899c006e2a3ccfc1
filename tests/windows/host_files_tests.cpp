/*
 * Tests the Windows host calls and the DOS drive view on real files inside temporary TempDrives
 * drives. It covers attributes, volume short names, sharing with other opens, create and rename
 * that never replace, whole-file locks, which paths open as regular files, held directories,
 * directory stamps, host paths in any case, device names and free space. The helpers wrap Win32
 * calls: OtherOpen holds another program's handle with a chosen share mode, and volumeShortName
 * and dosBitsOf read back what Windows reports. Expectations therefore follow the volume rather
 * than fixed values. DOS views come from drives.open and are cast to PathTranslator to map between
 * host and DOS paths.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/host_calls.h"
#include "platform/dos_paths.h"
#include "platform/dos_services.h"
#include "platform/windows/windows_calls.h"
#include "tests/support/temp_drives.h"

// The Windows host calls on real files: what the DOS view shows of them and
// what other programs' opens do to it.

using platform::DosError;
namespace host = platform::host;

namespace {

std::wstring wide(const std::string& path) {
    std::wstring out;
    // A failed conversion is recorded as a test failure, but whatever out holds is still returned.
    EXPECT_TRUE(platform::windows::toWide(path, out)) << path;
    return out;
}

void setAttributes(const std::string& path, DWORD attributes) {
    // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // after the failure.
    ASSERT_TRUE(SetFileAttributesW(wide(path).c_str(), attributes)) << path << " " << GetLastError();
}

// Another program's open of a file, with the sharing it allows.
struct OtherOpen {
    // OPEN_EXISTING never creates the file, and a share of 0 refuses every other open for as long
    // as this object lives.
    OtherOpen(const std::string& path, DWORD share)
        : handle(CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path << " " << GetLastError();
    }
    ~OtherOpen() {
        // A failed open leaves INVALID_HANDLE_VALUE, which is never closed.
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    HANDLE handle;
};

// The last name of a path as the volume's short name has it.
std::string volumeShortName(const std::string& path) {
    wchar_t buffer[MAX_PATH];
    // On success the result is the number of characters written, without the terminating null.
    DWORD length = GetShortPathNameW(wide(path).c_str(), buffer, MAX_PATH);
    EXPECT_GT(length, 0u) << path;
    std::string text;
    platform::windows::toUtf8(std::wstring_view(buffer, length), text);
    // The text after the last separator of either kind; with no separator, npos + 1 wraps to 0 and
    // the whole text is kept.
    return text.substr(text.find_last_of("\\/") + 1);
}

std::uint8_t dosBitsOf(const std::string& path) {
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
    // Only the bits in DosAttributeBits are kept, so the result compares directly with DOS
    // attribute bytes.
    return static_cast<std::uint8_t>(attributes & platform::windows::DosAttributeBits);
}

std::string content(host::NativeHandle file) {
    std::string out(64, '\0');
    std::size_t got = 0;
    // Reads from offset 0 into the 64-byte buffer; the files read here are shorter than that.
    EXPECT_EQ(host::readFully(file, 0, out.data(), out.size(), got), DosError::None);
    // Trimmed to the bytes actually read, so "config" compares equal rather than carrying trailing
    // zeros.
    out.resize(got);
    return out;
}

}  // namespace

TEST(WindowsHostFiles, AttributesAreTheHostsOwn) {
    TempDrives drives;
    drives.addDrive('C');
    // The bits each file is given; what it shows is all that Windows then
    // says of it (Wine adds archive to every file, and hides dot files itself).
    struct Case {
        const char* hostName;
        DWORD windows;
        std::uint8_t given;
    } cases[] = {
        {"PLAIN.TXT", FILE_ATTRIBUTE_ARCHIVE, platform::AttrArchive},
        {"NOARCH.TXT", FILE_ATTRIBUTE_NORMAL, 0},
        {"LOCKED.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, platform::AttrReadOnly | platform::AttrArchive},
        {"HIDDEN.TXT", FILE_ATTRIBUTE_HIDDEN, platform::AttrHidden},
        {"BOOT.SYS", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, platform::AttrSystem | platform::AttrHidden},
        {".profile", FILE_ATTRIBUTE_ARCHIVE, platform::AttrArchive},
    };
    for (const auto& c : cases) {
        // Each file is made first and then given its bits, so the listing below sees the
        // attributes set last.
        drives.makeFile('C', c.hostName, "x");
        setAttributes(drives.path('C', c.hostName), c.windows);
    }
    drives.makeDirectory('C', "SECRET");
    setAttributes(drives.path('C', "SECRET"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto plain = searchNames(*dos, "*.*", 0);
    // A mask of 0 versus one with hidden, system and directory: the second must list every entry,
    // whatever its bits.
    auto everything = searchNames(*dos, "*.*", platform::AttrHidden | platform::AttrSystem | platform::AttrDirectory);
    auto& paths = dynamic_cast<platform::PathTranslator&>(*dos);
    for (const auto& c : cases) {
        auto dosPath = paths.dosPathOf(drives.path('C', c.hostName));
        ASSERT_TRUE(dosPath.ok()) << c.hostName;
        std::string dosName = dosPath.value.substr(dosPath.value.find_last_of('\\') + 1);
        platform::SearchRecord record{};
        // The mask admits hidden and system entries, so each case file is found whatever bits it
        // was given.
        ASSERT_EQ(dos->findFirst(dosName, platform::AttrHidden | platform::AttrSystem, record), DosError::None) << c.hostName;
        std::uint8_t shown = dosBitsOf(drives.path('C', c.hostName));
        // Windows may add bits beyond those given, so only the given ones must be present, while
        // the DOS record must show exactly what Windows reports.
        EXPECT_EQ(shown & c.given, c.given) << c.hostName;
        EXPECT_EQ(record.attribute, shown) << c.hostName;
        // A mask of 0 finds only the entries neither hidden nor system.
        bool inPlain = std::find(plain.begin(), plain.end(), dosName) != plain.end();
        EXPECT_EQ(inPlain, (shown & (platform::AttrHidden | platform::AttrSystem)) == 0) << c.hostName;
        EXPECT_NE(std::find(everything.begin(), everything.end(), dosName), everything.end()) << c.hostName;
    }
    platform::SearchRecord record{};
    // A hidden directory is found only when the mask names both directory and hidden; with
    // directory alone the next call finds nothing.
    ASSERT_EQ(dos->findFirst("SECRET", platform::AttrDirectory | platform::AttrHidden, record), DosError::None);
    EXPECT_EQ(record.attribute, platform::AttrDirectory | platform::AttrHidden);
    EXPECT_EQ(dos->findFirst("SECRET", platform::AttrDirectory, record), DosError::NoMoreFiles);
}

// A new header file takes the old one's place with its attributes, given
// while the new one is still open for writing, as the converter gives them.
TEST(WindowsHostFiles, ANewFileTakesTheOldOnesAttributes) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "OLD.HDR", "old");
    setAttributes(drives.path('C', "OLD.HDR"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    host::OwnedHandle old;
    host::OwnedHandle made;
    // Opened read-only (false), since only its properties are taken from it.
    ASSERT_EQ(host::openRegularFile(drives.path('C', "OLD.HDR"), false, old), DosError::None);
    ASSERT_EQ(host::createNewFile(drives.path('C', "NEW.H$$"), made), DosError::None);
    ASSERT_EQ(host::writeFully(made.get(), 0, "new", 3), DosError::None);
    platform::PropertiesLeft left;
    // Copied while the new file is still open for writing, which matters because read-only is
    // among the bits passed on.
    ASSERT_EQ(host::passOnProperties(old.get(), made.get(), left), DosError::None);
    // No permissions are left over for the caller to apply after this call.
    EXPECT_FALSE(left.permissions);
    EXPECT_EQ(host::syncFile(made.get()), DosError::None);
    // Assigning an empty OwnedHandle closes the new file before its attributes are read back.
    made = host::OwnedHandle();
    // Equal to the old file's bits, with read-only and hidden present in both.
    EXPECT_EQ(dosBitsOf(drives.path('C', "NEW.H$$")), dosBitsOf(drives.path('C', "OLD.HDR")));
    EXPECT_EQ(dosBitsOf(drives.path('C', "NEW.H$$")) & (platform::AttrReadOnly | platform::AttrHidden),
              platform::AttrReadOnly | platform::AttrHidden);
}

TEST(WindowsHostFiles, ShortNamesOfTheVolumeAreTheDosNames) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "My Long Letter.txt", "dear");
    drives.makeFile('C', "My Long Letter.doc", "dear");
    drives.makeDirectory('C', "Long Directory Name");
    drives.makeFile('C', "SHORT.TXT", "s");

    std::map<std::string, std::string> expected;  // host name -> the volume's short name
    // Expected names come from the volume itself, since the short names it generates can differ
    // from one volume to another.
    for (const char* name : {"My Long Letter.txt", "My Long Letter.doc", "Long Directory Name", "SHORT.TXT"})
        expected[name] = volumeShortName(drives.path('C', name));
    // A name already in 8.3 form is its own short name.
    EXPECT_EQ(expected["SHORT.TXT"], "SHORT.TXT");

    // The listing gives them with each entry.
    host::OwnedHandle directory;
    ASSERT_EQ(host::openDirectory(drives.path('C'), directory), DosError::None);
    std::map<std::string, std::string> listed;
    ASSERT_EQ(host::listDirectory(directory.get(),
                                  [&](const host::SeenEntry& entry) {
                                      // An entry without a short name is counted under its own
                                      // name, as SHORT.TXT is.
                                      listed[std::string(entry.name)] =
                                          entry.shortName.empty() ? std::string(entry.name) : std::string(entry.shortName);
                                  }),
              DosError::None);
    // The maps must match exactly, so the listing holds these four entries and no others.
    EXPECT_EQ(listed, expected);

    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    for (const auto& [hostName, shortName] : expected) {
        platform::SearchRecord record{};
        // The mask includes directories so the long-named directory is found as well as the files.
        EXPECT_EQ(dos->findFirst(shortName, platform::AttrDirectory, record), DosError::None) << hostName;
        EXPECT_EQ(std::string(record.name), shortName) << hostName;
        // Mapping the DOS short name back must give the original long host name.
        auto found = dynamic_cast<platform::PathTranslator&>(*dos).hostPathOf("C:\\" + shortName);
        ASSERT_TRUE(found.ok()) << hostName;
        // Shown with Windows' own separator.
        std::string shown = drives.path('C', hostName);
        // drives.path writes '/' between names, while the translated path uses '\\'.
        std::replace(shown.begin(), shown.end(), '/', '\\');
        EXPECT_EQ(found.value, shown);
    }
}

TEST(WindowsHostFiles, AFileHeldByAnotherProgramIsTheAccessError) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "HELD.DAT", "held");
    drives.makeFile('C', "SHARED.DAT", "shared");
    // Share 0 keeps HELD.DAT from any other open; SHARED.DAT allows reading and writing.
    OtherOpen alone(drives.path('C', "HELD.DAT"), 0);
    OtherOpen sharing(drives.path('C', "SHARED.DAT"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    // Both a read-only open and a read/write open of the exclusively held file give the access
    // error.
    EXPECT_EQ(dos->openForReading("HELD.DAT").error, DosError::AccessDenied);
    EXPECT_EQ(dos->openFile("HELD.DAT").error, DosError::AccessDenied);
    // Still listed, with its attributes: a look at an entry takes no share.
    EXPECT_EQ(searchNames(*dos, "*.DAT", 0), (std::vector<std::string>{"HELD.DAT", "SHARED.DAT"}));
    // A program that lets others read and write leaves the file to them.
    auto shared = dos->openFile("SHARED.DAT");
    ASSERT_EQ(shared.error, DosError::None);
    char buffer[16]{};
    // The DOS open succeeds alongside the sharing handle and reads the file's whole content.
    auto read = dos->readAt(shared.value, 0, buffer, sizeof buffer);
    ASSERT_EQ(read.error, DosError::None);
    EXPECT_EQ(std::string(buffer, read.value), "shared");
    dos->closeFile(shared.value);
}

TEST(WindowsHostFiles, CreateAndRenameNeverReplace) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "target.dat", "keep me");
    drives.makeFile('C', "source.dat", "source");
    host::OwnedHandle file;
    // An existing target gives FileExists and leaves the handle empty.
    EXPECT_EQ(host::createNewFile(drives.path('C', "target.dat"), file), DosError::FileExists);
    EXPECT_EQ(file.get(), host::NoHandle);
    // Rename onto an existing name also refuses, and both files keep their contents.
    EXPECT_EQ(host::renameNoReplace(drives.path('C', "source.dat"), drives.path('C', "target.dat")), DosError::FileExists);
    EXPECT_EQ(drives.readFile('C', "target.dat"), "keep me");
    EXPECT_EQ(drives.readFile('C', "source.dat"), "source");

    ASSERT_EQ(host::createNewFile(drives.path('C', "new.dat"), file), DosError::None);
    EXPECT_EQ(host::writeFully(file.get(), 0, "made", 4), DosError::None);
    EXPECT_EQ(host::syncFile(file.get()), DosError::None);
    // Closed before reading back, after writeFully and syncFile have run.
    file = host::OwnedHandle();
    EXPECT_EQ(drives.readFile('C', "new.dat"), "made");
    EXPECT_EQ(host::renameNoReplace(drives.path('C', "source.dat"), drives.path('C', "moved.dat")), DosError::None);
    EXPECT_EQ(drives.readFile('C', "moved.dat"), "source");
    // A rename moves the file: the old name no longer reads (nullopt).
    EXPECT_EQ(drives.readFile('C', "source.dat"), std::nullopt);
}

TEST(WindowsHostFiles, TheRunLockIsRefusedWhileAnotherOpenHoldsIt) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "morvel.cfg", "config");
    std::string path = drives.path('C', "morvel.cfg");
    host::OwnedHandle first;
    host::OwnedHandle second;
    // Two separate opens of the same file, both writable, so each can ask for either kind of lock.
    ASSERT_EQ(host::openRegularFile(path, true, first), DosError::None);
    ASSERT_EQ(host::openRegularFile(path, true, second), DosError::None);
    ASSERT_EQ(host::lockWholeFile(first.get(), true), DosError::None);
    // Once first holds the exclusive lock, second is refused both an exclusive lock (true) and a
    // shared one (false).
    EXPECT_EQ(host::lockWholeFile(second.get(), true), DosError::AccessDenied);
    EXPECT_EQ(host::lockWholeFile(second.get(), false), DosError::AccessDenied);
    // The lock bars other locks, not the file's data: the other open still
    // reads it, and the locker writes through its own handle.
    EXPECT_EQ(content(second.get()), "config");
    EXPECT_EQ(host::writeFully(first.get(), 0, "CONFIG", 6), DosError::None);
    EXPECT_EQ(content(second.get()), "CONFIG");

    // The lock lasts while any handle of the open does.
    host::OwnedHandle copy;
    // The duplicate belongs to the same open, so closing first alone does not release the lock.
    ASSERT_EQ(host::duplicateHandle(first.get(), copy), DosError::None);
    first = host::OwnedHandle();
    EXPECT_EQ(host::lockWholeFile(second.get(), true), DosError::AccessDenied);
    copy = host::OwnedHandle();
    // Only after the copy closes as well can second lock; it now holds the exclusive lock.
    EXPECT_EQ(host::lockWholeFile(second.get(), true), DosError::None);

    // Shared locks of readers go together, and keep a writer's out.
    host::OwnedHandle reader;
    ASSERT_EQ(host::openRegularFile(path, false, reader), DosError::None);
    // The reader's shared lock is refused while second's exclusive lock stands; closing second
    // frees it.
    EXPECT_EQ(host::lockWholeFile(reader.get(), false), DosError::AccessDenied);
    second = host::OwnedHandle();
    EXPECT_EQ(host::lockWholeFile(reader.get(), false), DosError::None);
    host::OwnedHandle otherReader;
    ASSERT_EQ(host::openRegularFile(path, false, otherReader), DosError::None);
    // A second shared lock is granted beside the first, while the writer's exclusive request is
    // refused.
    EXPECT_EQ(host::lockWholeFile(otherReader.get(), false), DosError::None);
    host::OwnedHandle writer;
    ASSERT_EQ(host::openRegularFile(path, true, writer), DosError::None);
    EXPECT_EQ(host::lockWholeFile(writer.get(), true), DosError::AccessDenied);
}

TEST(WindowsHostFiles, OnlyDiskFilesOpen) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "dir");
    // Created read-only, so a read-only open works, while a writable open is checked separately
    // below.
    drives.makeFile('C', "locked.txt", "r", FileAccess::ReadOnly);
    struct Case {
        std::string path;
        bool writable;
        DosError error;
    } cases[] = {
        {"NUL", false, DosError::AccessDenied},
        {drives.path('C', "dir"), false, DosError::AccessDenied},
        {drives.path('C', "locked.txt"), false, DosError::None},
        {drives.path('C', "missing.txt"), false, DosError::FileNotFound},
        {drives.path('C', "missing/file.txt"), false, DosError::PathNotFound},
    };
    for (const auto& c : cases) {
        host::OwnedHandle file;
        EXPECT_EQ(host::openRegularFile(c.path, c.writable, file), c.error) << c.path;
        // A handle is left only when the open succeeds.
        EXPECT_EQ(file.get() != host::NoHandle, c.error == DosError::None) << c.path;
    }
    // The writable open of a read-only file is checked only when underWine() is false.
    if (!underWine()) {
        host::OwnedHandle file;
        EXPECT_EQ(host::openRegularFile(drives.path('C', "locked.txt"), true, file), DosError::AccessDenied);
    }
}

TEST(WindowsHostFiles, AHeldDirectoryIsFoundAgainUnderItsNewName) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "before");
    host::OwnedHandle held;
    ASSERT_EQ(host::holdDirectory(drives.path('C', "before"), held), DosError::None);
    std::string path;
    // While the directory still has its first name, the held handle's path matches the canonical
    // form of that path.
    ASSERT_EQ(host::currentPathOf(held.get(), path), DosError::None);
    std::string canonical;
    ASSERT_EQ(host::canonicalPath(drives.path('C', "before"), canonical), DosError::None);
    EXPECT_EQ(path, canonical);
    // Renamed by a direct Win32 call while the handle stays open; flags 0 mean an existing target
    // is not replaced.
    ASSERT_TRUE(MoveFileExW(wide(drives.path('C', "before")).c_str(), wide(drives.path('C', "after")).c_str(), 0));
    DosError error = host::currentPathOf(held.get(), path);
    if (underWine()) {
        // The handle keeps its old path there, which no longer leads to it.
        EXPECT_EQ(error, DosError::FileNotFound);
    } else {
        ASSERT_EQ(error, DosError::None);
        // The returned path uses '/' separators, so its last name is taken after the last '/'.
        EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "after");
    }
}

TEST(WindowsHostFiles, TheStampShowsANewEntry) {
    TempDrives drives;
    drives.addDrive('C');
    host::OwnedHandle directory;
    ASSERT_EQ(host::openDirectory(drives.path('C'), directory), DosError::None);
    host::DirectoryStamp before;
    ASSERT_EQ(host::stampOf(directory.get(), before), DosError::None);
    // Waits until the clock has moved on far enough that the new entry changes the directory's
    // timestamp.
    drives.awaitLaterTimestamp('C');
    drives.makeFile('C', "new.txt");
    host::DirectoryStamp after;
    ASSERT_EQ(host::stampOf(directory.get(), after), DosError::None);
    // The same device and inode show that this is still the same directory, yet the stamp differs
    // because the entry was added.
    EXPECT_EQ(before.device, after.device);
    EXPECT_EQ(before.inode, after.inode);
    EXPECT_FALSE(host::sameStamp(before, after));
    host::OwnedHandle file;
    // Opening a file as a directory gives PathNotFound.
    EXPECT_EQ(host::openDirectory(drives.path('C', "new.txt"), file), DosError::PathNotFound);
}

TEST(WindowsHostFiles, HostPathsInAnyCaseNameTheirEntries) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "Mail/My Long Letter.txt", "dear");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto& paths = dynamic_cast<platform::PathTranslator&>(*dos);
    auto own = paths.dosPathOf(drives.path('C', "Mail/My Long Letter.txt"));
    ASSERT_TRUE(own.ok());
    // Spellings that differ only in case or separator must all map to the DOS path of the one
    // entry.
    for (const char* written : {"MAIL/MY LONG LETTER.TXT", "mail/my long letter.txt", "Mail\\My Long Letter.TXT"}) {
        auto found = paths.dosPathOf(drives.path('C', written));
        ASSERT_TRUE(found.ok()) << written << ": " << platform::errorText(found.error);
        EXPECT_EQ(found.value, own.value) << written;
    }
}

TEST(WindowsHostFiles, NamesOfDevicesAreEntriesInsideADirectory) {
    TempDrives drives;
    drives.addDrive('C');
    auto literal = [&](const char* name) {
        // The "\\?\" prefix makes Windows take the name literally instead of as a device; such
        // paths need backslashes throughout.
        std::wstring path = L"\\\\?\\" + wide(drives.path('C', name));
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    };
    // Removed the same way before the drives go: the C++ library would take
    // the names for the devices.
    struct Removal {
        std::function<void()> remove;
        // Runs on every exit, including an early ASSERT return. It is declared after drives, so it
        // is destroyed and removes these names before the drives are.
        ~Removal() { remove(); }
    } removal{[&] {
        DeleteFileW(literal("aux.txt").c_str());
        RemoveDirectoryW(literal("con").c_str());
    }};
    // Made as the file system takes names: another system (or a program that
    // writes "\\?\" paths) may leave such names on a disk.
    for (const char* name : {"con", "aux.txt"}) {
        std::wstring path = literal(name);
        // "con" becomes a directory and "aux.txt" a file holding three bytes.
        if (std::string(name) == "con") {
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << name << " " << GetLastError();
        } else {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE) << name << " " << GetLastError();
            DWORD written = 0;
            WriteFile(file, "aux", 3, &written, nullptr);
            CloseHandle(file);
        }
    }
    auto dos = drives.open('C', "con");
    ASSERT_NE(dos, nullptr);
    // Moves to the root so the entries are looked up from there.
    dos->changeDirectory("\\");
    auto& paths = dynamic_cast<platform::PathTranslator&>(*dos);
    auto directory = paths.dosPathOf(drives.path('C', "con"));
    ASSERT_TRUE(directory.ok()) << platform::errorText(directory.error);
    auto file = paths.dosPathOf(drives.path('C', "aux.txt"));
    ASSERT_TRUE(file.ok()) << platform::errorText(file.error);
    // Neither is a DOS name (MS-DOS opens the device), so each has another.
    EXPECT_NE(directory.value, "C:\\CON");
    EXPECT_NE(file.value, "C:\\AUX.TXT");
    auto opened = dos->openForReading(file.value);
    ASSERT_EQ(opened.error, DosError::None);
    char buffer[8]{};
    auto read = dos->readAt(opened.value, 0, buffer, sizeof buffer);
    ASSERT_EQ(read.error, DosError::None);
    EXPECT_EQ(std::string(buffer, read.value), "aux");
    dos->closeFile(opened.value);
    // The directory is entered under the name it was given.
    EXPECT_EQ(dos->changeDirectory(directory.value), DosError::None);
}

TEST(WindowsHostFiles, FreeRoomAndNewEntriesOfADirectory) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeDirectory('C', "Long Directory Name");
    auto dos = drives.open('C');
    ASSERT_NE(dos, nullptr);
    auto& paths = dynamic_cast<platform::PathTranslator&>(*dos);
    auto directory = paths.dosPathOf(drives.path('C', "Long Directory Name"));
    ASSERT_TRUE(directory.ok());
    // Checked both at the root and inside a directory reached by its translated DOS path.
    for (const std::string& path : {std::string("C:\\"), directory.value}) {
        auto space = dos->diskSpace(path);
        ASSERT_EQ(space.error, DosError::None) << path;
        EXPECT_GT(space.value.freeClusters, 0u) << path;
        EXPECT_GT(space.value.bytesPerCluster, 0u) << path;
        // The cluster size must be a whole number of 512-byte sectors.
        EXPECT_EQ(space.value.bytesPerCluster % 512, 0u) << path;
        EXPECT_EQ(dos->mayCreateIn(path), DosError::None) << path;
    }
    // A missing directory gives PathNotFound both for free space and for permission to create.
    EXPECT_EQ(dos->diskSpace("C:\\MISSING").error, DosError::PathNotFound);
    EXPECT_EQ(dos->mayCreateIn("C:\\MISSING"), DosError::PathNotFound);
}
