// Loaded into a program with LD_PRELOAD: every call that changes a file below
// MORVEL_CALL_ROOT (creates, writes, truncations, syncs of files and of
// directories, renames, links, deletes) is passed on to the C library and,
// when it succeeds, appended to the log MORVEL_CALL_LOG, one line each:
//
//   create PATH INODE      a new file under PATH
//   write INODE POSITION HEX
//   truncate INODE LENGTH
//   sync INODE             fsync or fdatasync of a file
//   dirsync PATH           fsync of a directory
//   rename FROM TO         (renameat2 too)
//   link FROM TO
//   unlink PATH
//   mkdir PATH
//
// Paths are relative to the root; files are told by inode, since data goes
// to the file whatever its name has become.

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Descriptors 0 to 1023 are tracked; any higher number is opened and used as usual, but nothing it
// writes, truncates or syncs is logged, since opened and trackedOf both refuse it.
constexpr int TrackedDescriptors = 1024;

// What is known of one descriptor opened inside the root: whether it is a directory (its syncs are
// logged as dirsync by path), its inode (writes, truncates and file syncs are logged by it) and
// its path relative to the root.
struct Tracked {
    bool used = false;
    bool directory = false;
    ino_t inode = 0;
    std::string path;  // relative to the root
};

// Indexed by descriptor number; close resets an entry and a later open of the same number
// overwrites it.
Tracked tracked[TrackedDescriptors];

// Looks up the definition of `name` that follows this library in the search order, the one the
// program would have called, so each wrapper can pass its call on; the wrappers keep it in a
// static, so the lookup runs once.
template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Resolved once and kept with a trailing slash, so the prefix test in relative cannot take a
// sibling such as /a/bc for a file in /a/b. Empty when the variable is unset or cannot be
// resolved; relative then returns "" for every path, no descriptor is tracked and nothing is
// logged.
const std::string& root() {
    static const std::string path = [] {
        const char* given = getenv("MORVEL_CALL_ROOT");
        char resolved[PATH_MAX];
        return given != nullptr && realpath(given, resolved) != nullptr ? std::string(resolved) + "/" : std::string();
    }();
    return path;
}

// The log is written with the system call itself: no call of the program may
// be recorded twice, or pass through here.
void logLine(const std::string& line) {
    // Opened on the first line only, with O_APPEND so each line lands at the end; stays -1 when
    // MORVEL_CALL_LOG is unset, and every line is then dropped.
    static int log = [] {
        const char* path = getenv("MORVEL_CALL_LOG");
        return path == nullptr ? -1
                               : static_cast<int>(syscall(SYS_openat, AT_FDCWD, path,
                                                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }();
    if (log < 0) return;
    std::string text = line + "\n";
    // A write may take fewer bytes than asked, so it repeats from where it stopped; on an error or
    // a zero result the rest of the line is dropped.
    for (std::size_t done = 0; done < text.size();) {
        long n = syscall(SYS_write, log, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The path relative to the root ("." for the root itself), or "" when it lies outside. The directory
// part is resolved (links, "..", a relative start); the last name is kept as
// given, as the call meets it.
std::string relative(int directory, const char* path) {
    // Example, root /srv/data/, working directory /srv, path data/x/../y.txt: the full path
    // /srv/data/x/../y.txt has the parent /srv/data/x/.., which resolves to /srv/data when x
    // exists, giving /srv/data/y.txt and the result y.txt.
    if (path == nullptr || root().empty()) return {};
    std::string full(path);
    if (full.empty()) return {};
    if (full[0] != '/') {
        char base[PATH_MAX];
        if (directory == AT_FDCWD) {
            if (getcwd(base, sizeof base) == nullptr) return {};
        } else {
            // The /proc/self/fd link of a directory descriptor names the directory it refers to;
            // readlink does not terminate what it returns, so one byte is kept for the terminator.
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", directory);
            ssize_t length = readlink(link, base, sizeof base - 1);
            if (length < 0) return {};
            base[length] = '\0';
        }
        full = std::string(base) + "/" + full;
    }
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    std::size_t slash = full.rfind('/');
    // A slash at position 0 means the file sits directly in /, whose parent string would otherwise
    // be empty.
    std::string parent = slash == 0 ? "/" : full.substr(0, slash);
    char resolved[PATH_MAX];
    // The parent directory must exist; a path whose directory does not gives "" and is not logged.
    if (realpath(parent.c_str(), resolved) == nullptr) return {};
    full = std::string(resolved) + "/" + full.substr(slash + 1);
    // The root itself: /srv/data plus a slash equals the root, so the result is ".".
    if (full + "/" == root()) return ".";
    // Any path not starting with the root, slash included, lies outside it.
    if (full.compare(0, root().size(), root()) != 0) return {};
    return full.substr(root().size());
}

// Two lowercase digits per byte, high half first, so bytes 0x0A 0xFF give "0aff"; "-" stands for
// no bytes so the field is never empty.
std::string hex(const void* data, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char byte = static_cast<const unsigned char*>(data)[i];
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text.empty() ? "-" : text;
}

Tracked* trackedOf(int descriptor) {
    if (descriptor < 0 || descriptor >= TrackedDescriptors || !tracked[descriptor].used) return nullptr;
    return &tracked[descriptor];
}

// A descriptor just opened (or not) on `name`, made when `created`.
int opened(int descriptor, const std::string& name, bool created) {
    // Failed opens, paths outside the root and numbers past the table are returned untouched and
    // not tracked.
    if (descriptor < 0 || name.empty() || descriptor >= TrackedDescriptors) return descriptor;
    // fstat may set errno; it is put back so the program sees the errno its own open left.
    int saved = errno;
    struct stat status {};
    if (fstat(descriptor, &status) == 0) {
        // Overwrites whatever a former descriptor of the same number left.
        tracked[descriptor] = {true, S_ISDIR(status.st_mode), status.st_ino, name};
        if (created) logLine("create " + name + " " + std::to_string(status.st_ino));
    }
    errno = saved;
    return descriptor;
}

bool exists(int directory, const char* path) {
    struct stat status {};
    int saved = errno;
    // AT_SYMLINK_NOFOLLOW makes a dangling link count as existing, since the name is already
    // taken; errno is restored because a missing file is the expected case.
    bool found = fstatat(directory, path, &status, AT_SYMLINK_NOFOLLOW) == 0;
    errno = saved;
    return found;
}

// Existence is checked before the open because afterwards nothing tells whether O_CREAT made the
// file. The outcome is a create line for a new file, a truncate to 0 line for an existing one
// opened with O_CREAT and O_TRUNC, or silent tracking otherwise.
int openIn(int directory, const char* path, int flags, mode_t mode) {
    using OpenAt = int (*)(int, const char*, int, ...);
    static OpenAt real = next<OpenAt>("openat");
    std::string name = relative(directory, path);
    // The existence check runs only for O_CREAT on a path inside the root; otherwise existed stays
    // false.
    bool existed = !name.empty() && (flags & O_CREAT) != 0 && exists(directory, path);
    int descriptor = real(directory, path, flags, mode);
    if (descriptor >= 0 && !name.empty() && (flags & O_TRUNC) != 0 && existed) {
        opened(descriptor, name, false);
        if (Tracked* file = trackedOf(descriptor)) logLine("truncate " + std::to_string(file->inode) + " 0");
        return descriptor;
    }
    return opened(descriptor, name, (flags & O_CREAT) != 0 && !existed);
}

mode_t modeOf(int flags, va_list arguments) {
    // The mode is read from the variable arguments only when O_CREAT or O_TMPFILE is given, the
    // cases in which a caller passes one; it is read as int because of default argument promotion.
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// Only tracked descriptors and writes of at least one byte are logged.
void wrote(int descriptor, off_t position, const void* data, ssize_t count) {
    Tracked* file = trackedOf(descriptor);
    if (file == nullptr || count <= 0) return;
    logLine("write " + std::to_string(file->inode) + " " + std::to_string(position) + " " +
            hex(data, static_cast<std::size_t>(count)));
}

void synced(int descriptor) {
    Tracked* file = trackedOf(descriptor);
    if (file == nullptr) return;
    // Directories are logged by path, files by inode, as the log format lists them.
    logLine(file->directory ? "dirsync " + file->path : "sync " + std::to_string(file->inode));
}

void twoNames(const char* kind, int fromDirectory, const char* from, int toDirectory, const char* to) {
    std::string source = relative(fromDirectory, from);
    std::string target = relative(toDirectory, to);
    // Logged when either name lies inside the root; the outside one is left empty, so a move into
    // the root gives a line such as "rename  a.txt" with an empty source.
    if (!source.empty() || !target.empty()) logLine(std::string(kind) + " " + source + " " + target);
}

}  // namespace

extern "C" {

// open, open64, openat, openat64 and creat all go through openIn, so every open meets the same
// create and truncate rules; the plain forms start from the working directory.
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openIn(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openIn(AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openIn(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openIn(directory, path, flags, mode);
}

// creat is the open with write, create and truncate flags, so an existing file gets a truncate
// line and a new one a create line.
int creat(const char* path, mode_t mode) { return openIn(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

ssize_t write(int descriptor, const void* data, size_t count) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    ssize_t n = real(descriptor, data, count);
    // Where the bytes went, O_APPEND or not: just before the offset now.
    if (n > 0 && trackedOf(descriptor) != nullptr) wrote(descriptor, lseek(descriptor, 0, SEEK_CUR) - n, data, n);
    return n;
}

ssize_t pwrite(int descriptor, const void* data, size_t count, off_t position) {
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    ssize_t n = real(descriptor, data, count, position);
    // pwrite leaves the file offset alone, so the position logged is the one given, not the
    // offset.
    if (n > 0) wrote(descriptor, position, data, n);
    return n;
}

ssize_t pwrite64(int descriptor, const void* data, size_t count, off_t position) {
    // Forwards to the pwrite above, so the write is recorded once through it.
    return pwrite(descriptor, data, count, position);
}

int ftruncate(int descriptor, off_t length) {
    static auto real = next<int (*)(int, off_t)>("ftruncate");
    int result = real(descriptor, length);
    Tracked* file = trackedOf(descriptor);
    if (result == 0 && file != nullptr) logLine("truncate " + std::to_string(file->inode) + " " + std::to_string(length));
    return result;
}

int ftruncate64(int descriptor, off_t length) { return ftruncate(descriptor, length); }

int fsync(int descriptor) {
    static auto real = next<int (*)(int)>("fsync");
    int result = real(descriptor);
    if (result == 0) synced(descriptor);
    return result;
}

int fdatasync(int descriptor) {
    static auto real = next<int (*)(int)>("fdatasync");
    int result = real(descriptor);
    if (result == 0) synced(descriptor);
    return result;
}

int close(int descriptor) {
    static auto real = next<int (*)(int)>("close");
    // The entry is cleared before the real close, whatever that returns, so calls on the number
    // are not logged until an open tracks it again.
    if (Tracked* file = trackedOf(descriptor)) *file = Tracked{};
    return real(descriptor);
}

int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    int result = real(from, to);
    if (result == 0) twoNames("rename", AT_FDCWD, from, AT_FDCWD, to);
    return result;
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    int result = real(fromDirectory, from, toDirectory, to);
    if (result == 0) twoNames("rename", fromDirectory, from, toDirectory, to);
    return result;
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) {
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    int result = real(fromDirectory, from, toDirectory, to, flags);
    if (result == 0) twoNames("rename", fromDirectory, from, toDirectory, to);
    return result;
}

int link(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("link");
    int result = real(from, to);
    if (result == 0) twoNames("link", AT_FDCWD, from, AT_FDCWD, to);
    return result;
}

int unlink(const char* path) {
    static auto real = next<int (*)(const char*)>("unlink");
    // The name is worked out before the call, while the file is still there.
    std::string name = relative(AT_FDCWD, path);
    int result = real(path);
    if (result == 0 && !name.empty()) logLine("unlink " + name);
    return result;
}

int unlinkat(int directory, const char* path, int flags) {
    static auto real = next<int (*)(int, const char*, int)>("unlinkat");
    std::string name = relative(directory, path);
    int result = real(directory, path, flags);
    // With AT_REMOVEDIR the removal is of a directory and is logged as rmdir rather than unlink.
    if (result == 0 && !name.empty()) logLine(std::string((flags & AT_REMOVEDIR) != 0 ? "rmdir " : "unlink ") + name);
    return result;
}

int mkdir(const char* path, mode_t mode) {
    static auto real = next<int (*)(const char*, mode_t)>("mkdir");
    int result = real(path, mode);
    std::string name = relative(AT_FDCWD, path);
    // Only a directory actually made inside the root is logged.
    if (result == 0 && !name.empty()) logLine("mkdir " + name);
    return result;
}

}  // extern "C"
