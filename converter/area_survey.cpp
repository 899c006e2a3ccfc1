#include "converter/area_survey.h"

#include <utility>

#include "converter/header_file.h"

namespace converter {

using platform::DosServices;
using platform::FileHandle;

namespace {

AreaSurvey surveyFiles(Walk& walk, const std::string& headerName, const std::string& workName,
                       const std::string& backupName, bool header, bool work, bool backup) {
    DosServices& dos = walk.dos;
    // Opened for reading only, and closed again: the survey changes nothing.
    auto holdsBackupConverted = [&](const std::string& name, Followed followed) {
        FileHandle file = walk.must(dos.openForReading(name), Step::ReadBackup);
        std::uint32_t length = walk.must(dos.fileLength(file), Step::ReadBackup);
        bool holds = holdsConvertedBackup(walk, file, length, backupName, followed);
        walk.must(dos.closeFile(file), Step::ReadBackup);
        return holds;
    };
    if (!header && backup) {
        if (!work) return {AreaState::Stuck, backupName + " is there, but neither " + headerName + " nor " + workName, {}};
        if (!holdsBackupConverted(workName, Followed::ByNothing))
            return {AreaState::Stuck, backupName + " is there without " + headerName + ", and " + workName +
                                          " does not hold its records converted", {}};
        return {AreaState::Interrupted, {}, {}};
    }
    if (header && backup && holdsBackupConverted(headerName, Followed::ByNewRecords)) return {AreaState::Converted, {}, {}};
    // An old header file, with or without a leftover work or backup file: the
    // conversion deletes those and starts the area afresh, as a run does.
    return {work ? AreaState::Interrupted : AreaState::NotConverted, {}, {}};
}

}  // namespace

AreaSurvey surveyArea(Walk& walk, std::string_view dataPath, const AreaRecord& area) {
    DosServices& dos = walk.dos;
    std::string_view baseName = baseNameOf(area);
    if (!isPlainFileName(baseName)) return {AreaState::Stuck, "its base name is not a plain file name", {}};
    std::string headerName = areaFileName(dataPath, baseName, HeaderExtension);
    std::string workName = areaFileName(dataPath, baseName, WorkExtension);
    std::string backupName = areaFileName(dataPath, baseName, BackupExtension);
    const bool header = dos.fileExists(headerName);
    const bool backup = dos.fileExists(backupName);
    const bool work = dos.fileExists(workName);
    AreaSurvey survey = surveyFiles(walk, headerName, workName, backupName, header, work, backup);
    if (survey.state == AreaState::Interrupted || survey.state == AreaState::Stuck) {
        const std::pair<bool, const std::string*> files[] = {
            {header, &headerName}, {work, &workName}, {backup, &backupName}};
        for (const auto& [there, name] : files)
            if (there) survey.found += (survey.found.empty() ? "" : ", ") + *name;
    }
    return survey;
}

}  // namespace converter
