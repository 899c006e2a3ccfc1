#include "converter/progress_record.h"

#include <algorithm>
#include <vector>

#include "converter/record_digest.h"
#include "converter/records.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosError;
using platform::FileHandle;

constexpr char CopiedMark = 'C';
constexpr char DoneMark = 'D';
constexpr char UndoneMark = 'N';

void putNumber(ProgressRecord& record, Field field, std::uint64_t value) {
    for (std::size_t i = 0; i < field.width; ++i) record.bytes[field.offset + i] = static_cast<char>(value >> (8 * i));
}

std::uint64_t numberAt(const ProgressRecord& record, Field field) {
    std::uint64_t value = 0;
    for (std::size_t i = field.width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(record.bytes[field.offset + i]);
    return value;
}

std::uint64_t checkOf(const ProgressRecord& record) {
    RecordDigest digest;
    digest.add(record.bytes.data(), ProgressCheckField.offset);
    return digest.value();
}

ProgressRecord sealed(ProgressRecord record) {
    putNumber(record, ProgressCheckField, checkOf(record));
    return record;
}

ProgressRecord fileMark() {
    ProgressRecord record;
    std::fill(record.bytes.begin(), record.bytes.end(), ' ');
    std::copy(ProgressFileMark.begin(), ProgressFileMark.end(), record.bytes.begin());
    return sealed(record);
}

ProgressRecord areaRecord(const std::string& key, const AreaProgress& progress) {
    ProgressRecord record;
    std::fill(record.bytes.begin(), record.bytes.begin() + ProgressNewLengthField.offset, ' ');
    std::copy(key.begin(), key.end(), record.bytes.begin() + ProgressBaseNameField.offset);
    record.bytes[ProgressStepField.offset] = progress.step == AreaStep::Copied ? CopiedMark
                                             : progress.step == AreaStep::Done ? DoneMark
                                                                               : UndoneMark;
    putNumber(record, ProgressNewLengthField, progress.newLength);
    putNumber(record, ProgressNewDigestField, progress.newDigest);
    return sealed(record);
}

bool isWhole(const ProgressRecord& record) { return numberAt(record, ProgressCheckField) == checkOf(record); }

}  // namespace

RunProgress::RunProgress(std::string_view dataPath)
    : name_(std::string(dataDirectoryOf(dataPath)) + std::string(ProgressFileName)) {}

void RunProgress::read(Walk& walk) {
    platform::DosServices& dos = walk.dos;
    if (!dos.fileExists(name_)) return;
    found_ = there_ = true;
    FileHandle file = walk.must(dos.openForReading(name_), Step::ReadProgress);
    // Three records an area at most; anything far longer is no progress record.
    constexpr std::uint32_t LongestRead = 16 * 1024 * 1024;
    const std::uint32_t length = std::min(walk.must(dos.fileLength(file), Step::ReadProgress), LongestRead);
    std::vector<char> bytes(length);
    const std::uint32_t got = walk.must(dos.readAt(file, 0, bytes.data(), length), Step::ReadProgress);
    walk.must(dos.closeFile(file), Step::ReadProgress);
    // A record a power loss kept from the disk reads as zeros or as part of
    // one: it is passed over, and what the others say holds. Bytes that make
    // no record at all are no progress record of this program.
    bool anyWhole = false;
    for (std::size_t at = 0; at + ProgressRecordLength <= got; at += ProgressRecordLength) {
        ProgressRecord record;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), ProgressRecordLength, record.bytes.begin());
        if (!isWhole(record)) continue;
        anyWhole = true;
        if (at == 0 && std::equal(ProgressFileMark.begin(), ProgressFileMark.end(), record.bytes.begin())) continue;
        const char mark = record.bytes[ProgressStepField.offset];
        AreaProgress progress;
        progress.step = mark == CopiedMark ? AreaStep::Copied : mark == DoneMark ? AreaStep::Done : AreaStep::NotBegun;
        progress.newLength = static_cast<std::uint32_t>(numberAt(record, ProgressNewLengthField));
        progress.newDigest = numberAt(record, ProgressNewDigestField);
        areas_[std::string(trimmed(record.text(ProgressBaseNameField)))] = progress;
    }
    if (!anyWhole && std::any_of(bytes.begin(), bytes.begin() + got, [](char c) { return c != '\0'; })) {
        walk.fail(DosError::DiskMediaError, Step::ReadProgress,
                  name_ + ", the record of a conversion under way, is damaged or is no record of mvcvt190");
        return;
    }
    // Past whatever is there, a part of a record included.
    end_ = static_cast<std::uint32_t>((std::uint64_t{got} + ProgressRecordLength - 1) / ProgressRecordLength *
                                      ProgressRecordLength);
}

void RunProgress::start(Walk& walk) {
    if (there_) return;
    platform::DosServices& dos = walk.dos;
    FileHandle file = walk.must(dos.createFile(name_), Step::WriteProgress);
    there_ = true;
    // Made empty, the record of a run that has begun no area, and its
    // directory entry synced: there before the configuration is stamped.
    walk.must(dos.closeFile(file), Step::WriteProgress);
}

AreaProgress RunProgress::of(std::string_view baseName) const {
    auto known = areas_.find(platform::dos::upperCased(baseName));
    return known == areas_.end() ? AreaProgress{} : known->second;
}

void RunProgress::note(Walk& walk, std::string_view baseName, const AreaProgress& progress) {
    platform::DosServices& dos = walk.dos;
    const std::string key = platform::dos::upperCased(baseName);
    areas_[key] = progress;
    FileHandle file = walk.must(dos.openFile(name_), Step::WriteProgress);
    // A record whose first one never reached the disk gets it first.
    if (end_ == 0) {
        const ProgressRecord mark = fileMark();
        walk.must(dos.writeAt(file, 0, mark.bytes.data(), ProgressRecordLength), Step::WriteProgress);
        end_ = ProgressRecordLength;
    }
    const ProgressRecord record = areaRecord(key, progress);
    walk.must(dos.writeAt(file, end_, record.bytes.data(), ProgressRecordLength), Step::WriteProgress);
    end_ += ProgressRecordLength;
    // Synced as each area ends, the copy's note with it: should a power
    // loss take that note first, the area's files tell where it stands (its
    // backup beside the work file or the new header file). A stop that is no
    // power loss finds it in any case.
    if (progress.step == AreaStep::Copied)
        walk.must(dos.closeUnsynced(file), Step::WriteProgress);
    else
        walk.must(dos.closeFile(file), Step::WriteProgress);
}

void RunProgress::remove(Walk& walk) {
    if (!there_) return;
    walk.must(walk.dos.deleteFile(name_), Step::EndRun);
    there_ = false;
}

}  // namespace converter
