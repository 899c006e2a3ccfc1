#include "platform/dos/host_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/posix_calls.h"

// The DOS view's host calls on Linux for open files: opening, reading,
// writing, making durable, locking and sizing them, handing their owner and
// permissions on, and removing one when the program is interrupted. Native
// handles are descriptors.

namespace platform::host {
namespace {

using posix::descriptorOf;
using posix::dosErrorFromErrno;
using posix::lastError;
using posix::opened;

// Some file systems cannot sync at all; what they hold is as safe as it gets there.
DosError synced(int result) {
    if (result == 0 || errno == EINVAL || errno == EROFS) return DosError::None;
    return lastError();
}

// The file an interrupt removes, kept where a signal handler may read it.
char interruptedRemoval[4096];
volatile sig_atomic_t removalSet = 0;

void removeThenEnd(int signal) {
    if (removalSet) unlink(interruptedRemoval);
    // The signal's own ending, as though nothing had caught it.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

}  // namespace

void removeWhenInterrupted(const std::string& path) {
    removalSet = 0;
    if (path.empty() || path.size() >= sizeof interruptedRemoval) return;
    std::memcpy(interruptedRemoval, path.c_str(), path.size() + 1);
    static const bool caught = [] {
        for (int signal : {SIGINT, SIGTERM}) {
            struct sigaction before {};
            // A signal the caller set to be ignored stays ignored.
            if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
            struct sigaction removing {};
            removing.sa_handler = removeThenEnd;
            sigemptyset(&removing.sa_mask);
            sigaction(signal, &removing, nullptr);
        }
        return true;
    }();
    static_cast<void>(caught);
    removalSet = 1;
}

DosError closeHandle(NativeHandle handle) {
    // After close fails the descriptor is gone all the same; only the error is worth keeping.
    return close(descriptorOf(handle)) == 0 || errno == EINTR ? DosError::None : lastError();
}

DosError openRegularFile(const std::string& path, bool writable, OwnedHandle& file) {
    // Non-blocking for the open only: a fifo never holds it up.
    OwnedHandle handle;
    DosError error = opened(open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK), handle);
    if (error != DosError::None) return error;
    int descriptor = descriptorOf(handle.get());
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return lastError();
    // A directory, a fifo or a device is no file to read or convert.
    if (!S_ISREG(status.st_mode)) return dosErrorFromErrno(S_ISDIR(status.st_mode) ? EISDIR : EACCES);
    if (fcntl(descriptor, F_SETFL, 0) != 0) return lastError();
    file = std::move(handle);
    return DosError::None;
}

DosError createNewFile(const std::string& path, OwnedHandle& file) {
    // O_EXCL with O_NOFOLLOW: never an existing entry, a link planted under the name included.
    return opened(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666), file);
}

DosError readFully(NativeHandle file, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = pread(descriptorOf(file), bytes + got, count - got, static_cast<off_t>(position + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return DosError::None;
}

DosError writeFully(NativeHandle file, std::uint64_t position, const void* data, std::size_t count) {
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < count) {
        ssize_t n = pwrite(descriptorOf(file), bytes + done, count - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        if (n == 0) return dosErrorFromErrno(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return DosError::None;
}

DosError fileSize(NativeHandle file, std::uint64_t& size) {
    struct stat status {};
    if (fstat(descriptorOf(file), &status) != 0) return lastError();
    size = static_cast<std::uint64_t>(status.st_size);
    return DosError::None;
}

DosError fileStampOf(NativeHandle file, FileStamp& stamp) {
    struct stat status {};
    if (fstat(descriptorOf(file), &status) != 0) return lastError();
    auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.number = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modified = nanoseconds(status.st_mtim);
    return DosError::None;
}

DosError passOnProperties(NativeHandle from, NativeHandle to, PropertiesLeft& left) {
    const int source = descriptorOf(from);
    const int heir = descriptorOf(to);
    struct stat status {};
    if (fstat(source, &status) != 0) return lastError();
    // Owner and group first: a change of owner clears the set-user-ID bit
    // that the mode then gives back.
    if (fchown(heir, status.st_uid, status.st_gid) != 0) {
        // Only root may give a file away; a member of the old file's group
        // may still give it that group.
        left.owner = true;
        const bool groupGiven = fchown(heir, static_cast<uid_t>(-1), status.st_gid) == 0;
        static_cast<void>(groupGiven);
    }
    if (fchmod(heir, status.st_mode & 07777) != 0) left.permissions = true;
    // Extended attributes, the access control lists among them
    // (system.posix_acl_access), each as the old file holds it.
    ssize_t size = flistxattr(source, nullptr, 0);
    if (size < 0) {
        // A file system without them has none to give.
        if (errno != ENOTSUP && errno != ENOSYS) left.extended = true;
        return DosError::None;
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    size = size == 0 ? 0 : flistxattr(source, names.data(), names.size());
    if (size < 0) {
        left.extended = true;
        return DosError::None;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        ssize_t length = fgetxattr(source, name, nullptr, 0);
        if (length >= 0) {
            value.resize(static_cast<std::size_t>(length));
            length = fgetxattr(source, name, value.data(), value.size());
        }
        if (length < 0 || fsetxattr(heir, name, value.data(), static_cast<std::size_t>(length), 0) != 0)
            left.extended = true;
    }
    return DosError::None;
}

void startWriteBack(NativeHandle file, std::uint64_t position, std::uint64_t count) {
    sync_file_range(descriptorOf(file), static_cast<off_t>(position), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

// The data and what it takes to read it back (size, blocks), not the times:
// an overwrite in place then costs one write of the data, not a journal commit.
DosError syncFile(NativeHandle file) { return synced(fdatasync(descriptorOf(file))); }

DosError syncDirectory(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // One this process may write but not read (mode 333) cannot be opened to
    // sync: its entries reach the disk with the file system's own write-back.
    if (descriptor < 0) return errno == EACCES ? DosError::None : lastError();
    OwnedHandle directory(descriptor);
    return synced(fsync(descriptor));
}

DosError lockWholeFile(NativeHandle file, bool exclusive) {
    // An open file description lock: it goes with the last descriptor of that open.
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptorOf(file), F_OFD_SETLK, &lock) == 0) return DosError::None;
    return errno == EAGAIN ? dosErrorFromErrno(EACCES) : lastError();
}

LockHolder lockHolderOf(NativeHandle file) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptorOf(file), F_OFD_GETLK, &lock) != 0)
        return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS ? LockHolder::NoLocking
                                                                                             : LockHolder::Nobody;
    if (lock.l_type == F_WRLCK) return LockHolder::Writer;
    if (lock.l_type == F_RDLCK) return LockHolder::Readers;
    return LockHolder::Nobody;
}

DosError duplicateHandle(NativeHandle file, OwnedHandle& copy) {
    return opened(fcntl(descriptorOf(file), F_DUPFD_CLOEXEC, 0), copy);
}

DosError reserveFileSpace(NativeHandle file, std::uint64_t length) {
    if (length == 0) return DosError::None;
    // fallocate itself, not posix_fallocate: where the file system cannot
    // reserve, the library would write the whole length instead.
    for (;;) {
        if (fallocate(descriptorOf(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0)
            return DosError::None;
        if (errno != EINTR) return lastError();
    }
}

DosError truncateFile(NativeHandle file, std::uint64_t length) {
    return ftruncate(descriptorOf(file), static_cast<off_t>(length)) == 0 ? DosError::None : lastError();
}

}  // namespace platform::host
