#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/host_calls.h"
#include "platform/dos_services.h"

// An open file as the DOS view hands it out, buffered below the record level
// as an operating system would: programs read and write one small record per
// call, so reads go through a read-ahead block and consecutive writes are
// gathered into one write-behind block.
//
// A write held back can fail only when it is finally written. Its error is
// reported by the call that writes it out: the next write that is not
// consecutive, a read that reaches it, fileLength, or at the latest close
// (with its own kind, ENOSPC being "Disk full").

namespace platform::dos {

class BufferedFile {
public:
    static constexpr std::size_t BlockSize = 64 * 1024;
    // Written data is handed to the disk in steps of this size while the
    // program goes on writing, so that little is left for the sync at close.
    static constexpr std::uint64_t WriteBackStep = 1024 * 1024;

    // `syncDirectory`: the directory to sync at close because the file was
    // created in it (empty: none).
    BufferedFile(host::OwnedHandle file, bool readOnly, std::string syncDirectory);
    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    DosResult<std::uint32_t> read(std::uint32_t position, void* buffer, std::uint32_t count);
    DosError write(std::uint32_t position, const void* data, std::uint32_t count);
    // Room on the disk for the first `length` bytes. Writes past what could
    // be reserved go to the disk at once, and one that fails is cut off, so
    // that the file holds only whole writes and its failure is its own.
    void reserve(std::uint64_t length);

    host::NativeHandle handle() const { return file_.get(); }
    bool readOnly() const { return readOnly_; }

    // Includes what is still held back, since that is written first.
    DosResult<std::uint32_t> length();
    // Writes out, syncs the data (and the new entry's directory) to disk and
    // closes: when it returns, the data is on disk. The file is closed even
    // when it fails. Without `sync`, what is written is left to the system.
    DosError close(bool sync = true);

private:
    DosError flush();
    // Bytes [start, end) were written.
    DosError wrote(std::uint64_t start, std::uint64_t end, DosError error);
    bool pendingOverlaps(std::uint64_t start, std::uint64_t end) const;
    // Writes the bytes at `start`; when that fails, whatever of them made the
    // file longer is cut off again.
    DosError writeWhole(std::uint64_t start, const void* data, std::size_t count);

    host::OwnedHandle file_;
    bool readOnly_;
    bool written_ = false;  // nothing to sync for a file only read
    std::string syncDirectory_;
    std::vector<char> readBlock_;
    std::uint64_t readStart_ = 0;
    std::size_t readLength_ = 0;
    std::vector<char> pending_;
    std::uint64_t pendingStart_ = 0;
    std::uint64_t writeBackStart_ = 0;  // written since the last step was handed on
    std::uint64_t writeBackEnd_ = 0;
    bool reserveAsked_ = false;
    std::uint64_t reserved_ = 0;  // bytes from the start that the disk has room for
};

}  // namespace platform::dos
