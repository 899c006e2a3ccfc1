#include "platform/dos/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <limits>


namespace platform::dos {
namespace {

constexpr std::uint64_t LargestSize = std::numeric_limits<std::uint32_t>::max();

}  // namespace

BufferedFile::BufferedFile(host::OwnedHandle file, bool readOnly, std::string syncDirectory)
    : file_(std::move(file)), readOnly_(readOnly), syncDirectory_(std::move(syncDirectory)) {}

BufferedFile::~BufferedFile() {
    if (file_.get() != host::NoHandle) close();
}

bool BufferedFile::pendingOverlaps(std::uint64_t start, std::uint64_t end) const {
    return !pending_.empty() && start < pendingStart_ + pending_.size() && pendingStart_ < end;
}

DosError BufferedFile::flush() {
    if (pending_.empty()) return DosError::None;
    DosError error = writeWhole(pendingStart_, pending_.data(), pending_.size());
    std::uint64_t end = pendingStart_ + pending_.size();
    // Written or failed, the bytes are let go: the failure is reported once, now.
    pending_.clear();
    return wrote(pendingStart_, end, error);
}

DosError BufferedFile::writeWhole(std::uint64_t start, const void* data, std::size_t count) {
    std::uint64_t sizeBefore = 0;
    DosError error = host::fileSize(file_.get(), sizeBefore);
    if (error != DosError::None) return error;
    error = host::writeFully(file_.get(), start, data, count);
    // A part of a record behind a report would be taken for data later.
    if (error != DosError::None && start >= sizeBefore) host::truncateFile(file_.get(), start);
    return error;
}

void BufferedFile::reserve(std::uint64_t length) {
    if (file_.get() == host::NoHandle || readOnly_) return;
    reserveAsked_ = true;
    reserved_ = host::reserveFileSpace(file_.get(), length) == DosError::None ? length : 0;
}

DosError BufferedFile::wrote(std::uint64_t start, std::uint64_t end, DosError error) {
    if (error != DosError::None) return error;
    if (start != writeBackEnd_) writeBackStart_ = start;
    writeBackEnd_ = end;
    // The disk writes these while the program goes on; close still syncs
    // everything, so this only moves work earlier.
    if (writeBackEnd_ - writeBackStart_ >= WriteBackStep) {
        host::startWriteBack(file_.get(), writeBackStart_, writeBackEnd_ - writeBackStart_);
        writeBackStart_ = writeBackEnd_;
    }
    return DosError::None;
}

DosResult<std::uint32_t> BufferedFile::read(std::uint32_t position, void* buffer, std::uint32_t count) {
    if (file_.get() == host::NoHandle) return {0, DosError::InvalidHandle};
    if (count == 0) return {0, DosError::None};
    std::uint64_t start = position;
    std::uint64_t end = start + count;
    // The block holds no byte still held back: a write over it drops it.
    if (start >= readStart_ && end <= readStart_ + readLength_) {
        std::memcpy(buffer, readBlock_.data() + (start - readStart_), count);
        return {count, DosError::None};
    }
    // A read must see the bytes written before it, also those still held back.
    if (pendingOverlaps(start, std::max<std::uint64_t>(end, start + BlockSize))) {
        DosError error = flush();
        if (error != DosError::None) return {0, error};
    }
    std::size_t got = 0;
    if (count >= BlockSize) {
        DosError error = host::readFully(file_.get(), start, buffer, count, got);
        return {static_cast<std::uint32_t>(got), error};
    }
    readBlock_.resize(BlockSize);
    readLength_ = 0;
    DosError error = host::readFully(file_.get(), start, readBlock_.data(), BlockSize, got);
    if (error != DosError::None) return {0, error};
    readStart_ = start;
    readLength_ = got;
    std::size_t delivered = std::min<std::size_t>(count, got);
    std::memcpy(buffer, readBlock_.data(), delivered);
    return {static_cast<std::uint32_t>(delivered), DosError::None};
}

DosError BufferedFile::write(std::uint32_t position, const void* data, std::uint32_t count) {
    if (file_.get() == host::NoHandle) return DosError::InvalidHandle;
    if (readOnly_) return DosError::AccessDenied;
    if (count == 0) return DosError::None;
    std::uint64_t start = position;
    std::uint64_t end = start + count;
    written_ = true;
    // A file cannot grow past what its 32-bit size can say: the write stops short.
    if (end > LargestSize) return DosError::DiskFull;
    if (start < readStart_ + readLength_ && readStart_ < end) readLength_ = 0;
    // Past the room set aside, a full disk must show at this very write.
    bool direct = count >= BlockSize || (reserveAsked_ && end > reserved_);
    bool follows = !pending_.empty() && start == pendingStart_ + pending_.size();
    if (!pending_.empty() && (direct || !follows || pending_.size() + count > BlockSize)) {
        DosError error = flush();
        if (error != DosError::None) return error;
    }
    if (direct) return wrote(start, end, writeWhole(start, data, count));
    if (pending_.empty()) {
        pending_.reserve(BlockSize);
        pendingStart_ = start;
    }
    const char* bytes = static_cast<const char*>(data);
    pending_.insert(pending_.end(), bytes, bytes + count);
    return DosError::None;
}

DosResult<std::uint32_t> BufferedFile::length() {
    if (file_.get() == host::NoHandle) return {0, DosError::InvalidHandle};
    DosError error = flush();
    if (error != DosError::None) return {0, error};
    std::uint64_t size = 0;
    DosError failure = host::fileSize(file_.get(), size);
    if (failure != DosError::None) return {0, failure};
    return {static_cast<std::uint32_t>(std::min(size, LargestSize)), DosError::None};
}

DosError BufferedFile::close(bool sync) {
    if (file_.get() == host::NoHandle) return DosError::InvalidHandle;
    DosError error = flush();
    auto noteFailure = [&error](DosError failure) {
        if (error == DosError::None) error = failure;
    };
    if (sync && written_) noteFailure(host::syncFile(file_.get()));
    noteFailure(host::closeHandle(file_.release()));
    if (sync && !syncDirectory_.empty()) noteFailure(host::syncDirectory(syncDirectory_));
    return error;
}

}  // namespace platform::dos
