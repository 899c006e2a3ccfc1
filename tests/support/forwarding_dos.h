/*
 * Forwards every DosServices call to the inner object it was built on, with the same arguments,
 * and returns the inner's result as is. Test wrappers derive from it and override only the calls
 * they change, reaching the real implementation through inner_. Any call a wrapper leaves alone
 * therefore behaves exactly as the wrapped DOS. The class holds no state besides that reference.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_services.h"

// A DOS that passes every call on to another: the base of the test wrappers,
// so that each overrides only the calls it fails, counts or times.
class ForwardingDos : public platform::DosServices {
public:
    // Only a reference is kept, so the inner DOS must outlive this wrapper.
    explicit ForwardingDos(platform::DosServices& inner) : inner_(inner) {}

    char currentDrive() override { return inner_.currentDrive(); }
    void selectDrive(char letter) override { inner_.selectDrive(letter); }
    // Default arguments are picked by the static type of the call, so a call through a DosServices
    // reference uses that declaration's default, not this 0.
    std::string currentDirectory(char drive = 0) override { return inner_.currentDirectory(drive); }
    platform::DosError changeDirectory(std::string_view path) override { return inner_.changeDirectory(path); }
    platform::DosError findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) override {
        return inner_.findFirst(pattern, mask, record);
    }
    platform::DosError findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                     platform::SearchRecord& record) override {
        return inner_.findFirstKept(pattern, mask, keep, record);
    }
    platform::DosError findNext(platform::SearchRecord& record) override { return inner_.findNext(record); }
    platform::DosError findNextKept(platform::SearchRecord& record, platform::SearchKeep keep) override {
        return inner_.findNextKept(record, keep);
    }
    bool fileExists(std::string_view name) override { return inner_.fileExists(name); }
    platform::DosError deleteFile(std::string_view name) override { return inner_.deleteFile(name); }
    platform::DosError renameFile(std::string_view from, std::string_view to) override {
        return inner_.renameFile(from, to);
    }
    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override {
        return inner_.createFile(name);
    }
    platform::DosResult<platform::FileHandle> openFile(std::string_view name) override { return inner_.openFile(name); }
    platform::DosResult<std::uint32_t> fileLength(platform::FileHandle file) override {
        return inner_.fileLength(file);
    }
    // The buffer pointer goes through unchanged, so the inner DOS reads straight into the caller's
    // memory.
    platform::DosResult<std::uint32_t> readAt(platform::FileHandle file, std::uint32_t position, void* buffer,
                                              std::uint32_t count) override {
        return inner_.readAt(file, position, buffer, count);
    }
    platform::DosError writeAt(platform::FileHandle file, std::uint32_t position, const void* data,
                               std::uint32_t count) override {
        return inner_.writeAt(file, position, data, count);
    }
    platform::DosError closeFile(platform::FileHandle file) override { return inner_.closeFile(file); }
    void closeAll() override { inner_.closeAll(); }
    // Ownership of the block passes to the caller through the unique_ptr.
    std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) override {
        return inner_.allocateMemory(paragraphs);
    }
    // Both the hold and the return go to the same inner DOS, so a wrapper that overrides one of
    // them still leaves the held directory with the inner DOS.
    platform::DosError holdCurrentDirectory() override { return inner_.holdCurrentDirectory(); }
    platform::DosError returnToHeldDirectory() override { return inner_.returnToHeldDirectory(); }
    platform::HostFileType hostFileType(std::string_view name) override { return inner_.hostFileType(name); }
    platform::DosResult<std::string> hostName(std::string_view name) override { return inner_.hostName(name); }
    platform::DosError lockFile(platform::FileHandle file) override { return inner_.lockFile(file); }
    platform::LockHolder lockHolder(platform::FileHandle file) override { return inner_.lockHolder(file); }
    platform::DosResult<platform::FileHandle> openForReading(std::string_view name) override {
        return inner_.openForReading(name);
    }
    void reserveSpace(platform::FileHandle file, std::uint32_t length) override { inner_.reserveSpace(file, length); }
    platform::DosResult<platform::DiskSpace> diskSpace(std::string_view directory) override {
        return inner_.diskSpace(directory);
    }
    platform::DosError mayCreateIn(std::string_view directory) override { return inner_.mayCreateIn(directory); }
    platform::DosResult<platform::FileStamp> fileStamp(platform::FileHandle file) override {
        return inner_.fileStamp(file);
    }

protected:
    // Protected so derived wrappers can call the real implementation. As a reference member, it
    // also deletes the implicit copy assignment, so a wrapper cannot be pointed at another DOS.
    platform::DosServices& inner_;
};
