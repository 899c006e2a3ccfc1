#pragma once

#include <array>
#include <cstddef>

#include "tests/support/forwarding_dos.h"

// A DOS that passes every call on to another, except that it can make the
// n-th call of a chosen operation (or of any operation) fail with a chosen
// error: the way to test failures a real machine can't give on demand.
class FailingDos : public ForwardingDos {
public:
    enum class Operation {
        Any,
        SelectDrive,
        ChangeDirectory,
        FindFirst,  // findFirst and findFirstKept alike
        FindNext,
        FileExists,
        Delete,
        Rename,
        Create,
        Open,
        FileLength,
        Read,
        Write,
        Close,
        Allocate,
        ReturnToHeld,
        Lock,
        OpenForReading,
        DiskSpace,
        MayCreate,
        Count_
    };

    explicit FailingDos(platform::DosServices& inner) : ForwardingDos(inner) {}

    // Makes the n-th call (1-based, counted from the start) of `operation`
    // fail with `error`; Operation::Any counts the failable calls of every kind.
    void failCall(Operation operation, int n, platform::DosError error);

    // How many failable calls of that operation were made so far.
    int calls(Operation operation) const { return counts_[static_cast<std::size_t>(operation)]; }

    // Whether the planned failure has been delivered.
    bool failed() const { return delivered_; }

    // The kind of the call that was made to fail (Any until one was).
    Operation failedOperation() const { return failedOperation_; }

    void selectDrive(char letter) override;
    platform::DosError changeDirectory(std::string_view path) override;
    platform::DosError findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) override;
    platform::DosError findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                     platform::SearchRecord& record) override;
    platform::DosError findNext(platform::SearchRecord& record) override;
    platform::DosError findNextKept(platform::SearchRecord& record, platform::SearchKeep keep) override;
    bool fileExists(std::string_view name) override;
    platform::DosError deleteFile(std::string_view name) override;
    platform::DosError renameFile(std::string_view from, std::string_view to) override;
    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override;
    platform::DosResult<platform::FileHandle> openFile(std::string_view name) override;
    platform::DosResult<std::uint32_t> fileLength(platform::FileHandle file) override;
    platform::DosResult<std::uint32_t> readAt(platform::FileHandle file, std::uint32_t position, void* buffer,
                                              std::uint32_t count) override;
    platform::DosError writeAt(platform::FileHandle file, std::uint32_t position, const void* data,
                               std::uint32_t count) override;
    platform::DosError closeFile(platform::FileHandle file) override;
    platform::DosError closeUnsynced(platform::FileHandle file) override;
    std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) override;
    platform::DosError returnToHeldDirectory() override;
    platform::DosError lockFile(platform::FileHandle file) override;
    platform::LockHolder lockHolder(platform::FileHandle file) override { return inner_.lockHolder(file); }
    platform::DosResult<platform::FileHandle> openForReading(std::string_view name) override;
    platform::DosResult<platform::DiskSpace> diskSpace(std::string_view directory) override;
    platform::DosError mayCreateIn(std::string_view directory) override;

private:
    // Counts the call; true when this one is to fail.
    bool shouldFail(Operation operation);

    std::array<int, static_cast<std::size_t>(Operation::Count_)> counts_{};
    Operation target_ = Operation::Any;
    int targetCall_ = 0;  // 0: nothing planned
    platform::DosError error_ = platform::DosError::None;
    bool delivered_ = false;
    Operation failedOperation_ = Operation::Any;
};
