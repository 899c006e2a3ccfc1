#include "platform/dos/dos_view.h"

// What a directory's disk offers before anything is written there: its free
// room and whether it takes new files.

namespace platform::dos {

DosResult<DiskSpace> DosView::diskSpace(std::string_view path) {
    auto directory = resolveDirectoryPath(path);
    if (!directory.ok()) return {{}, directory.error};
    std::uint64_t freeBlocks = 0;
    std::uint64_t blockSize = 0;
    DosError error = host::diskFree(directory.value.hostPath, freeBlocks, blockSize);
    if (error != DosError::None) return {{}, hostFailure(error, directory.value)};
    return {{freeBlocks, static_cast<std::uint32_t>(blockSize)}, DosError::None};
}

DosError DosView::mayCreateIn(std::string_view path) {
    auto directory = resolveDirectoryPath(path);
    if (!directory.ok()) return directory.error;
    return host::mayWriteDirectory(directory.value.hostPath);
}

}  // namespace platform::dos
