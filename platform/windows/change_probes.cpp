#include <windows.h>

#include "platform/dos/host_calls.h"
#include "platform/windows/windows_calls.h"

// A rehearsal's questions on Windows, with what Windows can tell without a
// change: the attributes, an open with the access a change needs (closed at
// once), and the free room of the volume for this user.

namespace platform::host {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string lastName(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An open of the existing entry with `access`, closed at once.
DosError openWith(const std::string& path, DWORD access, DWORD share) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    HANDLE handle = CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows::lastError();
    CloseHandle(handle);
    return DosError::None;
}

}  // namespace

DosError probeOpenForWriting(const std::string& path, std::string& why) {
    // The sharing the DOS view opens with, so that a program holding the
    // file alone refuses this open as it would refuse the run's.
    DosError error = openWith(path, GENERIC_READ | GENERIC_WRITE, ShareAll);
    if (error != DosError::None) why = "this user may not write " + lastName(path) + ", or another program holds it";
    return error;
}

DosError probeRemoveEntry(const std::string& directory, const std::string& path, std::string& why) {
    if (DosError error = probeNewEntry(directory, why); error != DosError::None) return error;
    if (path.empty()) return DosError::None;
    DosError error = openWith(path, DELETE, ShareAll);
    if (error != DosError::None) why = "this user may not delete or rename " + lastName(path) + ", or another program holds it";
    return error;
}

DosError probeNewEntry(const std::string& directory, std::string& why) {
    DosError error = mayWriteDirectory(directory);
    if (error == DosError::PermissionDenied) why = "the volume is write-protected";
    return error;
}

DosError roomOf(const std::string& directory, HostRoom& room) {
    std::uint64_t freeBlocks = 0;
    std::uint64_t blockSize = 0;
    if (DosError error = diskFree(directory, freeBlocks, blockSize); error != DosError::None) return error;
    std::wstring wide;
    if (!windows::widePath(directory, wide)) return DosError::BadFileName;
    wchar_t volume[MAX_PATH + 1] = {};
    DWORD serial = 0;
    if (GetVolumePathNameW(wide.c_str(), volume, MAX_PATH))
        GetVolumeInformationW(volume, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
    room.device = serial;
    room.blockSize = blockSize;
    room.freeBlocks = freeBlocks;
    room.countsEntries = false;
    return DosError::None;
}

DosError fileUseOf(const std::string& path, HostFileUse& use) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows::lastError();
    BY_HANDLE_FILE_INFORMATION information{};
    BOOL got = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!got) return windows::lastError();
    std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    use.device = information.dwVolumeSerialNumber;
    // Windows gives no allocated size here: the size in whole 4 KiB clusters.
    use.allocated = (size + 4095) / 4096 * 4096;
    use.links = information.nNumberOfLinks;
    return DosError::None;
}

std::vector<std::string> unaskedQuestions() {
    return {"whether the directory's access list lets this user make new files (Windows answers only at the create)",
            "how many clusters a file really holds (each file is counted in whole 4 KiB clusters)"};
}

}  // namespace platform::host
