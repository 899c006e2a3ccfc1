#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/attribute_mask.h"
#include "platform/dos/host_calls.h"
#include "platform/dos_error.h"

// The Linux calls under the DOS view, each giving 0 or the errno it met, and
// the one place where an errno becomes a DOS error kind.

namespace platform::posix {

using host::DirectoryStamp;
using host::EntryStatus;

// ENOENT reads as "File not found" here; a caller that knows the directory is
// missing too says "Path not found" instead.
DosError dosErrorFromErrno(int error);

// An open descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();
    int get() const { return descriptor_; }
    int release();

private:
    int descriptor_ = -1;
};

// A directory opened for reading its entries (and finding them by name).
int openDirectory(const std::string& path, Descriptor& directory);
int stampOf(int directory, DirectoryStamp& stamp);

// Reads a directory's entries in large steps, one at a time, without
// keeping them: "." and ".." are passed over.
class DirectoryReader {
public:
    explicit DirectoryReader(int directory) : directory_(directory) {}
    // False at the end, or on a failure, which error() then gives.
    // The kind is what the directory says without a stat.
    bool next(std::string_view& name, dos::EntryKind& kind);
    int error() const { return error_; }

private:
    int directory_;
    int error_ = 0;
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
    bool ended_ = false;
    alignas(8) char buffer_[32768];
};

// The entry `name` of an open directory as stat sees it: the target of a
// symbolic link, or the link itself when the target is missing.
int statEntry(int directory, const char* name, struct stat& status);

// statEntry and statPath, described.
int statEntry(int directory, const char* name, EntryStatus& status);
int statPath(const std::string& path, EntryStatus& status);

// stat, following symbolic links.
int statPath(const std::string& path, struct stat& status);

// An existing regular file, for reading only or for reading and writing.
// Anything else (a directory, a fifo, a device) is refused with EISDIR or
// EACCES, and a fifo never blocks the open.
int openRegularFile(const std::string& path, bool writable, int& descriptor);

// A new file for reading and writing: never an existing one, never through a
// symbolic link planted under the name (EEXIST for both).
int createNewFile(const std::string& path, int& descriptor);

// Reads until `count` bytes or the end of the file; `got` says how many.
int readFully(int descriptor, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got);

// Writes all `count` bytes or fails; a write that stops short gives ENOSPC.
int writeFully(int descriptor, std::uint64_t position, const void* data, std::size_t count);

int fileSize(int descriptor, std::uint64_t& size);
int fileStamp(int descriptor, FileStamp& stamp);
// Starts writing a range of a file to disk without waiting for it; nothing
// is promised, and a failure shows at the sync.
void startWriteBack(int descriptor, std::uint64_t position, std::uint64_t count);
int syncFile(int descriptor);
int syncDirectory(const std::string& path);
int closeDescriptor(int descriptor);

// Renames without ever replacing: EEXIST when the new name is taken.
int renameNoReplace(const std::string& from, const std::string& to);

int removeFile(const std::string& path);

// A directory held open only to be found again, whatever its name becomes;
// it need not be readable.
int holdDirectory(const std::string& path, Descriptor& directory);

// The path the kernel now gives for a held directory: ENOENT when it has
// been removed, or when the path found no longer leads to it.
int currentPathOf(int directory, std::string& path);

// lstat: a symbolic link is not followed.
int linkStatus(const std::string& path, struct stat& status);
// An open file description lock over the whole file, never waited for:
// EACCES while another open of the file holds a lock that conflicts.
// Exclusive needs the file open for writing. The lock goes with the last
// descriptor of that open.
int lockWholeFile(int descriptor, bool exclusive);

// Another descriptor of the same open (closed on exec).
int duplicateDescriptor(int descriptor, int& copy);

// Room on the disk for the file's first `length` bytes, its size left as it
// is: EOPNOTSUPP where the file system cannot promise room.
int reserveFileSpace(int descriptor, std::uint64_t length);

int truncateFile(int descriptor, std::uint64_t length);

// Free blocks an ordinary user may fill, and their size.
int diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize);

// Whether this process may make entries in the directory now (0), or the
// errno a create would meet (EACCES, EROFS...).
int mayWriteDirectory(const std::string& path);

}  // namespace platform::posix
