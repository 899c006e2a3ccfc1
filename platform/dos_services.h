#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

// The DOS view of the machine that both programs use: drives with their own
// current directories, 8.3 names, directory searches, files by handle.
// Names and texts are code page 437 bytes; paths use '\' (a '/' is accepted).

namespace platform {

// Attribute bits of a directory entry.
inline constexpr std::uint8_t AttrReadOnly = 0x01;
inline constexpr std::uint8_t AttrHidden = 0x02;
inline constexpr std::uint8_t AttrSystem = 0x04;
inline constexpr std::uint8_t AttrVolume = 0x08;
inline constexpr std::uint8_t AttrDirectory = 0x10;
inline constexpr std::uint8_t AttrArchive = 0x20;

// Mask of the file-exists test: files of every kind, no directories, no label.
inline constexpr std::uint8_t AnyFileMask = 0x27;

// The record a directory search fills, laid out as MS-DOS's transfer area.
// The first 21 bytes belong to the platform: they carry the search on from
// find-first to find-next, so a search lives in its record and nowhere else
// the caller could disturb.
#pragma pack(push, 1)
struct SearchRecord {
    std::uint8_t reserved[21];
    std::uint8_t attribute;
    std::uint16_t time;  // packed: hour << 11 | minute << 5 | seconds / 2
    std::uint16_t date;  // packed: (year - 1980) << 9 | month << 5 | day
    std::uint32_t size;
    char name[13];  // "NAME.EXT", NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(SearchRecord) == 43);

// What a caller keeps of a search's matches: those with every `required`
// bit and none of the `refused` ones.
struct SearchKeep {
    std::uint8_t required = 0;
    std::uint8_t refused = 0;
};

template <class T>
struct DosResult {
    T value{};
    DosError error = DosError::None;
    bool ok() const { return error == DosError::None; }
};

using FileHandle = std::uint16_t;

// The host's own type of what it keeps under a name, a link not followed,
// for telling a user what is in the way: a name the DOS view shows as no
// file at all, or as a system file, may still be taken. (dos::EntryKind is
// the DOS view's coarser reading of an entry, through links, that decides
// its attribute.)
enum class HostFileType { None, RegularFile, Directory, SymbolicLink, Fifo, Socket, Device };

// What keeps a file from being locked, asked after lockFile refused it.
enum class LockHolder {
    Nobody,     // nothing holds it now
    Writer,     // another program holds it alone (a conversion)
    Readers,    // other programs hold it shared, for reading only (a check)
    NoLocking,  // its file system cannot lock files at all
};

// An open file as the host knows it: two names of one file give the same
// device and number, and a write to the file changes its size or one of its
// times (to the host clock's grain).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the last write, in the host's own units
    std::int64_t changed = 0;   // the same for the file's status, where kept
};

inline bool sameFile(const FileStamp& a, const FileStamp& b) { return a.device == b.device && a.number == b.number; }
inline bool sameState(const FileStamp& a, const FileStamp& b) {
    return sameFile(a, b) && a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}

// Free room on the disk that holds a directory, as MS-DOS counts it.
struct DiskSpace {
    std::uint64_t freeClusters = 0;
    std::uint32_t bytesPerCluster = 0;
};

class DosServices {
public:
    virtual ~DosServices() = default;

    // Drives. A letter is 'A' to 'Z'; selecting one that does not exist is
    // refused silently, seen only when the current drive is read back.
    virtual char currentDrive() = 0;
    virtual void selectDrive(char letter) = 0;

    // "C:\" at the root, "C:\DOCS\OLD" below it. Drive 0 means the current one.
    virtual std::string currentDirectory(char drive = 0) = 0;

    // A name relative to the current directory, "..", "\" or a path with a
    // drive (which changes that drive's directory, not the current drive).
    // A refusal leaves everything as it was.
    virtual DosError changeDirectory(std::string_view path) = 0;

    // Directory search: an upper-case pattern with an optional drive and
    // directory part, and an attribute mask. Any failure ends the search.
    virtual DosError findFirst(std::string_view pattern, std::uint8_t attributeMask, SearchRecord& record) = 0;
    virtual DosError findNext(SearchRecord& record) = 0;
    // find-first for a caller that passes over every match `keep` refuses:
    // those may be left out unseen, which spares a host the look at each.
    // The matches it gives are those findFirst gives, in the same order.
    virtual DosError findFirstKept(std::string_view pattern, std::uint8_t attributeMask, SearchKeep keep,
                                   SearchRecord& record) {
        static_cast<void>(keep);
        return findFirst(pattern, attributeMask, record);
    }
    // find-next for a caller that from now on keeps fewer matches: the rest
    // of the search passes over what `keep` refuses.
    virtual DosError findNextKept(SearchRecord& record, SearchKeep keep) {
        static_cast<void>(keep);
        return findNext(record);
    }

    // True when a search with mask 0x27 finds a match.
    virtual bool fileExists(std::string_view name) = 0;

    // Deletes every ordinary or read-only file that matches the name;
    // a read-only one is refused with the access error.
    virtual DosError deleteFile(std::string_view name) = 0;

    // Refused with FileExists when the new name is taken: never replaces.
    virtual DosError renameFile(std::string_view from, std::string_view to) = 0;

    // A new, empty file with the archive attribute, created exclusively.
    virtual DosResult<FileHandle> createFile(std::string_view name) = 0;

    // Opens for reading and writing, creating the file empty when it is
    // missing; a read-only file opens for reading only.
    virtual DosResult<FileHandle> openFile(std::string_view name) = 0;

    // Size in bytes (capped at 4294967295); the position is not moved.
    virtual DosResult<std::uint32_t> fileLength(FileHandle file) = 0;

    // Reads up to `count` bytes; a short read is no failure (value = bytes read).
    virtual DosResult<std::uint32_t> readAt(FileHandle file, std::uint32_t position, void* buffer,
                                            std::uint32_t count) = 0;

    // Writes all `count` bytes or fails; a short write is DiskFull.
    virtual DosError writeAt(FileHandle file, std::uint32_t position, const void* data, std::uint32_t count) = 0;

    // When close returns, the file's data is on disk.
    virtual DosError closeFile(FileHandle file) = 0;
    virtual void closeAll() = 0;

    // A memory block of `paragraphs` 16-byte paragraphs, or null when refused.
    virtual std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) = 0;

    // Holds the current directory of the current drive by what it is, not
    // by its name, which another program may change while we run.
    virtual DosError holdCurrentDirectory() = 0;

    // Makes the held directory's drive current and the held directory its
    // current directory, under whatever name it now has there. PathNotFound,
    // with nothing changed, when it is gone or no longer below its drive's
    // directory, or when nothing is held.
    virtual DosError returnToHeldDirectory() = 0;

    // What the name (relative to the current directory, or a path) is.
    virtual HostFileType hostFileType(std::string_view name) = 0;

    // The host's own name of the entry `name` of the current directory, as
    // the directory was last listed, for showing beside its DOS name: in
    // code page 437, a character the code page lacks (or a byte that is no
    // character) as '?'. The host is not asked, so it never waits on a slow
    // disk. FileNotFound when the names last listed have none such.
    virtual DosResult<std::string> hostName(std::string_view name) = 0;

    // Holds the open file for this program until the program ends, even
    // after its handle is closed; another program asking for it meanwhile is
    // refused with the access error. A file open for writing is held alone,
    // one open for reading only is shared with other readers.
    virtual DosError lockFile(FileHandle file) = 0;

    // Why lockFile refused the open file: who holds it, or that it cannot be
    // locked where it lies.
    virtual LockHolder lockHolder(FileHandle file) = 0;

    // An existing file, for reading only: never created, never changed.
    virtual DosResult<FileHandle> openForReading(std::string_view name) = 0;

    // Sets aside room on the disk for the file to grow to `length` bytes.
    // Where the disk cannot promise it, every later write to the file goes to
    // the disk at once, so that a full disk is reported by the write that does
    // not fit, and nothing of that write stays in the file.
    virtual void reserveSpace(FileHandle file, std::uint32_t length) = 0;

    // The free room of the disk that holds the directory ("" the current one).
    virtual DosResult<DiskSpace> diskSpace(std::string_view directory) = 0;

    // What the open file is and how it stands now. A view that cannot tell
    // refuses it, and the caller does without.
    virtual DosResult<FileStamp> fileStamp(FileHandle file) {
        static_cast<void>(file);
        return {{}, DosError::InvalidHandle};
    }

    // None when a new file can be made in the directory ("" the current one)
    // now; otherwise the error a create there would meet. Nothing is made.
    virtual DosError mayCreateIn(std::string_view directory) = 0;
};

}  // namespace platform
