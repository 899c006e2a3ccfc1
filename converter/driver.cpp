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
#include "converter/records.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosServices;
using platform::FileHandle;

constexpr std::string_view ConfigFileName = "MORVEL.CFG";
constexpr std::string_view AreaListName = "MORVEL.ARE";

void writeConfigRecord(Walk& walk, FileHandle file, const ConfigRecord& config) {
    walk.must(walk.dos.writeAt(file, 0, config.bytes.data(), ConfigRecordLength), Step::WriteConfig);
    walk.must(walk.dos.closeFile(file), Step::CloseConfig);
}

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
// is refused here instead of converting the same files again.
void lockForRun(Walk& walk, FileHandle file, Step step, std::string_view held) {
    platform::DosError locked = walk.dos.lockFile(file);
    if (locked == platform::DosError::None) return;
    std::string what(held);
    switch (walk.dos.lockHolder(file)) {
    case platform::LockHolder::NoLocking:
        // Refusing here would make the converter useless on such a file
        // system; the user is told what is not guarded instead.
        walk.notice("mvcvt190: the file system of " + what + " cannot lock files, so nothing keeps a second "
                    "conversion from starting meanwhile; make sure only this one runs");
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

void areaPass(Walk& walk, std::string_view dataPath, const std::string& areaListName,
              std::optional<FileHandle> held) {
    DosServices& dos = walk.dos;
    FileHandle areaList = held ? *held : walk.must(dos.openFile(areaListName), Step::OpenAreaList);
    if (!held) lockForRun(walk, areaList, Step::LockAreaList, "the data directory (its area list)");
    std::uint32_t count = recordCount(walk.must(dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    // The header files converted so far, by base name upper-cased as DOS
    // compares names: a second pass over one of them would take its new
    // records for old ones and delete the backup of the first.
    std::vector<std::string> converted;
    ConvertedFiles convertedFiles;
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area = walk.record<AreaRecord>(areaList, i, Step::ReadArea);
        std::string_view baseName = baseNameOf(area);
        std::string key = platform::dos::upperCased(baseName);
        if (std::ranges::find(converted, key) != converted.end()) {
            writeAreaLine(walk.out, "Already converted: ", area, areaFileName(dataPath, baseName, HeaderExtension));
            continue;
        }
        convertHeaderFile(walk, dataPath, area, convertedFiles);
        converted.push_back(std::move(key));
    }
    dos.closeAll();
}

// Each area's state, one line each; false when one of them is in no state a
// run leaves.
bool surveyAreas(Walk& walk, std::string_view dataPath, FileHandle areaList) {
    std::uint32_t count =
        recordCount(walk.must(walk.dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    bool finishable = true;
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area = walk.record<AreaRecord>(areaList, i, Step::ReadArea);
        AreaSurvey survey = surveyArea(walk, dataPath, area);
        constexpr std::string_view Labels[] = {"Not converted: ", "Converted: ", "Interrupted: ", "Cannot finish: "};
        writeAreaLine(walk.out, Labels[static_cast<int>(survey.state)], area,
                      areaFileName(dataPath, baseNameOf(area), HeaderExtension));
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

// The conversion of a stamped installation, finished: each area's state is
// shown first, and nothing is changed unless every one is a state a run
// leaves; then the areas go as in a run, those converted passed over.
WalkEnd resumeConversion(Walk& walk, const ConfigRecord& config) {
    DosServices& dos = walk.dos;
    LineWriter& out = walk.out;
    if (!isConverted(config)) {
        out.line("MORVEL.CFG is not stamped: no conversion was started, so there is none to finish.");
        out.line("Nothing was changed. Run mvcvt190 without --resume to convert.");
        dos.closeAll();
        return WalkEnd::CannotResume;
    }
    std::string dataPath(trimmed(config.text(DataPathField)));
    std::string areaListName = dataPath + std::string(AreaListName);
    std::optional<FileHandle> areaList = holdAreaList(walk, areaListName);
    out.line("Finishing an interrupted conversion. The areas of " + areaListName + ":");
    if (areaList && !surveyAreas(walk, dataPath, *areaList)) {
        out.endLine();
        out.line("Nothing was changed: the files marked \"Cannot finish\" are not what an interrupted");
        out.line("conversion leaves. Put them right by hand, or restore the backup and run again.");
        dos.closeAll();
        return WalkEnd::CannotResume;
    }
    out.endLine();
    showUpdatedConfig(out, config);
    out.text("Reading: ");
    out.line(areaListName);
    out.endLine();
    areaPass(walk, dataPath, areaListName, areaList);
    showClosingLines(out);
    return WalkEnd::Finished;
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
    ConfigRecord config = walk.record<ConfigRecord>(configFile, 1, Step::ReadConfig);
    if (walk.resume) return resumeConversion(walk, config);
    if (isConverted(config)) {
        out.line("Delete this utility, it can only be used once!");
        dos.closeAll();
        return WalkEnd::AlreadyConverted;
    }
    std::string dataPath(trimmed(config.text(DataPathField)));
    std::string areaListName = dataPath + std::string(AreaListName);
    std::optional<FileHandle> areaList = holdAreaList(walk, areaListName);
    // Stamped before the first area is touched, so that a plain run started
    // again stops at the guard; an area converted already is passed over in
    // any case.
    updateConfigRecord(config);
    writeConfigRecord(walk, configFile, config);
    showUpdatedConfig(out, config);

    out.text("Reading: ");
    out.line(areaListName);
    out.endLine();
    areaPass(walk, dataPath, areaListName, areaList);
    showClosingLines(out);
    return WalkEnd::Finished;
}

int runConverter(DosServices& dos, platform::Console& console, const Notice& notice, bool resume) {
    LineWriter out(console);
    EndAtFirstFailure failures;
    Walk walk{dos, out, failures, notice ? notice : Notice([](std::string_view) {}), resume};
    try {
        return walkConversion(walk) == WalkEnd::CannotResume ? ExitCannotResume : ExitNormal;
    } catch (const RunFailure& failure) {
        // Nothing is undone: every file stays as the failed step left it.
        dos.closeAll();
        writeErrorReport(console, failure);
        return ExitAfterReport;
    }
}

}  // namespace converter
