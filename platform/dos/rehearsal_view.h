#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_calls.h"
#include "platform/dos_paths.h"
#include "platform/rehearsed_dos.h"

// A DOS view that changes nothing (RehearsedDos): the real view answers every
// read, and each change is asked of the host by a probe, then kept in a
// shadow of the names it touched. The DOS rules of each change (what a delete
// sees, a rename never replacing, a read-only file opened for reading only)
// are those of DosView, applied to the shadow.

namespace platform::dos {

// The free room of each file system the rehearsal writes to, taken and given
// back as the run would.
class RoomLedger {
public:
    // The room `bytes` (in whole blocks) more would take in `directory`:
    // DiskFull and why, when it is not there.
    DosError take(const std::string& directory, std::uint64_t bytes, std::string& why);
    void give(const std::string& directory, std::uint64_t bytes);
    // A new entry (an inode, where the file system counts them).
    DosError takeEntry(const std::string& directory, std::string& why);
    void giveEntry(const std::string& directory);
    // Bytes rounded up to the directory's file system's blocks.
    std::uint64_t rounded(const std::string& directory, std::uint64_t bytes);
    // The directories whose room the host would not tell: not counted.
    const std::set<std::string>& uncounted() const { return uncounted_; }

private:
    struct Disk {
        host::HostRoom room;
        bool blocksShort = false;  // a shortfall was told: counting stops there
        bool entriesShort = false;
    };
    Disk* diskOf(const std::string& directory);
    std::map<std::string, std::uint64_t> devices_;  // directory -> device; absent: not asked yet
    std::map<std::uint64_t, Disk> disks_;
    std::set<std::string> uncounted_;
};

class RehearsalView final : public RehearsedDos {
public:
    RehearsalView(std::unique_ptr<DosServices> view, PathTranslator& paths);

    Refusal lastRefusal() override { return last_; }
    std::vector<std::string> unasked() override;

    char currentDrive() override { return view_->currentDrive(); }
    void selectDrive(char letter) override { view_->selectDrive(letter); }
    std::string currentDirectory(char drive = 0) override { return view_->currentDirectory(drive); }
    DosError changeDirectory(std::string_view path) override { return view_->changeDirectory(path); }
    DosError findFirst(std::string_view pattern, std::uint8_t mask, SearchRecord& record) override {
        return view_->findFirst(pattern, mask, record);
    }
    DosError findNext(SearchRecord& record) override { return view_->findNext(record); }
    bool fileExists(std::string_view name) override;
    DosError deleteFile(std::string_view name) override;
    DosError renameFile(std::string_view from, std::string_view to) override;
    DosResult<FileHandle> createFile(std::string_view name) override;
    DosResult<FileHandle> openFile(std::string_view name) override;
    DosResult<std::uint32_t> fileLength(FileHandle file) override;
    DosResult<std::uint32_t> readAt(FileHandle file, std::uint32_t position, void* buffer,
                                    std::uint32_t count) override;
    DosError writeAt(FileHandle file, std::uint32_t position, const void* data, std::uint32_t count) override;
    DosError closeFile(FileHandle file) override;
    void closeAll() override;
    std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) override {
        return view_->allocateMemory(paragraphs);
    }
    DosError holdCurrentDirectory() override { return view_->holdCurrentDirectory(); }
    DosError returnToHeldDirectory() override { return view_->returnToHeldDirectory(); }
    HostFileType hostFileType(std::string_view name) override { return view_->hostFileType(name); }
    DosResult<std::string> hostName(std::string_view name) override { return view_->hostName(name); }
    DosError lockFile(FileHandle file) override;
    LockHolder lockHolder(FileHandle file) override;
    DosResult<FileHandle> openForReading(std::string_view name) override;
    void reserveSpace(FileHandle, std::uint32_t) override {}
    DosResult<DiskSpace> diskSpace(std::string_view directory) override { return view_->diskSpace(directory); }
    DosError mayCreateIn(std::string_view directory) override { return view_->mayCreateIn(directory); }
    DosResult<FileStamp> fileStamp(FileHandle file) override;

private:
    // Bytes written at a position, copied to be read back.
    struct Extent {
        std::uint64_t at = 0;
        std::string bytes;
    };
    // A name the rehearsal has looked at or changed, as the run would have left it.
    struct Shadow {
        bool present = false;
        std::string source;    // the real file's DOS name, whose bytes it holds; empty: made here
        std::string hostPath;  // the real file on the host, for the probes
        std::string directory;
        std::uint8_t attribute = 0;
        std::uint64_t length = 0;
        std::uint64_t allocated = 0;
        std::uint64_t links = 1;
        std::vector<Extent> written;
        bool copiedAll = true;  // false once its writes outgrew what is copied into memory
    };
    // A name's host directory and the key of its shadow.
    struct Place {
        std::string key;
        std::string directory;
        std::string hostPath;
        std::string lastPart;
    };
    struct Open {
        bool used = false;
        std::string key;
        FileHandle real = 0;  // the real file, opened for reading; 0: none
        bool readOnly = false;
    };

    DosResult<Place> placeOf(std::string_view name);
    Shadow& shadowOf(const Place& place, std::string_view name);
    Open* openOf(FileHandle handle);
    std::size_t freeSlot() const;
    DosResult<FileHandle> makeNew(const Place& place, std::size_t slot, DosError refused);
    DosError refuse(DosError error, std::string why, bool carriedOn);
    void clearRefusal() { last_ = {}; }

    std::unique_ptr<DosServices> view_;
    PathTranslator& paths_;
    std::map<std::string, Shadow> shadows_;
    std::array<Open, 15> opens_;
    RoomLedger room_;
    std::uint64_t copiedBytes_ = 0;
    Refusal last_;
    std::set<std::string> unasked_;
};

}  // namespace platform::dos
