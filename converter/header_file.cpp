#include "converter/header_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "converter/error_report.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosError;
using platform::DosServices;
using platform::FileHandle;

// Leftovers of an earlier attempt go first: the work file must start empty,
// and the backup name must be free for the rename.
void removeLeftover(Walk& walk, const std::string& name, Step step) {
    if (walk.dos.fileExists(name)) walk.must(walk.dos.deleteFile(name), step);
}

// What the work file will hold; a file cannot grow past 4 GB.
std::uint32_t workFileLength(std::uint32_t count) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{count} * NewHeaderRecordLength,
                                                               std::numeric_limits<std::uint32_t>::max()));
}

// Records go in batches large enough for the files to pass them straight from
// and to the disk (above their 64 KiB blocks): each record is then moved once
// in memory, by its conversion.
constexpr std::uint32_t BatchRecords = 512;

// What the header file held as its records were copied, told again by a
// second read: a change that leaves the size and the times as they were (a
// record rewritten in place within one tick of the file system's clock)
// still changes this. 64 bits: a change that gives the same digest by chance
// is not to be expected in any number of runs.
class RecordDigest {
public:
    // Eight words at a time, each into a lane of its own, so that the
    // multiplications do not wait for each other.
    void add(const char* bytes, std::size_t count) {
        std::size_t at = 0;
        for (; at + sizeof lanes_ <= count; at += sizeof lanes_) {
            std::uint64_t words[Lanes];
            std::memcpy(words, bytes + at, sizeof words);
            for (int lane = 0; lane < Lanes; ++lane) lanes_[lane] = mixed(lanes_[lane], words[lane]);
        }
        for (; at < count; ++at) lanes_[0] = mixed(lanes_[0], static_cast<unsigned char>(bytes[at]));
    }
    std::uint64_t value() const {
        std::uint64_t value = 0;
        for (std::uint64_t lane : lanes_) value = mixed(value, lane);
        return value;
    }

private:
    static constexpr int Lanes = 8;
    static std::uint64_t mixed(std::uint64_t value, std::uint64_t word) {
        return std::rotl((value ^ word) * 0x100000001b3, 29);
    }
    std::uint64_t lanes_[Lanes] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// Records first..first+records-1 of the header file; what lies past the end
// of the file reads as zero bytes.
void readOldRecords(Walk& walk, FileHandle header, std::uint32_t first, std::uint32_t records, std::vector<char>& old) {
    const std::uint32_t oldBytes = records * std::uint32_t{OldHeaderRecordLength};
    const std::uint32_t got = walk.must(
        walk.dos.readAt(header, (first - 1) * std::uint32_t{OldHeaderRecordLength}, old.data(), oldBytes),
        Step::ReadOldRecord);
    std::fill(old.begin() + std::min(got, oldBytes), old.begin() + oldBytes, '\0');
}

// The digest of the header file's first `count` records, read as copyRecords reads them.
std::uint64_t digestOfRecords(Walk& walk, FileHandle header, std::uint32_t count) {
    const std::uint32_t batch = std::min(BatchRecords, count);
    std::vector<char> old(std::size_t{batch} * OldHeaderRecordLength);
    RecordDigest digest;
    for (std::uint32_t first = 1; first <= count && first != 0; first += batch) {
        const std::uint32_t records = std::min(batch, count - first + 1);
        readOldRecords(walk, header, first, records, old);
        digest.add(old.data(), std::size_t{records} * OldHeaderRecordLength);
    }
    return digest.value();
}

// Gives how many records it read, and their digest.
std::uint32_t copyRecords(Walk& walk, FileHandle header, FileHandle work, std::uint32_t count, RecordDigest& digest) {
    constexpr std::uint64_t LastPosition = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t batch = std::min(BatchRecords, count);
    std::vector<char> old(std::size_t{batch} * OldHeaderRecordLength);
    std::vector<char> wide(std::size_t{batch} * NewHeaderRecordLength);
    std::uint32_t read = 0;
    for (std::uint32_t first = 1; first <= count && first != 0; first += batch) {
        const std::uint32_t records = std::min(batch, count - first + 1);
        readOldRecords(walk, header, first, records, old);
        digest.add(old.data(), std::size_t{records} * OldHeaderRecordLength);
        read += records;
        for (std::uint32_t k = 0; k < records; ++k)
            convertHeaderBytes(old.data() + std::size_t{k} * OldHeaderRecordLength,
                               wide.data() + std::size_t{k} * NewHeaderRecordLength);
        // A file cannot grow past 4 GB; wrapping the position would overwrite
        // earlier records. The records that fit are written, then the first
        // that does not is reported.
        const std::uint64_t position = std::uint64_t{first - 1} * NewHeaderRecordLength;
        const std::uint64_t room = position > LastPosition ? 0 : LastPosition - position + 1;
        const std::uint32_t fitting =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(records, room / NewHeaderRecordLength));
        if (fitting > 0)
            walk.must(walk.dos.writeAt(work, static_cast<std::uint32_t>(position), wide.data(),
                             fitting * std::uint32_t{NewHeaderRecordLength}),
                 Step::WriteNewRecord);
        if (fitting < records) {
            walk.fail(DosError::DiskFull, Step::WriteNewRecord, "the new header file would pass 4 GiB, which a DOS file cannot");
            break;  // nothing more fits
        }
    }
    return read;
}

}  // namespace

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
    for (std::uint32_t first = 1; same && first <= count; first += batch) {
        const std::uint32_t records = std::min(batch, count - first + 1);
        const std::uint32_t oldBytes = records * std::uint32_t{OldHeaderRecordLength};
        const std::uint32_t newBytes = records * std::uint32_t{NewHeaderRecordLength};
        std::uint32_t got = walk.must(
            dos.readAt(backup, (first - 1) * std::uint32_t{OldHeaderRecordLength}, old.data(), oldBytes),
            Step::ReadBackup);
        std::fill(old.begin() + std::min(got, oldBytes), old.begin() + oldBytes, '\0');
        for (std::uint32_t k = 0; k < records; ++k)
            convertHeaderBytes(old.data() + std::size_t{k} * OldHeaderRecordLength,
                               wide.data() + std::size_t{k} * NewHeaderRecordLength);
        got = walk.must(dos.readAt(header, (first - 1) * std::uint32_t{NewHeaderRecordLength}, held.data(), newBytes),
                        Step::ReadOldRecord);
        same = got == newBytes && std::equal(wide.begin(), wide.begin() + newBytes, held.begin());
    }
    walk.must(dos.closeFile(backup), Step::ReadBackup);
    return same;
}

namespace {

// The header file as it stands, where the services can tell.
std::optional<platform::FileStamp> stampOf(Walk& walk, FileHandle file) {
    platform::DosResult<platform::FileStamp> stamp = walk.dos.fileStamp(file);
    if (!stamp.ok()) return std::nullopt;
    return stamp.value;
}

// Whether the header file's first `count` records are still those the copy
// read. They are read through a handle of their own: the first one's buffer
// may still hold what the copy read.
bool readsAsCopied(Walk& walk, const std::string& headerName, const std::optional<platform::FileStamp>& before,
                   std::uint32_t count, std::uint64_t copied) {
    FileHandle again = walk.must(walk.dos.openForReading(headerName), Step::OpenHeader);
    std::optional<platform::FileStamp> now = stampOf(walk, again);
    bool same = !(before && now && !platform::sameFile(*before, *now)) && digestOfRecords(walk, again, count) == copied;
    walk.must(walk.dos.closeFile(again), Step::CloseHeader);
    return same;
}

// The second rename of a run stopped between its two: the work file, once it
// is found to hold the backup's records converted, takes the header file's name.
void finishRenames(Walk& walk, const AreaRecord& area, const std::string& headerName, const std::string& workName,
                   const std::string& backupName, ConvertedFiles& converted) {
    DosServices& dos = walk.dos;
    FileHandle work = walk.must(dos.openForReading(workName), Step::CreateWork);
    std::uint32_t length = walk.must(dos.fileLength(work), Step::HeaderLength);
    if (!holdsConvertedBackup(walk, work, length, backupName, Followed::ByNothing)) {
        walk.fail(DosError::FileNotFound, Step::KeepBackup,
                  workName + " does not hold the records of " + backupName + " converted, and " + headerName +
                      " is missing");
        return;
    }
    if (std::optional<platform::FileStamp> made = stampOf(walk, work)) converted.add(*made);
    walk.must(dos.closeFile(work), Step::CloseWork);
    writeAreaLine(walk.out, "Converting: ", area, headerName);
    walk.must(dos.renameFile(workName, headerName), Step::RenameWorkToHeader);
}

}  // namespace

bool ConvertedFiles::holds(const platform::FileStamp& file) const {
    return std::ranges::any_of(files_, [&file](const platform::FileStamp& seen) { return platform::sameFile(seen, file); });
}

std::string_view baseNameOf(const AreaRecord& area) { return trimmed(area.text(BaseNameField)); }

std::string areaFileName(std::string_view dataPath, std::string_view baseName, std::string_view extension) {
    std::string name(dataPath);
    name += baseName;
    name += extension;
    return name;
}

bool isPlainFileName(std::string_view baseName) {
    for (unsigned char c : baseName) {
        if (c < 32 || c == '\\' || c == '/' || c == ':' || platform::dos::isWildcard(c)) return false;
    }
    return true;
}

void writeAreaLine(LineWriter& out, std::string_view label, const AreaRecord& area, std::string_view fileName) {
    out.text(label);
    out.text(area.text(AreaTitleField).substr(0, ShownTitleWidth));
    out.nextZone();
    out.text(fileName);
    out.endLine();
}

void convertHeaderFile(Walk& walk, std::string_view dataPath, const AreaRecord& area, ConvertedFiles& converted) {
    DosServices& dos = walk.dos;
    std::string_view baseName = baseNameOf(area);
    // The name comes from a record: it must not steer the deletes and renames
    // below to files outside the data directory.
    if (!isPlainFileName(baseName)) {
        walk.fail(DosError::BadFileName, Step::CheckBaseName, "the base name is not a plain file name");
        return;  // no file of this area may be touched
    }

    std::string headerName = areaFileName(dataPath, baseName, HeaderExtension);
    std::string workName = areaFileName(dataPath, baseName, WorkExtension);
    std::string backupName = areaFileName(dataPath, baseName, BackupExtension);
    // A backup without its header file is what a run stopped between its two
    // renames leaves: the backup holds the only copy of the old records, and
    // making an empty header file in its place would delete it below.
    if (dos.fileExists(backupName) && !dos.fileExists(headerName)) {
        if (walk.resume && dos.fileExists(workName)) {
            finishRenames(walk, area, headerName, workName, backupName, converted);
            return;
        }
        walk.fail(DosError::FileNotFound, Step::KeepBackup,
                  backupName + " holds the only copy of the area's old records and " + headerName + " is missing");
        return;  // nothing of this area may be touched
    }

    FileHandle header = walk.must(dos.openFile(headerName), Step::OpenHeader);
    std::uint32_t headerLength = walk.must(dos.fileLength(header), Step::HeaderLength);
    std::uint32_t count = recordCount(headerLength, OldHeaderRecordLength);
    std::optional<platform::FileStamp> before = stampOf(walk, header);
    if ((before && converted.holds(*before)) ||
        (dos.fileExists(backupName) && holdsConvertedBackup(walk, header, headerLength, backupName, Followed::ByNewRecords))) {
        walk.must(dos.closeFile(header), Step::CloseHeader);
        writeAreaLine(walk.out, "Already converted: ", area, headerName);
        return;
    }

    removeLeftover(walk, workName, Step::DeleteWork);
    removeLeftover(walk, backupName, Step::DeleteBackup);
    // Created exclusively: should a work file still be there, its stale bytes
    // would otherwise end up behind the new records.
    FileHandle work = walk.must(dos.createFile(workName), Step::CreateWork);
    // Room for every record, asked for now: where the disk cannot promise it,
    // each record goes to disk as it is written. Either way a full disk is
    // reported by the record that does not fit, and none is left in part.
    dos.reserveSpace(work, workFileLength(count));

    writeAreaLine(walk.out, "Converting: ", area, headerName);
    RecordDigest copied;
    const std::uint32_t read = copyRecords(walk, header, work, count, copied);
    // A program that wrote to the header file meanwhile (the mail program
    // left running) would lose those records behind the renames: the header
    // file keeps them, and the run stops before any name changes. Size and
    // times tell most changes at once; the bytes read again tell the rest.
    std::optional<platform::FileStamp> after = stampOf(walk, header);
    std::uint32_t lengthAfter = walk.must(dos.fileLength(header), Step::HeaderLength);
    if (lengthAfter != headerLength || (before && after && !platform::sameState(*before, *after)) ||
        !readsAsCopied(walk, headerName, before, read, copied.value())) {
        walk.fail(DosError::PermissionDenied, Step::HeaderChanged,
                  headerName + " changed while it was converted; is the mail program still running?");
        return;  // the names stay as they are
    }
    // Only the new file counts as converted: another name linked to the old
    // one still holds old records, and its area converts them for itself.
    if (std::optional<platform::FileStamp> made = stampOf(walk, work)) converted.add(*made);
    // Both files are on disk before the names change, and the old records keep
    // a name at every moment: first the backup name, then the new file takes over.
    walk.must(dos.closeFile(header), Step::CloseHeader);
    walk.must(dos.closeFile(work), Step::CloseWork);
    walk.must(dos.renameFile(headerName, backupName), Step::RenameHeaderToBackup);
    walk.must(dos.renameFile(workName, headerName), Step::RenameWorkToHeader);
}

}  // namespace converter
