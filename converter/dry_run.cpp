/*
 * Dry run of a conversion: Check goes over the same files in the same order, opening them only for
 * reading. It starts with MORVEL.CFG and its guard, then DataPath, the area list, and each area's
 * header file with its work and backup leftovers. Every problem goes through report, which prints
 * it in the error report's shape and counts it in stops_; verdict turns that count into the exit
 * status. Room gathers, area by area, the disk the new header files would take, and checkRoom
 * compares its peak with the free space after every area is read.
 */
#include "converter/dry_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/error_report.h"
#include "converter/header_file.h"
#include "converter/line_writer.h"
#include "converter/records.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosError;
using platform::DosServices;
using platform::FileHandle;

constexpr std::string_view ConfigFileName = "MORVEL.CFG";
constexpr std::string_view AreaListName = "MORVEL.ARE";

// Where a conversion would stop, and why in plain words.
struct Stop {
    // The error and step the conversion's own report would show; report prints the step through
    // location.
    DosError error;
    Step step;
    std::string why;
};

// What the run so far would ask of the data directory's disk: every new
// header file is written while its old one is kept as the backup.
struct Room {
    // 1 counts bytes exactly; run replaces it with the disk's cluster size when that is known and
    // not zero.
    std::uint32_t clusterSize = 1;
    std::uint64_t running = 0;  // what the run has written after the area so far
    // The highest value running has reached: freed leftovers lower running, never peak.
    std::uint64_t peak = 0;

    // Rounds up to whole clusters: with 512-byte clusters, 1000 bytes take (1000 + 511) / 512 = 2
    // clusters, so 1024 bytes.
    std::uint64_t clusters(std::uint64_t bytes) const { return (bytes + clusterSize - 1) / clusterSize * clusterSize; }
    // Clamped, so freeing more than has been written leaves running at zero instead of wrapping
    // the unsigned total.
    void freed(std::uint64_t bytes) { running -= std::min(running, clusters(bytes)); }
    void written(std::uint64_t bytes) {
        running += clusters(bytes);
        peak = std::max(peak, running);
    }
};

class Check {
public:
    Check(DosServices& dos, platform::Console& console) : dos_(dos), out_(console) {}
    int run();

private:
    // The configuration record when a conversion would go on past the guard.
    std::optional<ConfigRecord> checkConfig();
    void checkAreas(const std::string& dataPath, DosError createError);
    std::optional<Stop> checkArea(const std::string& dataPath, const AreaRecord& area, DosError createError,
                                  std::uint32_t& count);
    std::optional<Stop> readHeaderFile(const std::string& name, DosError createError, std::uint32_t& count);
    std::optional<Stop> checkLeftover(const std::string& name, Step step, DosError createError);
    void checkRoom(const std::string& dataPath);
    void report(const Stop& stop);
    int verdict();

    DosServices& dos_;
    LineWriter out_;
    Room room_;
    // Problems found so far; a missing MORVEL.CFG and an already stamped one are counted here
    // directly, without a report line.
    int stops_ = 0;
};

// The same text writeErrorReport gives, after "Would stop: ", then the plain-words reason when
// there is one.
void Check::report(const Stop& stop) {
    ++stops_;
    out_.text("Would stop: ");
    out_.text(platform::errorText(stop.error));
    out_.text(" in module MVCVT190 at address ");
    out_.line(location(stop.step));
    if (!stop.why.empty()) out_.line("  (" + stop.why + ")");
}

// Any stop at all fails the check: two stops end in "(2 problems)", one in "(1 problem)".
int Check::verdict() {
    out_.endLine();
    if (stops_ == 0) {
        out_.line("Check passed: a conversion is expected to finish.");
        return ExitCheckPassed;
    }
    out_.line("Check failed: a conversion would stop (" + std::to_string(stops_) + " problem" +
              (stops_ == 1 ? "" : "s") + ").");
    return ExitCheckWouldStop;
}

std::optional<ConfigRecord> Check::checkConfig() {
    // Without the file nothing else can be checked; it counts as a stop, though no location is
    // printed.
    if (!dos_.fileExists(ConfigFileName)) {
        out_.text(ConfigFileName);
        out_.line(" not found");
        ++stops_;
        return std::nullopt;
    }
    auto file = dos_.openForReading(ConfigFileName);
    if (!file.ok()) {
        report({file.error, Step::OpenConfig, "MORVEL.CFG cannot be opened"});
        return std::nullopt;
    }
    // A conversion opens it for writing, which a write-protected disk refuses.
    if (DosError here = dos_.mayCreateIn(""); here == DosError::PermissionDenied)
        report({here, Step::OpenConfig, "the disk of MORVEL.CFG is write-protected"});
    // A refused lock is reported as the conversion's OpenConfig stop, and the check still goes on
    // to read the record.
    DosError lock = dos_.lockFile(file.value);
    if (lock != DosError::None) report({lock, Step::OpenConfig, "another conversion is running"});
    ConfigRecord config;
    auto read = dos_.readAt(file.value, 0, config.bytes.data(), ConfigRecordLength);
    // Closed before the read is looked at, so every path out of here leaves no handle on
    // MORVEL.CFG.
    dos_.closeFile(file.value);
    if (!read.ok()) {
        report({read.error, Step::ReadConfig, "MORVEL.CFG cannot be read"});
        return std::nullopt;
    }
    out_.text("Version: ");
    out_.line(config.text(VersionTextField));
    // A stamped configuration ends the check: a conversion would stop at its guard, so no area is
    // read.
    if (isConverted(config)) {
        out_.line("Delete this utility, it can only be used once!");
        ++stops_;
        return std::nullopt;
    }
    out_.line("Guard passed: the installation is not converted yet.");
    // The read-only attribute shows in the directory entry; a conversion would be refused when it
    // writes the stamp, hence the WriteConfig step.
    platform::SearchRecord found{};
    if (dos_.findFirst(ConfigFileName, platform::AnyFileMask, found) == DosError::None &&
        (found.attribute & platform::AttrReadOnly))
        report({DosError::AccessDenied, Step::WriteConfig, "MORVEL.CFG is read-only"});
    return config;
}

std::optional<Stop> Check::readHeaderFile(const std::string& name, DosError createError, std::uint32_t& count) {
    // Zeroed first, so an area that stops before its length is known is shown with 0 records.
    count = 0;
    auto file = dos_.openForReading(name);
    // A missing header file stops only when the directory takes no new file; any other open error
    // stops as the conversion's OpenHeader would.
    if (file.error == DosError::FileNotFound) {
        // A conversion makes a missing header file empty, and converts no record.
        if (createError != DosError::None) return Stop{createError, Step::OpenHeader, "the data directory takes no new file"};
        return std::nullopt;
    }
    if (!file.ok()) return Stop{file.error, Step::OpenHeader, {}};
    auto length = dos_.fileLength(file.value);
    if (!length.ok()) {
        dos_.closeFile(file.value);
        return Stop{length.error, Step::HeaderLength, {}};
    }
    count = recordCount(length.value, OldHeaderRecordLength);
    // Every byte a conversion reads, in large steps.
    std::vector<char> block(OldHeaderRecordLength * 400);
    // Whole records only, in 64 bits: a trailing part record is never read and the product cannot
    // wrap. With 1000 records the loop reads 400, 400, then 200 records.
    std::uint64_t end = std::uint64_t{count} * OldHeaderRecordLength;
    for (std::uint64_t at = 0; at < end; at += block.size()) {
        auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(block.size(), end - at));
        auto read = dos_.readAt(file.value, static_cast<std::uint32_t>(at), block.data(), size);
        if (!read.ok()) {
            dos_.closeFile(file.value);
            return Stop{read.error, Step::ReadOldRecord, {}};
        }
        // A short read means the file ended sooner than its length said; the rest is not asked
        // for.
        if (read.value < size) break;
    }
    DosError closed = dos_.closeFile(file.value);
    if (closed != DosError::None) return Stop{closed, Step::CloseHeader, {}};
    return std::nullopt;
}

std::optional<Stop> Check::checkLeftover(const std::string& name, Step step, DosError createError) {
    platform::SearchRecord found{};
    // Upper-cased as DOS compares names, and searched with directories included, so a directory
    // under the name is found too.
    std::string pattern = platform::dos::upperCased(name);
    constexpr std::uint8_t FilesAndDirectories = platform::AnyFileMask | platform::AttrDirectory;
    if (dos_.findFirst(pattern, FilesAndDirectories, found) != DosError::None) return std::nullopt;
    std::string shown = found.name;
    if (found.attribute & platform::AttrDirectory) {
        // Not deleted, being no file: the name stays taken.
        Step taken = step == Step::DeleteWork ? Step::CreateWork : Step::RenameHeaderToBackup;
        return Stop{DosError::FileExists, taken, shown + " is a directory"};
    }
    // Hidden or system and read-only leftovers each stop at the deleting step, with the error
    // given here.
    if (found.attribute & (platform::AttrHidden | platform::AttrSystem))
        return Stop{DosError::FileNotFound, step, "leftover " + shown + " is hidden or system"};
    if (found.attribute & platform::AttrReadOnly)
        return Stop{DosError::AccessDenied, step, "leftover " + shown + " is read-only"};
    // An ordinary leftover can still only be deleted when the data directory may be changed.
    if (createError != DosError::None) return Stop{createError, step, "the data directory cannot be changed"};
    out_.line("  leftover " + shown + " would be deleted");
    // Deleting it gives its clusters back before this area's new header file is counted.
    room_.freed(found.size);
    return std::nullopt;
}

std::optional<Stop> Check::checkArea(const std::string& dataPath, const AreaRecord& area, DosError createError,
                                     std::uint32_t& count) {
    count = 0;
    std::string_view baseName = baseNameOf(area);
    // Checked first, before any file name is built from it.
    if (!isPlainFileName(baseName)) return Stop{DosError::BadFileName, Step::CheckBaseName, "unsafe base name"};
    std::string headerName = areaFileName(dataPath, baseName, HeaderExtension);
    // The conversion's order: header file, work leftover, backup leftover, then creating the work
    // file; the first problem ends the area. count keeps what readHeaderFile found even when a
    // later check stops.
    if (auto stop = readHeaderFile(headerName, createError, count)) return stop;
    if (auto stop = checkLeftover(areaFileName(dataPath, baseName, WorkExtension), Step::DeleteWork, createError))
        return stop;
    if (auto stop = checkLeftover(areaFileName(dataPath, baseName, BackupExtension), Step::DeleteBackup, createError))
        return stop;
    if (createError != DosError::None) return Stop{createError, Step::CreateWork, "the data directory takes no new file"};
    // The new file is added while the old one stays as the backup: 10 records take 10 ×
    // NewHeaderRecordLength bytes, rounded up to clusters.
    room_.written(std::uint64_t{count} * NewHeaderRecordLength);
    return std::nullopt;
}

void Check::checkAreas(const std::string& dataPath, DosError createError) {
    std::string areaListName = dataPath + std::string(AreaListName);
    out_.text("Reading: ");
    out_.line(areaListName);
    auto areaList = dos_.openForReading(areaListName);
    // A missing area list is no stop unless the data directory takes no new file.
    if (areaList.error == DosError::FileNotFound) {
        if (createError != DosError::None)
            report({createError, Step::OpenAreaList, "the data directory takes no new file"});
        else
            out_.line("  missing: a conversion makes it empty and converts no area");
        return;
    }
    if (!areaList.ok()) {
        report({areaList.error, Step::OpenAreaList, {}});
        return;
    }
    auto length = dos_.fileLength(areaList.value);
    if (!length.ok()) {
        dos_.closeFile(areaList.value);
        report({length.error, Step::AreaListLength, {}});
        return;
    }
    // Whole records only; a part record at the end is not counted.
    std::uint32_t areas = recordCount(length.value, AreaRecordLength);
    out_.line("  " + std::to_string(areas) + (areas == 1 ? " area" : " areas"));
    out_.endLine();
    std::vector<std::string> seen;
    for (std::uint32_t i = 1; i <= areas; ++i) {
        AreaRecord area;
        // Areas are numbered from 1, so area i starts at (i - 1) × AreaRecordLength.
        auto read = dos_.readAt(areaList.value, (i - 1) * std::uint32_t{AreaRecordLength}, area.bytes.data(),
                                AreaRecordLength);
        if (!read.ok()) {
            report({read.error, Step::ReadArea, {}});
            // The areas after a failed read are not checked.
            break;
        }
        std::string_view baseName = baseNameOf(area);
        std::string headerName = areaFileName(dataPath, baseName, HeaderExtension);
        std::string key = platform::dos::upperCased(baseName);
        // As a conversion does: the second mention of a header file leaves it alone.
        if (std::ranges::find(seen, key) != seen.end()) {
            writeAreaLine(out_, "Already converted: ", area, headerName);
            continue;
        }
        std::uint32_t count = 0;
        std::optional<Stop> stop = checkArea(dataPath, area, createError, count);
        // Any leftover lines from checkLeftover come before this area line, and the stop is
        // reported after it.
        out_.text("Area:       ");
        out_.text(area.text(AreaTitleField).substr(0, ShownTitleWidth));
        out_.nextZone();
        out_.line(headerName);
        out_.line("  " + std::to_string(count) + (count == 1 ? " record" : " records"));
        if (stop) report(*stop);
        // An unsafe name is not remembered: its next mention is checked, and reported, again.
        if (!stop || stop->step != Step::CheckBaseName) seen.push_back(std::move(key));
    }
    dos_.closeFile(areaList.value);
}

void Check::checkRoom(const std::string& dataPath) {
    auto space = dos_.diskSpace(dataPath);
    if (!space.ok()) {
        out_.text("Room: unknown (");
        out_.text(platform::errorText(space.error));
        out_.line(")");
        return;
    }
    // Free bytes are whole free clusters, the unit Room counts in.
    std::uint64_t free = space.value.freeClusters * space.value.bytesPerCluster;
    out_.line("Room: " + std::to_string(room_.peak) + " bytes needed, " + std::to_string(free) + " bytes free");
    // Compared with the peak, not the final total: the disk must hold the most the run has written
    // at any point.
    if (room_.peak > free) report({DosError::DiskFull, Step::WriteNewRecord, "the data directory's disk is too small"});
}

int Check::run() {
    out_.line("Checking what a conversion would do; nothing is changed.");
    std::optional<ConfigRecord> config = checkConfig();
    if (!config) return verdict();
    std::string dataPath(trimmed(config->text(DataPathField)));
    out_.text("DataPath: ");
    out_.line(dataPath);
    // Asked once for the whole data directory and handed down to each check that would create or
    // delete there.
    DosError createError = dos_.mayCreateIn(dataPath);
    // A zero cluster size is kept out, since Room::clusters divides by it.
    if (auto space = dos_.diskSpace(dataPath); space.ok() && space.value.bytesPerCluster != 0)
        room_.clusterSize = space.value.bytesPerCluster;
    checkAreas(dataPath, createError);
    checkRoom(dataPath);
    return verdict();
}

}  // namespace

int runCheck(DosServices& dos, platform::Console& console) {
    Check check(dos, console);
    int status = check.run();
    // Closes whatever is still open, whichever way the check ended.
    dos.closeAll();
    return status;
}

}  // namespace converter
