#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/host_calls.h"
#include "platform/posix/posix_calls.h"

// A rehearsal's questions on Linux. Each asks the kernel what it would do,
// changing nothing: an open for writing closed at once, access() for the
// effective user, the immutable and append-only flags, the sticky rule.

namespace platform::host {
namespace {

std::string lastName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's FS_IOC_GETFLAGS flags; 0 where it cannot be opened to ask, or
// the file system keeps none.
int flagsOf(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return 0;
    int flags = 0;
    if (ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    close(descriptor);
    return flags;
}

// The reason an EPERM or EACCES has, as the flags and modes tell it.
std::string flagReason(const std::string& path, const char* what) {
    int flags = flagsOf(path);
    if (flags & FS_IMMUTABLE_FL) return std::string(what) + lastName(path) + " is immutable (chattr +i)";
    if (flags & FS_APPEND_FL) return std::string(what) + lastName(path) + " is append-only (chattr +a)";
    return {};
}

DosError refusal(int error, std::string& why, std::string reason) {
    if (error == EROFS) reason = "the file system is mounted read-only";
    why = std::move(reason);
    return posix::dosErrorFromErrno(error);
}

// The directory's own refusal of new or removed entries: write and search
// for the effective user (which also answers EROFS and the immutable flag).
int directoryRefusal(const std::string& directory, bool removing, std::string& why) {
    if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        int error = errno;
        std::string flagged = flagReason(directory, "the directory ");
        why = !flagged.empty() ? flagged : "this user may not change the directory " + lastName(directory);
        return error;
    }
    if (removing && (flagsOf(directory) & FS_APPEND_FL)) {
        why = "the directory " + lastName(directory) + " is append-only (chattr +a): nothing may leave it";
        return EPERM;
    }
    return 0;
}

}  // namespace

DosError probeOpenForWriting(const std::string& path, std::string& why) {
    // The very open a run makes, closed at once: no byte, size or time changes.
    int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor >= 0) {
        close(descriptor);
        return DosError::None;
    }
    int error = errno;
    std::string reason = flagReason(path, "");
    if (reason.empty()) reason = "this user may not write " + lastName(path);
    return refusal(error, why, reason);
}

DosError probeRemoveEntry(const std::string& directory, const std::string& path, std::string& why) {
    std::string reason;
    if (int error = directoryRefusal(directory, true, reason); error != 0) return refusal(error, why, reason);
    if (path.empty()) return DosError::None;
    struct stat file {};
    struct stat folder {};
    if (lstat(path.c_str(), &file) != 0) return refusal(errno, why, lastName(path) + " cannot be looked at");
    if (stat(directory.c_str(), &folder) != 0) return refusal(errno, why, "the directory cannot be looked at");
    // The sticky rule (/tmp's): only the owner of the file or of the
    // directory may take it away; root passes it.
    uid_t user = geteuid();
    if ((folder.st_mode & S_ISVTX) && user != 0 && user != file.st_uid && user != folder.st_uid)
        return refusal(EPERM, why,
                       "the directory " + lastName(directory) + " is sticky (chmod +t) and " + lastName(path) +
                           " belongs to another user");
    if (S_ISREG(file.st_mode)) {
        std::string flagged = flagReason(path, "");
        if (!flagged.empty()) return refusal(EPERM, why, flagged);
    }
    return DosError::None;
}

DosError probeNewEntry(const std::string& directory, std::string& why) {
    std::string reason;
    if (int error = directoryRefusal(directory, false, reason); error != 0) return refusal(error, why, reason);
    return DosError::None;
}

DosError roomOf(const std::string& directory, HostRoom& room) {
    struct statvfs disk {};
    struct stat folder {};
    if (statvfs(directory.c_str(), &disk) != 0 || stat(directory.c_str(), &folder) != 0)
        return posix::lastError();
    // Root may fill the blocks kept back for it; others only the rest.
    bool root = geteuid() == 0;
    room.device = folder.st_dev;
    room.blockSize = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    room.freeBlocks = root ? disk.f_bfree : disk.f_bavail;
    room.countsEntries = disk.f_files != 0;
    room.freeEntries = root ? disk.f_ffree : disk.f_favail;
    return DosError::None;
}

DosError fileUseOf(const std::string& path, HostFileUse& use) {
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) return posix::lastError();
    use.device = file.st_dev;
    use.allocated = static_cast<std::uint64_t>(file.st_blocks) * 512;
    use.links = file.st_nlink;
    return DosError::None;
}

std::vector<std::string> unaskedQuestions() { return {}; }

}  // namespace platform::host
