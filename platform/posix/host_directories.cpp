#include "platform/dos/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/posix/posix_calls.h"

// The DOS view's host calls on Linux for directories, their entries and
// paths.

namespace platform::host {
namespace {

using posix::descriptorOf;
using posix::dosErrorFromErrno;
using posix::lastError;
using posix::opened;

// What a directory's own type byte says of an entry, without a stat.
dos::EntryKind kindOf(unsigned char type) {
    // A link's kind is its target's, which only a stat can tell.
    switch (type) {
    case DT_DIR: return dos::EntryKind::Directory;
    case DT_REG: return dos::EntryKind::File;
    case DT_LNK:
    case DT_UNKNOWN: return dos::EntryKind::Unknown;
    default: return dos::EntryKind::Other;
    }
}

EntryStatus describe(const struct stat& status) {
    EntryStatus described;
    described.kind = S_ISDIR(status.st_mode)   ? dos::EntryKind::Directory
                     : S_ISREG(status.st_mode) ? dos::EntryKind::File
                                               : dos::EntryKind::Other;
    described.writable = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    described.size = status.st_size < 0 ? 0 : static_cast<std::uint64_t>(status.st_size);
    described.modified = status.st_mtim.tv_sec;
    return described;
}

// The entry `name` of an open directory (or AT_FDCWD): the target of a
// symbolic link, or the link itself when the target is missing.
DosError statAt(int directory, const char* name, EntryStatus& status) {
    struct stat raw {};
    if (fstatat(directory, name, &raw, 0) != 0 && fstatat(directory, name, &raw, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    status = describe(raw);
    return DosError::None;
}

}  // namespace

DosError openDirectory(const std::string& path, OwnedHandle& directory) {
    return opened(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), directory);
}

DosError stampOf(NativeHandle directory, DirectoryStamp& stamp) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    stamp.takenAt = posix::hostTimeOf(now);
    struct stat status {};
    if (fstat(descriptorOf(directory), &status) != 0) return lastError();
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.modified = posix::hostTimeOf(status.st_mtim);
    stamp.changed = posix::hostTimeOf(status.st_ctim);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    return DosError::None;
}

DosError listDirectory(NativeHandle directory, const EntrySeen& see) {
    // The entries in large steps, handed on one at a time.
    alignas(8) char buffer[32768];
    for (;;) {
        ssize_t got = getdents64(descriptorOf(directory), buffer, sizeof buffer);
        if (got < 0) return lastError();
        if (got == 0) return DosError::None;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            SeenEntry seen;
            seen.name = entry->d_name;
            if (seen.name == "." || seen.name == "..") continue;
            seen.kind = kindOf(entry->d_type);
            see(seen);
        }
    }
}

DosError statEntry(NativeHandle directory, const char* name, EntryStatus& status) {
    return statAt(descriptorOf(directory), name, status);
}

DosError statEntryPath(const std::string& path, EntryStatus& status) { return statAt(AT_FDCWD, path.c_str(), status); }

DosError statPath(const std::string& path, EntryStatus& status) {
    struct stat raw {};
    if (stat(path.c_str(), &raw) != 0) return lastError();
    status = describe(raw);
    return DosError::None;
}

HostFileType fileTypeOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return HostFileType::None;
    if (S_ISREG(status.st_mode)) return HostFileType::RegularFile;
    if (S_ISDIR(status.st_mode)) return HostFileType::Directory;
    if (S_ISLNK(status.st_mode)) return HostFileType::SymbolicLink;
    if (S_ISFIFO(status.st_mode)) return HostFileType::Fifo;
    if (S_ISSOCK(status.st_mode)) return HostFileType::Socket;
    return HostFileType::Device;
}

std::string hostPathAsGiven(std::string_view path) { return std::string(path); }

std::string hostPathAsShown(std::string_view path) { return std::string(path); }

DosError canonicalPath(const std::string& path, std::string& resolved) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) return lastError();
    resolved = buffer;
    return DosError::None;
}

bool brokenDownLocal(std::time_t when, std::tm& local) { return localtime_r(&when, &local) != nullptr; }

DosError renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return DosError::None;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return lastError();
    // The file system cannot refuse a taken name by itself: a hard link can,
    // and dropping the old name then completes the rename.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? DosError::None : lastError();
    if (errno != EPERM && errno != EOPNOTSUPP) return lastError();
    // Directories (and file systems without hard links): the best left is to
    // look first, with a short window in which another program could step in.
    struct stat status {};
    if (lstat(to.c_str(), &status) == 0) return dosErrorFromErrno(EEXIST);
    return rename(from.c_str(), to.c_str()) == 0 ? DosError::None : lastError();
}

DosError removeFile(const std::string& path) { return unlink(path.c_str()) == 0 ? DosError::None : lastError(); }

DosError holdDirectory(const std::string& path, OwnedHandle& directory) {
    return opened(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), directory);
}

DosError currentPathOf(NativeHandle directory, std::string& path) {
    struct stat held {};
    if (fstat(descriptorOf(directory), &held) != 0) return lastError();
    // A removed directory keeps no link, not even its own ".".
    if (held.st_nlink == 0) return dosErrorFromErrno(ENOENT);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptorOf(directory));
    char target[PATH_MAX];
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return lastError();
    path.assign(target, static_cast<std::size_t>(length));
    // The text is only a hint (a name may even end in " (deleted)"): it
    // counts when it leads to the held directory itself.
    struct stat found {};
    if (stat(path.c_str(), &found) != 0 || found.st_dev != held.st_dev || found.st_ino != held.st_ino)
        return dosErrorFromErrno(ENOENT);
    return DosError::None;
}

DosError diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize) {
    struct statvfs status {};
    if (statvfs(path.c_str(), &status) != 0) return lastError();
    freeBlocks = status.f_bavail;
    blockSize = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    return DosError::None;
}

DosError mayWriteDirectory(const std::string& path) {
    // The effective ids decide, as they do for the create itself.
    return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? DosError::None : lastError();
}

}  // namespace platform::host
