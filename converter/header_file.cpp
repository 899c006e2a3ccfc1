#include "converter/header_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <limits>
#include <optional>
#include <vector>

#include "converter/area_content.h"
#include "converter/area_survey.h"
#include "converter/error_report.h"
#include "converter/record_digest.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosError;
using platform::DosServices;
using platform::FileHandle;

// What the work file will hold; a file cannot grow past 4 GB.
std::uint32_t workFileLength(std::uint32_t count) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{count} * NewHeaderRecordLength,
                                                               std::numeric_limits<std::uint32_t>::max()));
}

// The status line of a header file that takes long: after a second, how
// much of it is copied, in percent and bytes, until its area ends.
class CopyStatus {
public:
    CopyStatus(platform::StatusLine* line, const std::string& name, std::uint64_t total)
        : line_(line), name_(name), total_(total), start_(Clock::now()) {}
    ~CopyStatus() {
        if (line_ != nullptr) line_->erase();
    }
    CopyStatus(const CopyStatus&) = delete;
    CopyStatus& operator=(const CopyStatus&) = delete;

    void reached(std::uint64_t done) {
        if (line_ == nullptr || total_ == 0 || Clock::now() - start_ < std::chrono::seconds(1)) return;
        done = std::min(done, total_);
        const int percent = static_cast<int>(done * 100 / total_);
        if (percent == percent_) return;
        percent_ = percent;
        line_->show(name_ + ": " + std::to_string(percent) + "% (" + std::to_string(done) + " of " +
                    std::to_string(total_) + " bytes)");
    }

private:
    using Clock = std::chrono::steady_clock;
    platform::StatusLine* line_;
    std::string name_;
    std::uint64_t total_;
    Clock::time_point start_;
    int percent_ = -1;
};

// What the copy read and wrote, and the digest of what it wrote.
struct Copy {
    std::uint32_t read = 0;     // old records
    std::uint32_t written = 0;  // bytes of the work file
    std::uint64_t digest = 0;
};

Copy copyRecords(Walk& walk, FileHandle header, FileHandle work, std::uint32_t count, CopyStatus& status) {
    constexpr std::uint64_t LastPosition = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t batch = std::min(BatchRecords, count);
    std::vector<char> old(std::size_t{batch} * OldHeaderRecordLength);
    std::vector<char> wide(std::size_t{batch} * NewHeaderRecordLength);
    RecordDigest digest;
    Copy copy;
    for (std::uint32_t first = 1; first <= count && first != 0; first += batch) {
        const std::uint32_t records = std::min(batch, count - first + 1);
        readOldRecords(walk, header, first, records, old, Step::ReadOldRecord);
        copy.read += records;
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
        if (fitting > 0) {
            const std::uint32_t bytes = fitting * std::uint32_t{NewHeaderRecordLength};
            walk.must(walk.dos.writeAt(work, static_cast<std::uint32_t>(position), wide.data(), bytes),
                      Step::WriteNewRecord);
            digest.add(wide.data(), bytes);
            copy.written += bytes;
        }
        if (fitting < records) {
            walk.fail(DosError::DiskFull, Step::WriteNewRecord,
                      "the new header file would pass 4 GiB, which a DOS file cannot");
            break;  // nothing more fits
        }
        status.reached(std::uint64_t{copy.read} * OldHeaderRecordLength);
    }
    copy.digest = digest.value();
    return copy;
}

std::optional<platform::FileStamp> stampOf(Walk& walk, FileHandle file) {
    platform::DosResult<platform::FileStamp> stamp = walk.dos.fileStamp(file);
    if (!stamp.ok()) return std::nullopt;
    return stamp.value;
}

// Whether the header file was last written well before the work file was
// made, both by the clock of the file system that holds them: then any write
// since the copy began, even one that keeps the size, shows as a newer
// modification time. Two seconds is FAT's grain, the coarsest a host keeps,
// and leaves room for a write that was under way when the copy began.
bool settledBefore(const std::optional<platform::FileStamp>& header, const std::optional<platform::FileStamp>& work) {
    constexpr std::int64_t Margin = 2'000'000'000;  // nanoseconds
    return header && work && work->modified - header->modified >= Margin;
}

// Whether the backup, just renamed from the header file, still holds what
// the copy read: the same file, size and modification time, and unless the
// time alone tells, the same records read again. A writer that opened the
// header file by name before the rename has written to it by now, or can
// never reach it again under that name.
bool backupAsCopied(Walk& walk, const std::string& backupName, const std::optional<platform::FileStamp>& before,
                    std::uint32_t headerLength, const Copy& copy, const std::optional<platform::FileStamp>& made) {
    DosServices& dos = walk.dos;
    FileHandle backup = walk.must(dos.openForReading(backupName), Step::ReadBackup);
    std::optional<platform::FileStamp> now = stampOf(walk, backup);
    bool same = walk.must(dos.fileLength(backup), Step::ReadBackup) == headerLength &&
                !(before && now && !platform::sameState(*before, *now));
    if (same && !settledBefore(before, made))
        same = digestOfConverted(walk, backup, copy.written / NewHeaderRecordLength, Step::ReadBackup) == copy.digest;
    walk.must(dos.closeFile(backup), Step::ReadBackup);
    return same;
}

// The new header file takes the old one's owner and permissions; what it
// cannot take is told once, and the conversion goes on.
void passOnProperties(Walk& walk, FileHandle header, FileHandle work) {
    platform::DosResult<platform::PropertiesLeft> left = walk.dos.passOnProperties(header, work);
    if (!left.ok()) {
        walk.notice("mvcvt190: the new header files could not be given the owner and permissions of the old ones (" +
                    std::string(platform::errorText(left.error)) + "); set them before the mail program runs.");
        return;
    }
    if (left.value.owner)
        walk.notice("mvcvt190: the new header files belong to the user who converted them, not to the owners of the "
                    "old ones: only an administrator (root) may give a file away. Give them back (chown, as in the "
                    ".bak files) before the mail program runs.");
    if (left.value.permissions)
        walk.notice("mvcvt190: the new header files could not be given the permissions of the old ones; set them "
                    "as in the .bak files before the mail program runs.");
    if (left.value.extended)
        walk.notice("mvcvt190: the new header files could not be given every extended attribute of the old ones "
                    "(access control lists among them); set them as in the .bak files before the mail program runs.");
}

// --resume, an area stopped between its renames (or whose backup was deleted
// since the first): the work file, checked by the survey, takes the header
// file's name.
void finishRenames(AreaPass& pass, const AreaRecord& area, const AreaFiles& files, const AreaSurvey& survey) {
    Walk& walk = pass.walk;
    writeAreaLine(walk.out, "Converting: ", area, files.header);
    walk.must(walk.dos.renameFile(files.work, files.header), Step::RenameWorkToHeader);
    if (survey.work) pass.converted.add(*survey.work);
    pass.progress.note(walk, baseNameOf(area), {AreaStep::Done, 0, 0});
}

// The first rename undone: the header file changed after its records were
// copied, and keeps every record under its own name.
void undoFirstRename(AreaPass& pass, const AreaRecord& area, const AreaFiles& files) {
    Walk& walk = pass.walk;
    DosError undone = walk.dos.renameFile(files.backup, files.header);
    if (undone != DosError::None)
        walk.notice("mvcvt190: " + files.backup + " holds the records of " + files.header +
                    ", which was written to while it was converted, and could not be given its name back (" +
                    std::string(platform::errorText(undone)) + "). Stop the mail program and rename it by hand.");
    pass.progress.note(walk, baseNameOf(area), {AreaStep::NotBegun, 0, 0});
}

void convertRecords(AreaPass& pass, const AreaRecord& area, const AreaFiles& files) {
    Walk& walk = pass.walk;
    DosServices& dos = walk.dos;
    FileHandle header = walk.must(dos.openFile(files.header), Step::OpenHeader);
    const std::uint32_t headerLength = walk.must(dos.fileLength(header), Step::HeaderLength);
    const std::uint32_t count = recordCount(headerLength, OldHeaderRecordLength);
    const std::optional<platform::FileStamp> before = stampOf(walk, header);
    // Created exclusively: should a work file still be there, its stale bytes
    // would otherwise end up behind the new records.
    FileHandle work = walk.must(dos.createFile(files.work), Step::CreateWork);
    // Room for every record, asked for now: where the disk cannot promise it,
    // each record goes to disk as it is written. Either way a full disk is
    // reported by the record that does not fit, and none is left in part.
    dos.reserveSpace(work, workFileLength(count));
    // Its time of making, by the file system's clock, is when the copy began.
    const std::optional<platform::FileStamp> made = stampOf(walk, work);

    writeAreaLine(walk.out, "Converting: ", area, files.header);
    CopyStatus status(walk.status, files.header, headerLength);
    const Copy copy = copyRecords(walk, header, work, count, status);
    // A program that wrote to the header file meanwhile (the mail program
    // left running) would lose those records behind the renames: the header
    // file keeps them, and the run stops before any name changes.
    const std::optional<platform::FileStamp> after = stampOf(walk, header);
    if (walk.must(dos.fileLength(header), Step::HeaderLength) != headerLength ||
        (before && after && !platform::sameState(*before, *after))) {
        walk.fail(DosError::PermissionDenied, Step::HeaderChanged,
                  files.header + " changed while it was converted; is the mail program still running?");
        return;  // the names stay as they are
    }
    passOnProperties(walk, header, work);
    // Only the new file counts as converted: another name linked to the old
    // one still holds old records, and its area converts them for itself.
    if (made) pass.converted.add(*made);
    walk.must(dos.closeFile(header), Step::CloseHeader);
    walk.must(dos.closeFile(work), Step::CloseWork);
    // The work file is whole and on disk: the progress record notes it, so
    // that a stop from here is finished whatever becomes of the backup.
    const std::string_view baseName = baseNameOf(area);
    pass.progress.note(walk, baseName, {AreaStep::Copied, copy.written, copy.digest});
    // The old records keep a name at every moment: first the backup name,
    // then the new file takes over. Between the two, the backup must still be
    // what was copied; a writer that came after the copy gets its records
    // back under the header file's name.
    walk.must(dos.renameFile(files.header, files.backup), Step::RenameHeaderToBackup);
    if (!backupAsCopied(walk, files.backup, before, headerLength, copy, made)) {
        undoFirstRename(pass, area, files);
        walk.fail(DosError::PermissionDenied, Step::HeaderChanged,
                  files.header + " changed while it was converted; is the mail program still running?");
        return;
    }
    // Never onto a header file made again meanwhile (by the mail program):
    // the rename refuses a taken name.
    DosError second = dos.renameFile(files.work, files.header);
    if (second == DosError::FileExists)
        walk.notice("mvcvt190: " + files.header + " was made again while the area was converted (is the mail program "
                    "still running?): it holds the records written since, " + files.backup + " the older ones and " +
                    files.work + " those converted. Stop the mail program, add the records of " + files.header +
                    " to the end of " + files.backup + ", rename that to " + files.header + ", delete " + files.work +
                    " and run mvcvt190 --resume.");
    walk.must(second, Step::RenameWorkToHeader);
    pass.progress.note(walk, baseName, {AreaStep::Done, 0, 0});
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

AreaFiles areaFilesOf(std::string_view dataPath, std::string_view baseName) {
    return {areaFileName(dataPath, baseName, HeaderExtension), areaFileName(dataPath, baseName, WorkExtension),
            areaFileName(dataPath, baseName, BackupExtension)};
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

void convertHeaderFile(AreaPass& pass, const AreaRecord& area) {
    Walk& walk = pass.walk;
    const std::string_view baseName = baseNameOf(area);
    const AreaSurvey survey = surveyArea(pass, baseName);
    const AreaFiles files = areaFilesOf(pass.dataPath, baseName);
    switch (survey.state) {
    case AreaState::Converted:
        if (survey.noteDone) pass.progress.note(walk, baseName, {AreaStep::Done, 0, 0});
        writeAreaLine(walk.out, "Already converted: ", area, files.header);
        return;
    case AreaState::Stuck:
        // The name comes from a record, or the files may hold the only copy
        // of the records: nothing of this area may be touched.
        if (!survey.remedy.empty()) walk.notice("mvcvt190: " + survey.why + ". " + survey.remedy);
        walk.fail(survey.stop.error, survey.stop.step, survey.why);
        return;
    case AreaState::Interrupted:
        finishRenames(pass, area, files, survey);
        return;
    case AreaState::NotConverted:
        break;
    }
    // Leftovers of an earlier attempt go first, once it is sure they hold no
    // record of their own: the work file must start empty, and the backup
    // name must be free for the rename.
    if (survey.deleteWork) walk.must(walk.dos.deleteFile(files.work), Step::DeleteWork);
    if (survey.deleteBackup) walk.must(walk.dos.deleteFile(files.backup), Step::DeleteBackup);
    convertRecords(pass, area, files);
}

}  // namespace converter
