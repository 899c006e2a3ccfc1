#include "converter/area_survey.h"

#include <utility>

#include "converter/area_content.h"

namespace converter {
namespace {

using platform::DosError;
using platform::DosServices;
using platform::FileHandle;

// Put right by hand when no rule tells the area's state for certain.
constexpr std::string_view ByHand =
    "Restore the area's files from the copy made before the conversion, or put them right by hand, and run "
    "mvcvt190 --resume again.";

AreaSurvey stuck(DosError error, Step step, std::string why, std::string remedy) {
    AreaSurvey survey;
    survey.state = AreaState::Stuck;
    survey.stop = {error, step};
    survey.why = std::move(why);
    survey.remedy = std::move(remedy);
    return survey;
}

AreaSurvey converted(bool noteDone) {
    AreaSurvey survey;
    survey.state = AreaState::Converted;
    survey.noteDone = noteDone;
    return survey;
}

AreaSurvey notConverted(bool deleteWork, bool deleteBackup) {
    AreaSurvey survey;
    survey.deleteWork = deleteWork;
    survey.deleteBackup = deleteBackup;
    return survey;
}

struct There {
    bool header, work, backup;
};

// No header file: the only copy of the records may lie under another name.
AreaSurvey withoutHeader(AreaPass& pass, const AreaFiles& files, const AreaProgress& progress, There there) {
    Walk& walk = pass.walk;
    DosServices& dos = walk.dos;
    if (there.backup) {
        // A run stopped between its renames: --resume gives the work file the
        // header file's name once it holds the backup's records converted.
        if (there.work && walk.resume) {
            FileHandle work = walk.must(dos.openForReading(files.work), Step::ReadBackup);
            const std::uint32_t length = walk.must(dos.fileLength(work), Step::ReadBackup);
            const bool holds = holdsConvertedBackup(walk, work, length, files.backup, Followed::ByNothing);
            platform::DosResult<platform::FileStamp> stamp = dos.fileStamp(work);
            walk.must(dos.closeFile(work), Step::ReadBackup);
            if (!holds)
                return stuck(DosError::FileNotFound, Step::KeepBackup,
                             files.backup + " is there without " + files.header + ", and " + files.work +
                                 " does not hold its records converted",
                             std::string(ByHand));
            AreaSurvey survey;
            survey.state = AreaState::Interrupted;
            if (stamp.ok()) survey.work = stamp.value;
            return survey;
        }
        return stuck(DosError::FileNotFound, Step::KeepBackup,
                     files.backup + " holds the only copy of the area's old records and " + files.header +
                         " is missing",
                     "It was left alone. If a conversion stopped between its two renames, finish it with mvcvt190 "
                     "--resume; otherwise rename " + files.backup + " to " + files.header + " and run again.");
    }
    if (there.work) {
        // Alone, the work file is the only copy when the backup was deleted
        // by hand after the first rename: the progress record knows it.
        if (walk.resume && progress.step == AreaStep::Copied) {
            FileHandle work = walk.must(dos.openForReading(files.work), Step::ReadBackup);
            const std::uint32_t length = walk.must(dos.fileLength(work), Step::ReadBackup);
            const bool holds = holdsCopy(walk, work, length, progress, Followed::ByNothing);
            platform::DosResult<platform::FileStamp> stamp = dos.fileStamp(work);
            walk.must(dos.closeFile(work), Step::ReadBackup);
            if (holds) {
                AreaSurvey survey;
                survey.state = AreaState::Interrupted;
                if (stamp.ok()) survey.work = stamp.value;
                return survey;
            }
        }
        return stuck(DosError::FileNotFound, Step::KeepBackup,
                     files.work + " is there without " + files.header +
                         ": it may hold the only copy of the area's records, and nothing tells that it holds them all",
                     "It was left alone. Look at it: if it holds the area's records in the 1.90 form, rename it to " +
                         files.header + "; otherwise move it away. Then run again.");
    }
    if (progress.step == AreaStep::Copied)
        return stuck(DosError::FileNotFound, Step::KeepBackup,
                     "none of the area's files is there, though its records were copied", std::string(ByHand));
    return notConverted(false, false);  // the header file is made empty
}

AreaSurvey withHeader(AreaPass& pass, const AreaFiles& files, const AreaProgress& progress, There there,
                      FileHandle header, std::uint32_t length, const std::optional<platform::FileStamp>& stamp) {
    Walk& walk = pass.walk;
    const bool copied = progress.step == AreaStep::Copied;
    // This run converted the file under another name (a link).
    if (stamp && pass.converted.holds(*stamp)) return converted(false);
    if (there.backup) {
        if (holdsConvertedBackup(walk, header, length, files.backup, Followed::ByNewRecords)) return converted(copied);
        if (holdsBackup(walk, header, length, files.backup)) return notConverted(there.work, true);
        return stuck(DosError::FileExists, Step::KeepLeftover,
                     files.backup + " holds records that " + files.header +
                         " does not hold, neither as they are nor converted: it may be their only copy",
                     "It was not deleted, and the area was left alone. Keep what it holds elsewhere and move it out "
                     "of the data directory, then run again.");
    }
    if (copied) {
        // Names change only after the copy: beside its work file, the header
        // file is the old one, whatever was written to it since.
        if (there.work) return notConverted(true, false);
        if (holdsCopy(walk, header, length, progress, Followed::ByNewRecords)) return converted(true);
        if (holdsRecordsCopied(walk, header, length, progress)) return notConverted(false, false);
        return stuck(DosError::PermissionDenied, Step::HeaderChanged,
                     files.header + " holds neither the records that were copied nor their conversion: it changed "
                                    "since (is the mail program still running?)",
                     std::string(ByHand));
    }
    // Stamped with no progress record: a finished run, or one of an earlier
    // mvcvt190. A header file alone may then be old or converted.
    if (!pass.progressCovers)
        return stuck(DosError::FileNotFound, Step::KeepBackup,
                     "neither a progress record nor a backup tells whether " + files.header + " was converted",
                     std::string(ByHand));
    return notConverted(there.work, false);
}

AreaSurvey surveyFiles(AreaPass& pass, const AreaFiles& files, const AreaProgress& progress, There there) {
    Walk& walk = pass.walk;
    DosServices& dos = walk.dos;
    if (progress.step == AreaStep::Done && !there.header) return converted(false);
    if (!there.header) return withoutHeader(pass, files, progress, there);
    FileHandle header = walk.must(dos.openForReading(files.header), Step::OpenHeader);
    const std::uint32_t length = walk.must(dos.fileLength(header), Step::HeaderLength);
    platform::DosResult<platform::FileStamp> found = dos.fileStamp(header);
    std::optional<platform::FileStamp> stamp;
    if (found.ok()) stamp = found.value;
    // A finished area is trusted whatever its files look like now: the mail
    // program may have changed its records, the user deleted its backup.
    AreaSurvey survey = progress.step == AreaStep::Done
                            ? converted(false)
                            : withHeader(pass, files, progress, there, header, length, stamp);
    walk.must(dos.closeFile(header), Step::CloseHeader);
    // Another area whose header file is this one, through a link, is converted too.
    if (survey.state == AreaState::Converted && stamp) pass.converted.add(*stamp);
    return survey;
}

}  // namespace

AreaSurvey surveyArea(AreaPass& pass, std::string_view baseName) {
    if (!isPlainFileName(baseName))
        return stuck(DosError::BadFileName, Step::CheckBaseName, "the base name is not a plain file name", {});
    DosServices& dos = pass.walk.dos;
    const AreaFiles files = areaFilesOf(pass.dataPath, baseName);
    const There there{dos.fileExists(files.header), dos.fileExists(files.work), dos.fileExists(files.backup)};
    AreaSurvey survey = surveyFiles(pass, files, pass.progress.of(baseName), there);
    if (survey.state == AreaState::Interrupted || survey.state == AreaState::Stuck ||
        (survey.state == AreaState::NotConverted && there.work)) {
        const std::pair<bool, const std::string*> names[] = {
            {there.header, &files.header}, {there.work, &files.work}, {there.backup, &files.backup}};
        for (const auto& [isThere, name] : names)
            if (isThere) survey.found += (survey.found.empty() ? "" : ", ") + *name;
    }
    return survey;
}

}  // namespace converter
