/*
 * Each host call here forwards to a posix function and turns its integer result, an errno value
 * with zero for success, into a DosError through dosErrorFromErrno. A NativeHandle is used as a
 * plain int descriptor in both directions. Calls that open something get the new descriptor from
 * posix and pass it to an OwnedHandle only on success, through the two owned overloads. The other
 * calls work on a handle that the caller keeps owning.
 */
#include "platform/dos/host_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_calls.h"

// The DOS view's host calls on Linux: the calls of posix_calls, their errno
// read as DOS errors, descriptors as native handles.

namespace platform::host {
namespace {

DosError dosError(int error) { return posix::dosErrorFromErrno(error); }

// Only a narrowing cast, so a handle must hold a descriptor value that fits in an int.
int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

// A descriptor that a call opened, handed over to `owner` when it succeeded.
DosError owned(int error, int descriptor, OwnedHandle& owner) {
    // On failure `owner` is left as it was, and the descriptor value, such as the -1 the callers
    // start with, is dropped unread.
    if (error == 0) owner = OwnedHandle(descriptor);
    return dosError(error);
}

// Hands the value from release to the overload above; `error` alone decides whether `owner` takes
// it.
DosError owned(int error, posix::Descriptor& descriptor, OwnedHandle& owner) {
    return owned(error, descriptor.release(), owner);
}

}  // namespace

// Closes the raw descriptor without touching any OwnedHandle that may wrap it.
DosError closeHandle(NativeHandle handle) { return dosError(posix::closeDescriptor(descriptorOf(handle))); }

DosError openDirectory(const std::string& path, OwnedHandle& directory) {
    posix::Descriptor opened;
    int error = posix::openDirectory(path, opened);
    return owned(error, opened, directory);
}

DosError stampOf(NativeHandle directory, DirectoryStamp& stamp) {
    return dosError(posix::stampOf(descriptorOf(directory), stamp));
}

// One SeenEntry is refilled for every entry. The loop ends when next returns false, and error then
// tells a finished listing from a failed one.
DosError listDirectory(NativeHandle directory, const EntrySeen& see) {
    posix::DirectoryReader reader(descriptorOf(directory));
    SeenEntry entry;
    while (reader.next(entry.name, entry.kind)) see(entry);
    return dosError(reader.error());
}

DosError statEntry(NativeHandle directory, const char* name, EntryStatus& status) {
    return dosError(posix::statEntry(descriptorOf(directory), name, status));
}

DosError statEntryPath(const std::string& path, EntryStatus& status) {
    // AT_FDCWD makes a relative `path` resolve against the working directory.
    return dosError(posix::statEntry(AT_FDCWD, path.c_str(), status));
}

DosError statPath(const std::string& path, EntryStatus& status) { return dosError(posix::statPath(path, status)); }

NameKind nameKindOf(const std::string& path) {
    struct stat status {};
    // Any failure to read the name's status, a missing name included, counts as no name at all.
    if (posix::linkStatus(path, status) != 0) return NameKind::None;
    if (S_ISREG(status.st_mode)) return NameKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return NameKind::Directory;
    if (S_ISLNK(status.st_mode)) return NameKind::SymbolicLink;
    if (S_ISFIFO(status.st_mode)) return NameKind::Fifo;
    if (S_ISSOCK(status.st_mode)) return NameKind::Socket;
    // Whatever is left after the five checks, character and block devices among them, is reported
    // as a device.
    return NameKind::Device;
}

// Host paths need no conversion here, so both directions return a copy of the text.
std::string hostPathAsGiven(std::string_view path) { return std::string(path); }

std::string hostPathAsShown(std::string_view path) { return std::string(path); }

DosError canonicalPath(const std::string& path, std::string& resolved) {
    char buffer[PATH_MAX];
    // The buffer is PATH_MAX bytes as realpath needs. On failure errno is read at once, and
    // `resolved` stays unchanged.
    if (realpath(path.c_str(), buffer) == nullptr) return dosError(errno);
    resolved = buffer;
    return DosError::None;
}

// localtime_r fills the caller's tm, not shared storage. False means the time could not be broken
// down.
bool brokenDownLocal(std::time_t when, std::tm& local) { return localtime_r(&when, &local) != nullptr; }

DosError openRegularFile(const std::string& path, bool writable, OwnedHandle& file) {
    // Stays -1 until posix reports a descriptor; owned ignores it unless `error` is zero.
    int descriptor = -1;
    int error = posix::openRegularFile(path, writable, descriptor);
    return owned(error, descriptor, file);
}

DosError createNewFile(const std::string& path, OwnedHandle& file) {
    int descriptor = -1;
    int error = posix::createNewFile(path, descriptor);
    return owned(error, descriptor, file);
}

DosError readFully(NativeHandle file, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got) {
    return dosError(posix::readFully(descriptorOf(file), position, buffer, count, got));
}

DosError writeFully(NativeHandle file, std::uint64_t position, const void* data, std::size_t count) {
    return dosError(posix::writeFully(descriptorOf(file), position, data, count));
}

DosError fileSize(NativeHandle file, std::uint64_t& size) { return dosError(posix::fileSize(descriptorOf(file), size)); }
DosError fileStampOf(NativeHandle file, FileStamp& stamp) {
    return dosError(posix::fileStamp(descriptorOf(file), stamp));
}

// Returns nothing, so the caller learns of no failure from this call.
void startWriteBack(NativeHandle file, std::uint64_t position, std::uint64_t count) {
    posix::startWriteBack(descriptorOf(file), position, count);
}

DosError syncFile(NativeHandle file) { return dosError(posix::syncFile(descriptorOf(file))); }

DosError syncDirectory(const std::string& path) { return dosError(posix::syncDirectory(path)); }

DosError renameNoReplace(const std::string& from, const std::string& to) {
    return dosError(posix::renameNoReplace(from, to));
}

DosError removeFile(const std::string& path) { return dosError(posix::removeFile(path)); }

DosError holdDirectory(const std::string& path, OwnedHandle& directory) {
    posix::Descriptor held;
    int error = posix::holdDirectory(path, held);
    return owned(error, held, directory);
}

DosError currentPathOf(NativeHandle directory, std::string& path) {
    return dosError(posix::currentPathOf(descriptorOf(directory), path));
}

DosError lockWholeFile(NativeHandle file, bool exclusive) {
    return dosError(posix::lockWholeFile(descriptorOf(file), exclusive));
}

DosError duplicateHandle(NativeHandle file, OwnedHandle& copy) {
    int descriptor = -1;
    int error = posix::duplicateDescriptor(descriptorOf(file), descriptor);
    return owned(error, descriptor, copy);
}

DosError reserveFileSpace(NativeHandle file, std::uint64_t length) {
    return dosError(posix::reserveFileSpace(descriptorOf(file), length));
}

DosError truncateFile(NativeHandle file, std::uint64_t length) {
    return dosError(posix::truncateFile(descriptorOf(file), length));
}

DosError diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize) {
    return dosError(posix::diskFree(path, freeBlocks, blockSize));
}

DosError mayWriteDirectory(const std::string& path) { return dosError(posix::mayWriteDirectory(path)); }

}  // namespace platform::host
