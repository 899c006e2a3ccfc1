#include "platform/posix/posix_calls.h"

#include <dirent.h>
#include <limits.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform::posix {

DosError dosErrorFromErrno(int error) {
    switch (error) {
    case 0: return DosError::None;
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EXDEV: return DosError::AccessDenied;
    case EROFS:
    case ETXTBSY:
    case EBUSY: return DosError::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    case EMFILE:
    case ENFILE: return DosError::TooManyFiles;
    case EEXIST:
    case ENOTEMPTY: return DosError::FileExists;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return DosError::BadFileName;
    case ENOMEDIUM: return DosError::DiskNotReady;
    case EMEDIUMTYPE: return DosError::DiskMediaError;
    case ENXIO:
    case ENODEV: return DosError::DeviceUnavailable;
    case EBADF: return DosError::InvalidHandle;
    default: return DosError::DeviceIoError;  // EIO and every other device failure
    }
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
}

int Descriptor::release() {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

namespace {

host::HostTime hostTime(const timespec& time) { return {time.tv_sec, time.tv_nsec}; }

void fillStamp(const struct stat& status, DirectoryStamp& stamp) {
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.modified = hostTime(status.st_mtim);
    stamp.changed = hostTime(status.st_ctim);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

int openDirectory(const std::string& path, Descriptor& directory) {
    int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    directory = Descriptor(descriptor);
    return 0;
}

int stampOf(int directory, DirectoryStamp& stamp) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    stamp.takenAt = hostTime(now);
    struct stat status {};
    if (fstat(directory, &status) != 0) return errno;
    fillStamp(status, stamp);
    return 0;
}

bool DirectoryReader::next(std::string_view& name, dos::EntryKind& kind) {
    for (;;) {
        if (at_ >= filled_) {
            if (ended_) return false;
            ssize_t got = getdents64(directory_, buffer_, sizeof buffer_);
            if (got <= 0) {
                error_ = got < 0 ? errno : 0;
                ended_ = true;
                return false;
            }
            filled_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(buffer_ + at_);
        at_ += entry->d_reclen;
        name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A link's kind is its target's, which only a stat can tell.
        kind = entry->d_type == DT_DIR                                 ? dos::EntryKind::Directory
               : entry->d_type == DT_REG                               ? dos::EntryKind::File
               : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? dos::EntryKind::Unknown
                                                                        : dos::EntryKind::Other;
        return true;
    }
}

int statEntry(int directory, const char* name, struct stat& status) {
    if (fstatat(directory, name, &status, 0) == 0) return 0;
    return fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int statPath(const std::string& path, struct stat& status) { return stat(path.c_str(), &status) == 0 ? 0 : errno; }

namespace {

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

}  // namespace

int statEntry(int directory, const char* name, EntryStatus& status) {
    struct stat raw {};
    int error = statEntry(directory, name, raw);
    if (error == 0) status = describe(raw);
    return error;
}

int statPath(const std::string& path, EntryStatus& status) {
    struct stat raw {};
    int error = statPath(path, raw);
    if (error == 0) status = describe(raw);
    return error;
}

int openRegularFile(const std::string& path, bool writable, int& descriptor) {
    descriptor = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return errno;
    struct stat status {};
    int error = fstat(descriptor, &status) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(status.st_mode)) error = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
    if (error == 0 && fcntl(descriptor, F_SETFL, 0) != 0) error = errno;
    if (error != 0) {
        close(descriptor);
        descriptor = -1;
    }
    return error;
}

int createNewFile(const std::string& path, int& descriptor) {
    descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    return descriptor < 0 ? errno : 0;
}

int readFully(int descriptor, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = pread(descriptor, bytes + got, count - got, static_cast<off_t>(position + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeFully(int descriptor, std::uint64_t position, const void* data, std::size_t count) {
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < count) {
        ssize_t n = pwrite(descriptor, bytes + done, count - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int fileSize(int descriptor, std::uint64_t& size) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return errno;
    size = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

int fileStamp(int descriptor, FileStamp& stamp) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return errno;
    auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.number = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modified = nanoseconds(status.st_mtim);
    stamp.changed = nanoseconds(status.st_ctim);
    return 0;
}

namespace {

// Some file systems cannot sync at all; what they hold is as safe as it gets there.
int syncResult(int result) {
    int error = result == 0 ? 0 : errno;
    return error == EINVAL || error == EROFS ? 0 : error;
}

}  // namespace

void startWriteBack(int descriptor, std::uint64_t position, std::uint64_t count) {
    sync_file_range(descriptor, static_cast<off_t>(position), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

// The data and what it takes to read it back (size, blocks), not the times:
// an overwrite in place then costs one write of the data, not a journal commit.
int syncFile(int descriptor) { return syncResult(fdatasync(descriptor)); }

int syncDirectory(const std::string& path) {
    Descriptor directory;
    int error = openDirectory(path, directory);
    // One this process may write but not read (mode 333) cannot be opened to
    // sync: its entries reach the disk with the file system's own write-back.
    if (error == EACCES) return 0;
    return error != 0 ? error : syncResult(fsync(directory.get()));
}

int closeDescriptor(int descriptor) {
    // After close fails the descriptor is gone all the same; only the error is worth keeping.
    return close(descriptor) == 0 || errno == EINTR ? 0 : errno;
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // The file system cannot refuse a taken name by itself: a hard link can,
    // and dropping the old name then completes the rename.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    // Directories (and file systems without hard links): the best left is to
    // look first, with a short window in which another program could step in.
    struct stat status {};
    if (lstat(to.c_str(), &status) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

int holdDirectory(const std::string& path, Descriptor& directory) {
    int descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    directory = Descriptor(descriptor);
    return 0;
}

int currentPathOf(int directory, std::string& path) {
    struct stat held {};
    if (fstat(directory, &held) != 0) return errno;
    // A removed directory keeps no link, not even its own ".".
    if (held.st_nlink == 0) return ENOENT;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", directory);
    char target[PATH_MAX];
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return errno;
    path.assign(target, static_cast<std::size_t>(length));
    // The text is only a hint (a name may even end in " (deleted)"): it
    // counts when it leads to the held directory itself.
    struct stat found {};
    if (stat(path.c_str(), &found) != 0 || found.st_dev != held.st_dev || found.st_ino != held.st_ino) return ENOENT;
    return 0;
}

int linkStatus(const std::string& path, struct stat& status) { return lstat(path.c_str(), &status) == 0 ? 0 : errno; }

int lockWholeFile(int descriptor, bool exclusive) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_OFD_SETLK, &lock) == 0) return 0;
    return errno == EAGAIN ? EACCES : errno;
}

int duplicateDescriptor(int descriptor, int& copy) {
    copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    return copy < 0 ? errno : 0;
}

int reserveFileSpace(int descriptor, std::uint64_t length) {
    if (length == 0) return 0;
    // fallocate itself, not posix_fallocate: where the file system cannot
    // reserve, the library would write the whole length instead.
    for (;;) {
        if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int truncateFile(int descriptor, std::uint64_t length) {
    return ftruncate(descriptor, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize) {
    struct statvfs status {};
    if (statvfs(path.c_str(), &status) != 0) return errno;
    freeBlocks = status.f_bavail;
    blockSize = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    return 0;
}

int mayWriteDirectory(const std::string& path) {
    // The effective ids decide, as they do for the create itself.
    return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace platform::posix
