#include "converter/driver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/area_survey.h"
#include "converter/conversion.h"
#include "converter/error_report.h"
#include "converter/header_file.h"
#include "converter/line_writer.h"
#include "converter/progress_record.h"
#include "converter/records.h"
#include "converter/run_lock.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosServices;
using platform::FileHandle;

constexpr std::string_view ConfigFileName = "MORVEL.CFG";
constexpr std::string_view AreaListName = "MORVEL.ARE";

void showUpdatedConfig(LineWriter& out, const ConfigRecord& config) {
    out.line(config.text(VersionTextField));
    out.line(config.text(LongTextField));
    out.endLine();
    out.line("Converting Morvel mail databases to v1.90 format");
    out.endLine();
}

// Held from before the guard is read (MORVEL.CFG) or the configuration is
// stamped (the area list) to the end of the run: a second run started
// meanwhile, from this configuration or from another naming the same data,
// is refused here at once; a check and a conversion are kept apart.
void lockForRun(Walk& walk, FileHandle file, Step step, std::string_view held) {
    platform::DosError locked = walk.dos.lockFile(file);
    if (locked == platform::DosError::None) return;
    std::string what(held);
    switch (walk.dos.lockHolder(file)) {
    case platform::LockHolder::NoLocking:
        // The lock file keeps conversions apart all the same; only a check
        // started meanwhile is not kept out. Told once, whichever file it is.
        walk.notice("mvcvt190: this file system cannot lock files, so a check (mvcvt190 --check) and a conversion "
                    "are not kept apart here; a second conversion is still kept out by the lock file " +
                    std::string(RunLockName) + " in the data directory.");
        return;
    case platform::LockHolder::Readers:
        walk.notice("mvcvt190: a check (mvcvt190 --check) is reading " + what +
                    "; nothing was changed. Run again when it has finished.");
        break;
    case platform::LockHolder::Writer:
        walk.notice("mvcvt190: another conversion of " + what +
                    " is running; nothing was changed. Wait for it and look at its output.");
        break;
    case platform::LockHolder::Nobody:
        break;
    }
    walk.must(locked, step);
}

// The area list, open and held for the run before anything is changed, when
// it is there; one that is not is made empty by the area pass.
std::optional<FileHandle> holdAreaList(Walk& walk, const std::string& areaListName) {
    if (!walk.dos.fileExists(areaListName)) return std::nullopt;
    FileHandle areaList = walk.must(walk.dos.openFile(areaListName), Step::OpenAreaList);
    lockForRun(walk, areaList, Step::LockAreaList, "the data directory (its area list)");
    return areaList;
}

void areaPass(AreaPass& pass, const std::string& areaListName, std::optional<FileHandle> held) {
    Walk& walk = pass.walk;
    DosServices& dos = walk.dos;
    FileHandle areaList = held ? *held : walk.must(dos.openFile(areaListName), Step::OpenAreaList);
    if (!held) lockForRun(walk, areaList, Step::LockAreaList, "the data directory (its area list)");
    std::uint32_t count = recordCount(walk.must(dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    // The header files converted so far, by base name upper-cased as DOS
    // compares names: a second pass over one of them would take its new
    // records for old ones and delete the backup of the first.
    std::vector<std::string> converted;
    // Areas whose header file is a symbolic link go last: the file it leads
    // to may be another area's, which is then converted under its own name
    // first, and the link passed over; converted through the link first, it
    // would leave the link as that area's backup, leading to the new file.
    std::vector<AreaRecord> linked;
    auto convert = [&](const AreaRecord& area) {
        std::string key = platform::dos::upperCased(baseNameOf(area));
        if (std::ranges::find(converted, key) != converted.end()) {
            writeAreaLine(walk.out, "Already converted: ", area,
                          areaFileName(pass.dataPath, baseNameOf(area), HeaderExtension));
            return;
        }
        convertHeaderFile(pass, area);
        converted.push_back(std::move(key));
    };
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area = walk.record<AreaRecord>(areaList, i, Step::ReadArea);
        const std::string_view baseName = baseNameOf(area);
        if (isPlainFileName(baseName) &&
            dos.hostFileType(areaFileName(pass.dataPath, baseName, HeaderExtension)) ==
                platform::HostFileType::SymbolicLink) {
            linked.push_back(area);
            continue;
        }
        convert(area);
    }
    for (const AreaRecord& area : linked) convert(area);
    dos.closeAll();
}

// Each area's state, one line each; false when one of them is in no state a
// run leaves, or in one no rule tells for certain.
bool surveyAreas(AreaPass& pass, FileHandle areaList) {
    Walk& walk = pass.walk;
    std::uint32_t count =
        recordCount(walk.must(walk.dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    bool finishable = true;
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area = walk.record<AreaRecord>(areaList, i, Step::ReadArea);
        AreaSurvey survey = surveyArea(pass, baseNameOf(area));
        const bool interrupted =
            survey.state == AreaState::Interrupted || (survey.state == AreaState::NotConverted && survey.deleteWork);
        std::string_view label = survey.state == AreaState::Stuck       ? "Cannot finish: "
                                 : survey.state == AreaState::Converted ? "Converted: "
                                 : interrupted                          ? "Interrupted: "
                                                                        : "Not converted: ";
        writeAreaLine(walk.out, label, area, areaFileName(pass.dataPath, baseNameOf(area), HeaderExtension));
        if (!survey.found.empty()) walk.out.line("  found: " + survey.found);
        if (survey.state == AreaState::Stuck) {
            walk.out.line("  (" + survey.why + ")");
            finishable = false;
        }
    }
    return finishable;
}

void showClosingLines(LineWriter& out) {
    out.endLine();
    out.line("From and To fields have been lengthed from 25 to 50 characters.");
    out.endLine();
    out.line("Finished!");
    out.endLine();
    out.line("You can now run Morvel v1.9?.");
}

// Where the walk gives up before any change: the lock file goes again.
WalkEnd endUnchanged(Walk& walk, WalkEnd end) {
    walk.dos.closeAll();
    endRunLock(walk);
    return end;
}

}  // namespace

// The three normal ends return; a failed step goes to the walk's failures.
WalkEnd walkConversion(Walk& walk) {
    DosServices& dos = walk.dos;
    LineWriter& out = walk.out;
    if (!dos.fileExists(ConfigFileName)) {
        out.text(ConfigFileName);
        out.line(" not found");
        return WalkEnd::NoConfigFile;
    }
    FileHandle configFile = walk.must(dos.openFile(ConfigFileName), Step::OpenConfig);
    lockForRun(walk, configFile, Step::OpenConfig, "this installation");
    const std::uint32_t configLength = walk.must(dos.fileLength(configFile), Step::ReadConfig);
    const ConfigRecord config = walk.record<ConfigRecord>(configFile, 1, Step::ReadConfig);
    const bool stamped = isConverted(config);
    if (!walk.resume && stamped) {
        out.line("Delete this utility, it can only be used once!");
        dos.closeAll();
        return WalkEnd::AlreadyConverted;
    }
    if (walk.resume && !stamped) {
        out.line("MORVEL.CFG is not stamped: no conversion was started, so there is none to finish.");
        out.line("Nothing was changed. Run mvcvt190 without --resume to convert.");
        dos.closeAll();
        return WalkEnd::CannotResume;
    }
    const std::string dataPath(trimmed(config.text(DataPathField)));
    const std::string areaListName = dataPath + std::string(AreaListName);
    std::optional<FileHandle> areaList = holdAreaList(walk, areaListName);
    takeRunLock(walk, dataPath, stamped);
    RunProgress progress(dataPath);
    progress.read(walk);
    AreaPass pass{walk, dataPath, progress, progress.found() || !stamped};
    if (walk.resume) {
        out.line("Finishing an interrupted conversion. The areas of " + areaListName + ":");
        if (areaList && !surveyAreas(pass, *areaList)) {
            out.endLine();
            out.line("Nothing was changed: the files marked \"Cannot finish\" are not what an interrupted");
            out.line("conversion leaves. Put them right by hand, or restore the backup and run again.");
            return endUnchanged(walk, WalkEnd::CannotResume);
        }
        out.endLine();
    }
    // On disk before the stamp: a stamped installation then always has its
    // progress record until the run has finished.
    progress.start(walk);
    // Stamped before the first area is touched, so that a plain run started
    // again stops at the guard. --resume writes the record again where a stop
    // tore its write (the stamp landed, LongText did not): the update is the
    // same whatever part of it reached the disk.
    ConfigRecord updated = config;
    updateConfigRecord(updated);
    if (updated.bytes != config.bytes || configLength < ConfigRecordLength) {
        const platform::DosError written = dos.writeAt(configFile, 0, updated.bytes.data(), ConfigRecordLength);
        // Refused (a read-only MORVEL.CFG), the stamp is not there: the run
        // has changed nothing, and its progress record goes again.
        if (written != platform::DosError::None) progress.remove(walk);
        walk.must(written, Step::WriteConfig);
    }
    walk.must(dos.closeFile(configFile), Step::CloseConfig);
    showUpdatedConfig(out, updated);

    out.text("Reading: ");
    out.line(areaListName);
    out.endLine();
    areaPass(pass, areaListName, areaList);
    progress.remove(walk);
    endRunLock(walk);
    showClosingLines(out);
    return WalkEnd::Finished;
}

int runConverter(DosServices& dos, platform::Console& console, const Notice& notice, bool resume,
                 platform::StatusLine* status) {
    LineWriter out(console);
    EndAtFirstFailure failures;
    Walk walk{dos, out, failures, toldOnce(besideStatus(notice, status)), resume, {}, status};
    try {
        return walkConversion(walk) == WalkEnd::CannotResume ? ExitCannotResume : ExitNormal;
    } catch (const RunFailure& failure) {
        // Nothing is undone: every file stays as the failed step left it, the
        // progress record with them; only the lock file goes.
        dos.closeAll();
        letGoOfRunLock(walk);
        writeErrorReport(console, failure);
        return ExitAfterReport;
    }
}

}  // namespace converter
