/*
 * Passes each DOS call on to the wrapped one unless shouldFail picks it as the planned failure, in
 * which case the call returns the planned error, or false, a zero handle, null memory or an empty
 * value where the call has no error to give. shouldFail runs on every overridden call, counting it
 * both under Operation::Any and under its own kind, so a plan can name the n-th call overall or
 * the n-th of one kind. A plan fires once and stays spent until failCall arms another. Calls not
 * overridden here, such as currentDrive or holdCurrentDirectory, reach the wrapped DOS through
 * ForwardingDos and are never counted.
 */
#include "tests/support/failing_dos.h"

using platform::DosError;
using platform::DosResult;
using platform::FileHandle;

// The counters are not reset, so n counts from construction rather than from this call. If three
// Reads were made already, planning Read call 2 never fires, since the count is past it.
// delivered_ and failedOperation_ are cleared so a later plan can fire after an earlier one did.
void FailingDos::failCall(Operation operation, int n, DosError error) {
    target_ = operation;
    targetCall_ = n;
    error_ = error;
    delivered_ = false;
    failedOperation_ = Operation::Any;
}

bool FailingDos::shouldFail(Operation operation) {
    // Both counters rise before the plan is checked, so calls() also includes the call that fails
    // and the calls made while nothing is planned.
    int anyCount = ++counts_[static_cast<std::size_t>(Operation::Any)];
    int ownCount = ++counts_[static_cast<std::size_t>(operation)];
    if (targetCall_ == 0 || delivered_) return false;
    // A call of another kind than the target gets count 0, which never equals a planned n. With
    // target Read and n = 2, the first Read gives 1, a Write in between gives 0, and the second
    // Read gives 2 and fails. With Any and n = 5, the fifth counted call fails, whatever its kind.
    int count = target_ == Operation::Any ? anyCount : (target_ == operation ? ownCount : 0);
    if (count != targetCall_) return false;
    delivered_ = true;
    failedOperation_ = operation;
    return true;
}

void FailingDos::selectDrive(char letter) {
    // A refused selection shows only in the drive read back.
    if (!shouldFail(Operation::SelectDrive)) inner_.selectDrive(letter);
}

DosError FailingDos::changeDirectory(std::string_view path) {
    return shouldFail(Operation::ChangeDirectory) ? error_ : inner_.changeDirectory(path);
}

// findFirst and findFirstKept share the FindFirst counter, so a FindFirst plan hits whichever of
// them comes.
DosError FailingDos::findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) {
    return shouldFail(Operation::FindFirst) ? error_ : inner_.findFirst(pattern, mask, record);
}

DosError FailingDos::findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                   platform::SearchRecord& record) {
    return shouldFail(Operation::FindFirst) ? error_ : inner_.findFirstKept(pattern, mask, keep, record);
}

// findNext and findNextKept share the FindNext counter in the same way.
DosError FailingDos::findNext(platform::SearchRecord& record) {
    return shouldFail(Operation::FindNext) ? error_ : inner_.findNext(record);
}

DosError FailingDos::findNextKept(platform::SearchRecord& record, platform::SearchKeep keep) {
    return shouldFail(Operation::FindNext) ? error_ : inner_.findNextKept(record, keep);
}

bool FailingDos::fileExists(std::string_view name) {
    // A planned failure answers false, the same answer as a missing file; error_ is not used.
    return shouldFail(Operation::FileExists) ? false : inner_.fileExists(name);
}

DosError FailingDos::deleteFile(std::string_view name) {
    return shouldFail(Operation::Delete) ? error_ : inner_.deleteFile(name);
}

DosError FailingDos::renameFile(std::string_view from, std::string_view to) {
    return shouldFail(Operation::Rename) ? error_ : inner_.renameFile(from, to);
}

DosResult<FileHandle> FailingDos::createFile(std::string_view name) {
    // The inner createFile is not called, so no handle exists that would need closing.
    if (shouldFail(Operation::Create)) return {0, error_};
    return inner_.createFile(name);
}

DosResult<FileHandle> FailingDos::openFile(std::string_view name) {
    if (shouldFail(Operation::Open)) return {0, error_};
    return inner_.openFile(name);
}

DosResult<std::uint32_t> FailingDos::fileLength(FileHandle file) {
    if (shouldFail(Operation::FileLength)) return {0, error_};
    return inner_.fileLength(file);
}

DosResult<std::uint32_t> FailingDos::readAt(FileHandle file, std::uint32_t position, void* buffer,
                                            std::uint32_t count) {
    if (shouldFail(Operation::Read)) return {0, error_};
    return inner_.readAt(file, position, buffer, count);
}

DosError FailingDos::writeAt(FileHandle file, std::uint32_t position, const void* data, std::uint32_t count) {
    return shouldFail(Operation::Write) ? error_ : inner_.writeAt(file, position, data, count);
}

DosError FailingDos::closeUnsynced(FileHandle file) {
    // The inner close still runs and its own result is dropped, so the handle is released as in
    // closeFile below.
    if (shouldFail(Operation::Close)) {
        inner_.closeUnsynced(file);
        return error_;
    }
    return inner_.closeUnsynced(file);
}

DosError FailingDos::closeFile(FileHandle file) {
    // A failed close still gives the handle back, as DOS does, so the run
    // under test cannot leak it.
    if (shouldFail(Operation::Close)) {
        inner_.closeFile(file);
        return error_;
    }
    return inner_.closeFile(file);
}

std::unique_ptr<std::uint8_t[]> FailingDos::allocateMemory(std::uint16_t paragraphs) {
    // The plan's error is not used; the failure shows only as null memory.
    return shouldFail(Operation::Allocate) ? nullptr : inner_.allocateMemory(paragraphs);
}

DosError FailingDos::returnToHeldDirectory() {
    return shouldFail(Operation::ReturnToHeld) ? error_ : inner_.returnToHeldDirectory();
}

// Only lockFile can fail; lockHolder, declared in the header, forwards without being counted.
DosError FailingDos::lockFile(FileHandle file) { return shouldFail(Operation::Lock) ? error_ : inner_.lockFile(file); }

DosResult<FileHandle> FailingDos::openForReading(std::string_view name) {
    if (shouldFail(Operation::OpenForReading)) return {0, error_};
    return inner_.openForReading(name);
}

DosResult<platform::DiskSpace> FailingDos::diskSpace(std::string_view directory) {
    // The value returned with the error is a value-initialised DiskSpace.
    if (shouldFail(Operation::DiskSpace)) return {{}, error_};
    return inner_.diskSpace(directory);
}

DosError FailingDos::mayCreateIn(std::string_view directory) {
    return shouldFail(Operation::MayCreate) ? error_ : inner_.mayCreateIn(directory);
}
