#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/attribute_mask.h"
#include "platform/dos_error.h"
#include "platform/dos_services.h"

// The calls the DOS view makes of the operating system, in terms any host
// can give. Each host folder (platform/posix/, ...) implements them and
// nothing above them sees a host type. Each gives None or the DOS error it
// met; a missing entry is FileNotFound, and a caller that knows its
// directory is missing too says "Path not found" instead.

namespace platform::host {

// An open file or directory as the host numbers it (a descriptor, a handle).
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle NoHandle = -1;

DosError closeHandle(NativeHandle handle);

// An open file or directory, closed when it goes.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(NativeHandle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    ~OwnedHandle() { reset(); }
    NativeHandle get() const { return handle_; }
    NativeHandle release() {
        NativeHandle handle = handle_;
        handle_ = NoHandle;
        return handle;
    }

private:
    void reset() {
        if (handle_ != NoHandle) closeHandle(release());
    }
    NativeHandle handle_ = NoHandle;
};

// A moment as the host's clocks and file systems give it.
struct HostTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;  // 0 to 999,999,999
};

// What tells whether a directory's entries changed: any entry made, removed
// or renamed in it sets its modification and change times to the present.
struct DirectoryStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    HostTime modified;
    HostTime changed;
    HostTime takenAt;  // the clock when the stamp was taken (just before)
    // The directory's own size: on most file systems it grows with its
    // entries, which makes it a fair guess of the room a reading needs.
    std::uint64_t size = 0;
};

// The same directory with the same times.
bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b);

// Whether no change can hide behind the stamp's times: they lie far enough
// before the moment it was taken that a later change, even one stamped by a
// coarse clock or a file system that keeps whole seconds (FAT keeps two),
// shows as other times.
bool stampIsSettled(const DirectoryStamp& stamp);

// What the host says of an entry.
struct EntryStatus {
    dos::EntryKind kind = dos::EntryKind::Other;
    bool writable = false;  // some write permission is given
    std::uint64_t size = 0;
    std::time_t modified = 0;
    // The entry's DOS attribute bits where the host keeps them itself
    // (Windows); NoHostAttribute where the DOS view derives them.
    std::uint8_t attribute = dos::NoHostAttribute;
};

// A directory opened for reading its entries (and finding them by name).
DosError openDirectory(const std::string& path, OwnedHandle& directory);
DosError stampOf(NativeHandle directory, DirectoryStamp& stamp);

// One entry of a directory as its listing gives it.
struct SeenEntry {
    std::string_view name;
    // What the directory says without a look at the entry (Unknown where only
    // that look can tell).
    dos::EntryKind kind = dos::EntryKind::Unknown;
    // As in EntryStatus, where the listing gives them.
    std::uint8_t attribute = dos::NoHostAttribute;
    // The volume's own 8.3 name for the entry, where it keeps one apart from
    // the name (Windows); empty elsewhere.
    std::string_view shortName;
};

// Every entry but "." and "..".
using EntrySeen = std::function<void(const SeenEntry& entry)>;
DosError listDirectory(NativeHandle directory, const EntrySeen& see);

// The entry `name` of an open directory, or the entry at a path: the target
// of a symbolic link, or the link itself when the target is missing.
DosError statEntry(NativeHandle directory, const char* name, EntryStatus& status);
DosError statEntryPath(const std::string& path, EntryStatus& status);

// The entry at a path, following symbolic links.
DosError statPath(const std::string& path, EntryStatus& status);

// What the host keeps under the path, a symbolic link not followed.
HostFileType fileTypeOf(const std::string& path);

// A name inside a host directory: both hosts give paths with '/' between
// names inside the DOS view, so the join is the same for both.
inline std::string joinHostPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// A host path as a user may write it, in the form the host calls give back:
// '/' between names (Windows takes '\\' too).
std::string hostPathAsGiven(std::string_view path);

// A path of these calls as the host's users write it, for showing to them:
// as it is on Linux, '\\' between names on Windows.
std::string hostPathAsShown(std::string_view path);

// The path with every link resolved, as the host names it.
DosError canonicalPath(const std::string& path, std::string& resolved);

// A time stamp broken down in the local time zone by the host; false for a
// time the host cannot break down.
bool brokenDownLocal(std::time_t when, std::tm& local);

// A time stamp broken down in the local time zone. Only times far beyond
// both ends (or, on Windows, before 1970) fail to break down: they give a
// year far before 1980 or after 2107, which the packed date cannot hold.
inline std::tm localTimeOf(std::time_t when) {
    std::tm local{};
    if (brokenDownLocal(when, local)) return local;
    std::tm beyond{};
    beyond.tm_year = when < 0 ? 0 : 300;
    beyond.tm_mday = 1;
    return beyond;
}

// An existing regular file, for reading only or for reading and writing.
// Anything else (a directory, a fifo, a device) is refused with the access
// error, and opening never waits on a fifo.
DosError openRegularFile(const std::string& path, bool writable, OwnedHandle& file);

// A new file for reading and writing: never an existing one, never through a
// symbolic link planted under the name (FileExists for both).
DosError createNewFile(const std::string& path, OwnedHandle& file);

// Reads until `count` bytes or the end of the file; `got` says how many.
DosError readFully(NativeHandle file, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got);

// Writes all `count` bytes or fails; a write that stops short is DiskFull.
DosError writeFully(NativeHandle file, std::uint64_t position, const void* data, std::size_t count);

DosError fileSize(NativeHandle file, std::uint64_t& size);
DosError fileStampOf(NativeHandle file, FileStamp& stamp);
// Owner, group, mode and extended attributes (Windows: the attributes) of
// `from` given to `to`, as far as this process may; `left` says what was not.
DosError passOnProperties(NativeHandle from, NativeHandle to, PropertiesLeft& left);
// Starts writing a range of a file to disk without waiting for it; nothing
// is promised, and a failure shows at the sync.
void startWriteBack(NativeHandle file, std::uint64_t position, std::uint64_t count);
DosError syncFile(NativeHandle file);
// The directory's entries on disk, where the host keeps them apart from its files'.
DosError syncDirectory(const std::string& path);

// Renames without ever replacing: FileExists when the new name is taken.
DosError renameNoReplace(const std::string& from, const std::string& to);

DosError removeFile(const std::string& path);

// The file at `path` is removed should the process be ended by an interrupt
// or a termination request, those the caller did not set to be ignored;
// empty: none any more.
void removeWhenInterrupted(const std::string& path);

// A directory held open only to be found again, whatever its name becomes;
// it need not be readable.
DosError holdDirectory(const std::string& path, OwnedHandle& directory);

// The path the host now gives for a held directory: FileNotFound when it has
// been removed, or when the path found no longer leads to it.
DosError currentPathOf(NativeHandle directory, std::string& path);

// A lock over the whole file, never waited for: AccessDenied while another
// open of the file holds one that conflicts. Exclusive needs the file open
// for writing. The lock lasts while any handle of that open does.
DosError lockWholeFile(NativeHandle file, bool exclusive);

// What keeps the file from a lock that conflicts with `exclusive`:
// Nobody, a Writer, Readers, or NoLocking where the file system has no locks.
LockHolder lockHolderOf(NativeHandle file);

// Another handle of the same open.
DosError duplicateHandle(NativeHandle file, OwnedHandle& copy);

// Room on the disk for the file's first `length` bytes, its size left as it
// is; a failure where the file system cannot promise room.
DosError reserveFileSpace(NativeHandle file, std::uint64_t length);

DosError truncateFile(NativeHandle file, std::uint64_t length);

// Free blocks an ordinary user may fill, and their size.
DosError diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize);

// Whether this process may make entries in the directory now (None), or the
// error a create would meet.
DosError mayWriteDirectory(const std::string& path);

// Questions of a rehearsal: whether a change would succeed now, asked of
// the host without making it. Each gives None or the DOS error the change
// would meet, and `why` in plain words when it would fail.

// The existing file opened for reading and writing (opened, closed at once).
DosError probeOpenForWriting(const std::string& path, std::string& why);
// The entry at `path` removed from its directory, or renamed within it
// (`path` empty: an entry the rehearsal made itself in `directory`).
DosError probeRemoveEntry(const std::string& directory, const std::string& path, std::string& why);
// A new entry made in the directory (room is counted apart).
DosError probeNewEntry(const std::string& directory, std::string& why);

// The room of a file system as the run would fill it: for this user, in
// whole blocks, and the inodes where the file system counts them.
struct HostRoom {
    std::uint64_t device = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t freeBlocks = 0;
    bool countsEntries = false;
    std::uint64_t freeEntries = 0;
};
DosError roomOf(const std::string& directory, HostRoom& room);

// What a file holds of its file system, and so frees when its last link goes.
struct HostFileUse {
    std::uint64_t device = 0;
    std::uint64_t allocated = 0;  // bytes in whole blocks
    std::uint64_t links = 1;
};
DosError fileUseOf(const std::string& path, HostFileUse& use);

// What the probes of this host cannot ask, in plain words (one line each).
std::vector<std::string> unaskedQuestions();

}  // namespace platform::host
