#include "platform/dos/host_calls.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform/windows/windows_calls.h"

// The DOS view's host calls on Windows for open files: opening, reading,
// writing, making durable, locking and sizing them, handing their attributes
// on, and removing one when the program is interrupted. Native handles are
// HANDLEs.

namespace platform::host {
namespace {

using windows::handleOf;
using windows::lastError;
using windows::nativeOf;
using windows::opened;
using windows::ShareAll;

OVERLAPPED at(std::uint64_t position) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(position);
    overlapped.OffsetHigh = static_cast<DWORD>(position >> 32);
    return overlapped;
}

// The most one ReadFile or WriteFile is asked for.
constexpr std::size_t LargestStep = 1u << 30;

// The file an interrupt removes, and whether it is set; read by the console's
// own thread for Ctrl+C, Ctrl+Break and a closed window.
wchar_t interruptedRemoval[4096];
volatile LONG removalSet = 0;

BOOL WINAPI removeThenEnd(DWORD) {
    if (removalSet) DeleteFileW(interruptedRemoval);
    return FALSE;  // the next handler, at last Windows' own, ends the program
}

}  // namespace

void removeWhenInterrupted(const std::string& path) {
    removalSet = 0;
    std::wstring wide;
    if (path.empty() || !windows::widePath(path, wide) || wide.size() >= std::size(interruptedRemoval)) return;
    std::copy(wide.begin(), wide.end(), interruptedRemoval);
    interruptedRemoval[wide.size()] = L'\0';
    static const bool caught = SetConsoleCtrlHandler(removeThenEnd, TRUE) != 0;
    static_cast<void>(caught);
    removalSet = 1;
}

DosError closeHandle(NativeHandle handle) {
    // After CloseHandle fails the handle is gone all the same; only the error is worth keeping.
    return CloseHandle(handleOf(handle)) ? DosError::None : lastError();
}

DosError openRegularFile(const std::string& path, bool writable, OwnedHandle& file) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    OwnedHandle handle;
    // A directory refuses an open without backup semantics: the access error.
    DosError error = opened(CreateFileW(wide.c_str(), GENERIC_READ | (writable ? GENERIC_WRITE : 0), ShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                            handle);
    if (error != DosError::None) return error;
    // A device (CON, COM1, a pipe) is no file to read or convert.
    if (GetFileType(handleOf(handle.get())) != FILE_TYPE_DISK) return DosError::AccessDenied;
    file = std::move(handle);
    return DosError::None;
}

DosError createNewFile(const std::string& path, OwnedHandle& file) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    // CREATE_NEW fails on any entry under the name, a link included.
    return opened(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

DosError readFully(NativeHandle file, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        OVERLAPPED overlapped = at(position + got);
        DWORD read = 0;
        DWORD step = static_cast<DWORD>(std::min(count - got, LargestStep));
        if (!ReadFile(handleOf(file), bytes + got, step, &read, &overlapped)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return lastError();
        }
        if (read == 0) break;
        got += read;
    }
    return DosError::None;
}

DosError writeFully(NativeHandle file, std::uint64_t position, const void* data, std::size_t count) {
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < count) {
        OVERLAPPED overlapped = at(position + done);
        DWORD written = 0;
        DWORD step = static_cast<DWORD>(std::min(count - done, LargestStep));
        if (!WriteFile(handleOf(file), bytes + done, step, &written, &overlapped)) return lastError();
        if (written == 0) return DosError::DiskFull;
        done += written;
    }
    return DosError::None;
}

DosError fileSize(NativeHandle file, std::uint64_t& size) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handleOf(file), &length)) return lastError();
    size = static_cast<std::uint64_t>(length.QuadPart);
    return DosError::None;
}

DosError fileStampOf(NativeHandle file, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handleOf(file), &information)) return lastError();
    auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    stamp.device = information.dwVolumeSerialNumber;
    stamp.number = wide(information.nFileIndexHigh, information.nFileIndexLow);
    stamp.size = wide(information.nFileSizeHigh, information.nFileSizeLow);
    // 100-nanosecond ticks since 1601, as nanoseconds since 1970.
    constexpr std::int64_t TicksTo1970 = 116444736000000000;
    stamp.modified = (static_cast<std::int64_t>(wide(information.ftLastWriteTime.dwHighDateTime,
                                                     information.ftLastWriteTime.dwLowDateTime)) -
                      TicksTo1970) *
                     100;
    return DosError::None;
}

// Windows keeps the DOS attributes (read-only, hidden, system, archive) for
// a file; its owner and access list stay those the folder gives a new file.
DosError passOnProperties(NativeHandle from, NativeHandle to, PropertiesLeft& left) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handleOf(from), FileBasicInfo, &basic, sizeof basic)) return lastError();
    FILE_BASIC_INFO attributes{};  // times of zero are left as they are
    attributes.FileAttributes = basic.FileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                        FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    // No attribute at all would read as "leave them as they are".
    if (attributes.FileAttributes == 0) attributes.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(handleOf(to), FileBasicInfo, &attributes, sizeof attributes))
        left.permissions = true;
    return DosError::None;
}

// Windows' cache writes behind by itself and offers no call to start a range early.
void startWriteBack(NativeHandle, std::uint64_t, std::uint64_t) {}

DosError syncFile(NativeHandle file) {
    if (FlushFileBuffers(handleOf(file))) return DosError::None;
    // A device that keeps no cache has nothing to flush.
    return GetLastError() == ERROR_INVALID_FUNCTION ? DosError::None : lastError();
}

// NTFS and FAT write a directory's entries with the file's own metadata,
// which FlushFileBuffers of the file covers; there is nothing to sync apart.
DosError syncDirectory(const std::string&) { return DosError::None; }

namespace {

// Windows' locks bar reads and writes of the range they cover, even through
// the locker's own other handles. The lock therefore covers one byte far
// beyond any data: it conflicts with every other such lock, as a lock of
// the whole file would, and bars no read or write of the file.
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD LockOffsetLow = 0xFFFFFFFE;

}  // namespace

DosError lockWholeFile(NativeHandle file, bool exclusive) {
    OVERLAPPED overlapped{};
    overlapped.Offset = LockOffsetLow;
    overlapped.OffsetHigh = LockOffsetHigh;
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(handleOf(file), flags, 0, 1, 0, &overlapped)) return DosError::None;
    return lastError();
}

LockHolder lockHolderOf(NativeHandle file) {
    OVERLAPPED overlapped{};
    overlapped.Offset = LockOffsetLow;
    overlapped.OffsetHigh = LockOffsetHigh;
    // Windows does not say who holds a lock: a shared one that can be taken
    // (and is let go at once) shows that only readers hold it.
    if (LockFileEx(handleOf(file), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped)) {
        UnlockFileEx(handleOf(file), 0, 1, 0, &overlapped);
        return LockHolder::Readers;
    }
    DWORD error = GetLastError();
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return LockHolder::NoLocking;
    return LockHolder::Writer;
}

DosError duplicateHandle(NativeHandle file, OwnedHandle& copy) {
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, handleOf(file), process, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return lastError();
    copy = OwnedHandle(nativeOf(duplicate));
    return DosError::None;
}

DosError reserveFileSpace(NativeHandle file, std::uint64_t length) {
    std::uint64_t size = 0;
    DosError error = fileSize(file, size);
    if (error != DosError::None) return error;
    // An allocation below the end of the file would cut it short.
    if (length <= size) return DosError::None;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(handleOf(file), FileAllocationInfo, &allocation, sizeof allocation)
               ? DosError::None
               : lastError();
}

DosError truncateFile(NativeHandle file, std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end) ? DosError::None
                                                                                           : lastError();
}

}  // namespace platform::host
