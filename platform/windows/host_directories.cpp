#include "platform/dos/host_calls.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/windows_calls.h"

// The DOS view's host calls on Windows for directories, their entries and
// paths, with the wide-character API: paths are UTF-8 with '/' between
// names, which the wide calls take as they are.

namespace platform::host {
namespace {

using windows::handleOf;
using windows::lastError;
using windows::opened;
using windows::ShareAll;

// A file or directory opened only to be looked at: attribute access takes no
// share, so even a file another program holds alone opens.
DosError openToLookAt(const std::string& path, OwnedHandle& handle) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    return opened(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                  handle);
}

// Takes `handle` as `directory` when it leads to a directory. A file where
// a directory is wanted is "Path not found", as a path through a file is on Linux.
DosError takeDirectory(OwnedHandle& handle, OwnedHandle& directory) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handleOf(handle.get()), &information)) return lastError();
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return DosError::PathNotFound;
    directory = std::move(handle);
    return DosError::None;
}

dos::EntryKind kindOf(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? dos::EntryKind::Directory : dos::EntryKind::File;
}

EntryStatus describe(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    EntryStatus status;
    status.kind = kindOf(data.dwFileAttributes);
    status.writable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    status.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    status.modified = windows::unixTimeOf(data.ftLastWriteTime);
    status.attribute = static_cast<std::uint8_t>(data.dwFileAttributes & windows::DosAttributeBits);
    return status;
}

// What Windows says of the entry itself; a symbolic link is described as
// the link, which carries the attribute bits Windows shows for it.
DosError statWide(const std::wstring& path, EntryStatus& status) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return lastError();
    status = describe(data);
    return DosError::None;
}

}  // namespace

DosError openDirectory(const std::string& path, OwnedHandle& directory) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    OwnedHandle handle;
    DosError error = opened(CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                            handle);
    if (error != DosError::None) return error;
    return takeDirectory(handle, directory);
}

namespace {

// FAT and exFAT leave a directory's times alone when its entries change.
// Asked once for each volume (by its serial number): a directory is stamped
// at every look.
bool updatesDirectoryTimes(HANDLE directory, DWORD volume) {
    struct Known {
        DWORD volume;
        bool updates;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.volume == volume) return k.updates;
    wchar_t fileSystem[MAX_PATH + 1]{};
    if (!GetVolumeInformationByHandleW(directory, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1))
        return true;
    std::wstring_view name = fileSystem;
    bool updates = name.substr(0, 3) != L"FAT" && name != L"exFAT";
    known.push_back({volume, updates});
    return updates;
}

}  // namespace

DosError stampOf(NativeHandle directory, DirectoryStamp& stamp) {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    stamp.takenAt = windows::hostTimeOf(now);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handleOf(directory), &information)) return lastError();
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handleOf(directory), FileBasicInfo, &basic, sizeof basic)) return lastError();
    stamp.device = information.dwVolumeSerialNumber;
    stamp.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    stamp.modified = windows::hostTimeOf(information.ftLastWriteTime);
    stamp.changed = windows::hostTimeOf(basic.ChangeTime.QuadPart);
    stamp.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    // Times that never change show nothing: stamped as taken now, the
    // directory is read again at each look, as an unsettled one is.
    if (!updatesDirectoryTimes(handleOf(directory), information.dwVolumeSerialNumber))
        stamp.modified = stamp.changed = stamp.takenAt;
    return DosError::None;
}

DosError listDirectory(NativeHandle directory, const EntrySeen& see) {
    // One call gives a buffer of entries with their attributes and the
    // volume's short names: no look at each entry is needed.
    std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
    const auto bytes = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    std::string name;
    std::string shortName;
    for (;;) {
        if (!GetFileInformationByHandleEx(handleOf(directory), kind, buffer.data(), bytes)) {
            DWORD error = GetLastError();
            return error == ERROR_NO_MORE_FILES ? DosError::None : windows::dosErrorFromWindows(error);
        }
        kind = FileIdBothDirectoryInfo;
        const auto* base = reinterpret_cast<const char*>(buffer.data());
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(base + offset);
            std::wstring_view wide(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            // A name that is not UTF-16 has no UTF-8 form to open it by again.
            if (wide != L"." && wide != L".." && windows::toUtf8(wide, name)) {
                std::wstring_view wideShort(entry->ShortName, entry->ShortNameLength / sizeof(wchar_t));
                if (!windows::toUtf8(wideShort, shortName)) shortName.clear();
                SeenEntry seen;
                seen.name = name;
                // A link's kind is its target's, which only a closer look can tell.
                seen.kind = (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? dos::EntryKind::Unknown
                                                                                        : kindOf(entry->FileAttributes);
                seen.attribute = static_cast<std::uint8_t>(entry->FileAttributes & windows::DosAttributeBits);
                seen.shortName = shortName;
                see(seen);
            }
            if (entry->NextEntryOffset == 0) break;
            offset += entry->NextEntryOffset;
        }
    }
}

DosError statEntry(NativeHandle directory, const char* name, EntryStatus& status) {
    // Windows finds no name relative to an open directory through its Win32
    // calls, and the native relative open was measured slower under Wine:
    // the directory's own path now, which its handle keeps whatever it is
    // renamed to.
    std::wstring path;
    DosError error = windows::finalWidePathOf(handleOf(directory), path);
    if (error != DosError::None) return error;
    std::wstring wideName;
    if (!windows::toWide(name, wideName)) return DosError::BadFileName;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return statWide(path + wideName, status);
}

DosError statEntryPath(const std::string& path, EntryStatus& status) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    return statWide(wide, status);
}

DosError statPath(const std::string& path, EntryStatus& status) {
    // Through any link: what the handle opened on the path describes.
    OwnedHandle handle;
    DosError error = openToLookAt(path, handle);
    if (error != DosError::None) return error;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handleOf(handle.get()), &information)) return lastError();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    data.dwFileAttributes = information.dwFileAttributes;
    data.ftLastWriteTime = information.ftLastWriteTime;
    data.nFileSizeHigh = information.nFileSizeHigh;
    data.nFileSizeLow = information.nFileSizeLow;
    status = describe(data);
    return DosError::None;
}

HostFileType fileTypeOf(const std::string& path) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return HostFileType::None;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return HostFileType::None;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return HostFileType::SymbolicLink;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostFileType::Directory;
    return HostFileType::RegularFile;
}

std::string hostPathAsGiven(std::string_view path) {
    std::string given(path);
    std::replace(given.begin(), given.end(), '\\', '/');
    return given;
}

std::string hostPathAsShown(std::string_view path) {
    // Windows' own commands (cmd's among them) read '/' as a switch.
    std::string shown(path);
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

DosError canonicalPath(const std::string& path, std::string& resolved) {
    OwnedHandle handle;
    DosError error = openToLookAt(path, handle);
    if (error != DosError::None) return error;
    return windows::finalPathOf(handleOf(handle.get()), resolved);
}

bool brokenDownLocal(std::time_t when, std::tm& local) { return localtime_s(&local, &when) == 0; }

DosError renameNoReplace(const std::string& from, const std::string& to) {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!windows::widePath(from, wideFrom) || !windows::widePath(to, wideTo)) return DosError::BadFileName;
    // Without MOVEFILE_REPLACE_EXISTING a taken name refuses the move itself:
    // no window in which another program could step in.
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), 0) ? DosError::None : lastError();
}

DosError removeFile(const std::string& path) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    return DeleteFileW(wide.c_str()) ? DosError::None : lastError();
}

DosError holdDirectory(const std::string& path, OwnedHandle& directory) {
    OwnedHandle handle;
    DosError error = openToLookAt(path, handle);
    if (error != DosError::None) return error;
    return takeDirectory(handle, directory);
}

namespace {

bool sameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

DosError currentPathOf(NativeHandle directory, std::string& path) {
    std::string found;
    if (windows::finalPathOf(handleOf(directory), found) != DosError::None) return DosError::FileNotFound;
    // The path counts when it leads to the held directory itself: a removed
    // directory that our handle keeps pending refuses every open by name.
    OwnedHandle again;
    if (openToLookAt(found, again) != DosError::None || !sameFile(handleOf(directory), handleOf(again.get())))
        return DosError::FileNotFound;
    path = std::move(found);
    return DosError::None;
}

namespace {

// The root of the volume that holds a path, as Windows names it ("C:\").
bool volumeOf(const std::wstring& path, std::wstring& volume) {
    std::vector<wchar_t> buffer(path.size() + MAX_PATH);
    if (!GetVolumePathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()))) return false;
    volume = buffer.data();
    return true;
}

}  // namespace

DosError diskFree(const std::string& path, std::uint64_t& freeBlocks, std::uint64_t& blockSize) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) return lastError();
    // The room this user may fill, counted in the volume's clusters.
    blockSize = 4096;
    std::wstring volume;
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    if (volumeOf(wide, volume) &&
        GetDiskFreeSpaceW(volume.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
        sectorsPerCluster != 0 && bytesPerSector != 0)
        blockSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    freeBlocks = available.QuadPart / blockSize;
    return DosError::None;
}

DosError mayWriteDirectory(const std::string& path) {
    std::wstring wide;
    if (!windows::widePath(path, wide)) return DosError::BadFileName;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return DosError::PathNotFound;
    // A directory's read-only bit does not bar new entries on Windows; a
    // write-protected volume does. What the access lists refuse shows at the
    // create itself.
    std::wstring volume;
    DWORD flags = 0;
    if (volumeOf(wide, volume) &&
        GetVolumeInformationW(volume.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
        (flags & FILE_READ_ONLY_VOLUME) != 0)
        return DosError::PermissionDenied;
    return DosError::None;
}

}  // namespace platform::host
