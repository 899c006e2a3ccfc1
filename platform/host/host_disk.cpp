#include "platform/host/host_dos.h"
#include "platform/host/posix_calls.h"

// What a directory's disk offers before anything is written there: its free
// room and whether it takes new files.

namespace platform::host {

DosResult<DiskSpace> HostDos::diskSpace(std::string_view path) {
    auto directory = resolveDirectoryPath(path);
    if (!directory.ok()) return {{}, directory.error};
    std::uint64_t freeBlocks = 0;
    std::uint64_t blockSize = 0;
    int error = diskFree(directory.value.hostPath, freeBlocks, blockSize);
    if (error != 0) return {{}, hostFailure(error, directory.value)};
    return {{freeBlocks, static_cast<std::uint32_t>(blockSize)}, DosError::None};
}

DosError HostDos::mayCreateIn(std::string_view path) {
    auto directory = resolveDirectoryPath(path);
    if (!directory.ok()) return directory.error;
    return dosErrorFromErrno(mayWriteDirectory(directory.value.hostPath));
}

}  // namespace platform::host
