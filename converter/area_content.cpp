/*
 * Reads an area's files through the walk's DOS services without writing to them, to tell whether
 * one file already holds another's records, either as they are or converted, or holds the records
 * a run copied. Raw bytes are compared or digested in blocks of up to 64 KiB. Old records are
 * converted in batches of up to BatchRecords, then either matched against the header file or fed
 * into a RecordDigest. Every platform call goes through walk.must, so a failed read reaches the
 * walk's StepFailures. When that returns, short reads have been padded with zero bytes. The
 * functions that take a backup name open that backup and close it again.
 */
#include "converter/area_content.h"

#include <algorithm>
#include <vector>

#include "converter/record_digest.h"
#include "converter/records.h"

namespace converter {
namespace {

using platform::DosServices;
using platform::FileHandle;

// Caps each raw read and buffer; a shorter file gets a buffer only as long as itself.
constexpr std::uint32_t CompareBlock = 64 * 1024;

// The digest of the file's first `length` bytes.
std::uint64_t digestOfBytes(Walk& walk, FileHandle file, std::uint32_t length, Step step) {
    // A zero length allocates nothing and skips the loop, so the result is the digest of no bytes.
    std::vector<char> block(std::min(length, CompareBlock));
    RecordDigest digest;
    for (std::uint32_t at = 0; at < length;) {
        const std::uint32_t size = std::min<std::uint32_t>(CompareBlock, length - at);
        const std::uint32_t got = walk.must(walk.dos.readAt(file, at, block.data(), size), step);
        // Zeroing what a short read left out keeps each block exactly size bytes: for length 70000
        // the blocks are 65536 and 4464, and if the second read returns 4000 bytes, its last 464
        // are hashed as zeros.
        std::fill(block.begin() + std::min(got, size), block.begin() + size, '\0');
        digest.add(block.data(), size);
        at += size;
    }
    return digest.value();
}

}  // namespace

void readOldRecords(Walk& walk, FileHandle file, std::uint32_t first, std::uint32_t records, std::vector<char>& old,
                    Step step) {
    // `old` must hold at least `records` old records. Record 1 starts at offset 0, so record 5
    // starts four old record lengths in.
    const std::uint32_t oldBytes = records * std::uint32_t{OldHeaderRecordLength};
    const std::uint32_t got =
        walk.must(walk.dos.readAt(file, (first - 1) * std::uint32_t{OldHeaderRecordLength}, old.data(), oldBytes), step);
    std::fill(old.begin() + std::min(got, oldBytes), old.begin() + oldBytes, '\0');
}

std::uint64_t digestOfConverted(Walk& walk, FileHandle file, std::uint32_t records, Step step) {
    // The batch is never below 1, so the buffers are never empty. With 10000 records and
    // BatchRecords at 4096, the batches are 4096, 4096 and 1808.
    const std::uint32_t batch = std::max<std::uint32_t>(1, std::min(BatchRecords, records));
    std::vector<char> old(std::size_t{batch} * OldHeaderRecordLength);
    std::vector<char> wide(std::size_t{batch} * NewHeaderRecordLength);
    RecordDigest digest;
    // Testing first != 0 ends the loop if adding the batch wraps past the 32-bit range.
    for (std::uint32_t first = 1; first <= records && first != 0; first += batch) {
        const std::uint32_t count = std::min(batch, records - first + 1);
        readOldRecords(walk, file, first, count, old, step);
        for (std::uint32_t k = 0; k < count; ++k)
            convertHeaderBytes(old.data() + std::size_t{k} * OldHeaderRecordLength,
                               wide.data() + std::size_t{k} * NewHeaderRecordLength);
        // Only this batch's converted records are hashed, so a short last batch adds no bytes left
        // over from the batch before it.
        digest.add(wide.data(), std::size_t{count} * NewHeaderRecordLength);
    }
    return digest.value();
}

bool holdsConvertedBackup(Walk& walk, FileHandle header, std::uint32_t headerLength, const std::string& backupName,
                          Followed followed) {
    DosServices& dos = walk.dos;
    FileHandle backup = walk.must(dos.openForReading(backupName), Step::ReadBackup);
    std::uint32_t count = recordCount(walk.must(dos.fileLength(backup), Step::ReadBackup), OldHeaderRecordLength);
    const std::uint64_t convertedLength = std::uint64_t{count} * NewHeaderRecordLength;
    // A backup without records proves nothing of a header file: converting
    // it again loses none, while passing over a header file that was never
    // converted would leave its records in the old form.
    bool same = followed == Followed::ByNothing
                    ? convertedLength == headerLength
                    : count > 0 && convertedLength <= headerLength &&
                          (headerLength - convertedLength) % NewHeaderRecordLength == 0;
    const std::uint32_t batch = std::max<std::uint32_t>(1, std::min(BatchRecords, count));
    std::vector<char> old(std::size_t{batch} * OldHeaderRecordLength);
    std::vector<char> wide(std::size_t{batch} * NewHeaderRecordLength);
    std::vector<char> held(wide.size());
    // A length test that failed skips every read, and a backup of no records reads nothing. The
    // loop stops at the first batch that differs.
    for (std::uint32_t first = 1; same && first <= count; first += batch) {
        const std::uint32_t records = std::min(batch, count - first + 1);
        const std::uint32_t newBytes = records * std::uint32_t{NewHeaderRecordLength};
        readOldRecords(walk, backup, first, records, old, Step::ReadBackup);
        for (std::uint32_t k = 0; k < records; ++k)
            convertHeaderBytes(old.data() + std::size_t{k} * OldHeaderRecordLength,
                               wide.data() + std::size_t{k} * NewHeaderRecordLength);
        // The header is read at new-form offsets: the batch starting at record `first` lies (first
        // - 1) new record lengths in.
        std::uint32_t got = walk.must(
            dos.readAt(header, (first - 1) * std::uint32_t{NewHeaderRecordLength}, held.data(), newBytes),
            Step::ReadOldRecord);
        // A short header read counts as a difference, while the backup's short reads were
        // zero-filled before conversion.
        same = got == newBytes && std::equal(wide.begin(), wide.begin() + newBytes, held.begin());
    }
    walk.must(dos.closeFile(backup), Step::ReadBackup);
    return same;
}

bool holdsBackup(Walk& walk, FileHandle header, std::uint32_t headerLength, const std::string& backupName) {
    DosServices& dos = walk.dos;
    FileHandle backup = walk.must(dos.openForReading(backupName), Step::ReadBackup);
    const std::uint32_t backupLength = walk.must(dos.fileLength(backup), Step::ReadBackup);
    // An empty backup matches only an empty header. Otherwise the header may be longer: with a
    // backup of 100 bytes and a header of 150, the first 100 bytes are compared.
    bool same = backupLength == 0 ? headerLength == 0 : backupLength <= headerLength;
    std::vector<char> kept(std::min(backupLength, CompareBlock));
    std::vector<char> held(kept.size());
    for (std::uint32_t at = 0; same && at < backupLength;) {
        const std::uint32_t size = std::min<std::uint32_t>(CompareBlock, backupLength - at);
        const std::uint32_t got = walk.must(dos.readAt(backup, at, kept.data(), size), Step::ReadBackup);
        const std::uint32_t there = walk.must(dos.readAt(header, at, held.data(), size), Step::ReadOldRecord);
        same = got == size && there == size && std::equal(kept.begin(), kept.begin() + size, held.begin());
        at += size;
    }
    walk.must(dos.closeFile(backup), Step::ReadBackup);
    return same;
}

bool holdsCopy(Walk& walk, FileHandle file, std::uint32_t length, const AreaProgress& copied, Followed followed) {
    const std::uint32_t copy = copied.newLength;
    // A copy of no bytes tells nothing, so it matches only an empty file.
    if (copy == 0) return length == 0;
    // With ByNewRecords the file may go on by whole new records: a copy of 2100 bytes in a file of
    // 2310 fits only if 210 is a multiple of NewHeaderRecordLength.
    const bool fits = followed == Followed::ByNothing
                          ? length == copy
                          : length >= copy && (length - copy) % NewHeaderRecordLength == 0;
    // Only the first `copy` bytes are hashed, so records added after them leave the digest
    // unchanged.
    return fits && digestOfBytes(walk, file, copy, Step::ReadOldRecord) == copied.newDigest;
}

bool holdsRecordsCopied(Walk& walk, FileHandle file, std::uint32_t length, const AreaProgress& copied) {
    // The count of copied records comes from the copy's new-form length. The file, still in the
    // old form, must hold at least that many old records, and their conversion must hash to the
    // copy's digest.
    const std::uint32_t records = copied.newLength / NewHeaderRecordLength;
    if (records == 0) return length == 0;
    return recordCount(length, OldHeaderRecordLength) >= records &&
           digestOfConverted(walk, file, records, Step::ReadOldRecord) == copied.newDigest;
}

}  // namespace converter
