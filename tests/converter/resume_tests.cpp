/*
 * Rebuilds the data directory in each state an interrupted run or a user's hand can leave, then
 * writes the matching progress record through the converter's own RunProgress. It then runs
 * runConverter as a resumed run and checks the exit status, a text in the console output and the
 * files afterwards. A finished case must hold exactly the files of one uninterrupted run, adjusted
 * by the files the case says were changed by hand. A refused case must hold exactly the files it
 * started with.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/line_writer.h"
#include "converter/progress_record.h"
#include "converter/record_digest.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/converter/two_area_sample.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

// mvcvt190 --resume over every state an interrupted run leaves, with the
// progress record it leaves, and over states a user's hand makes of them
// (backups deleted to free room, no progress record at all): each is
// finished keeping every record, or refused without changing anything.

namespace {

using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;
using converter::AreaStep;
using namespace oracle;

using namespace sample;
// One uninterrupted run's result, besides MORVEL.CFG and the area list.
const Files Converted = {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General},
                         {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}};

// Turns data-directory names into installation paths and adds the given configuration record and
// the sample area list. Each case then lists only the data files that differ.
Files withPrefix(const Files& data, const std::string& config) {
    Files files = {{"MORVEL/MORVEL.CFG", config}, {"MORVEL/DATA/MORVEL.ARE", Areas}};
    for (const auto& [name, bytes] : data) files["MORVEL/DATA/" + name] = bytes;
    return files;
}

// An area's step in the progress record; Copied with the work file's bytes.
struct Noted {
    std::string baseName;
    AreaStep step;
    // Left empty for Done steps, so these are noted with length 0 and the digest of no bytes.
    std::string work = {};
};
using Progress = std::optional<std::vector<Noted>>;
// With NoRecord, writeProgress is never called. Begun still writes a record, through start, with
// no area noted.
const Progress NoRecord = std::nullopt;
const Progress Begun = std::vector<Noted>{};  // the run stopped before its first area

// The progress record as the converter's own code writes it.
void writeProgress(const InstallationBuilder& installation, const std::vector<Noted>& steps) {
    std::unique_ptr<platform::DosServices> dos = installation.open();
    // ASSERT_TRUE returns only from this void function, so the calling test goes on without a
    // progress record while the failure is still reported.
    ASSERT_TRUE(dos);
    RecordedConsole console;
    // What these calls print goes to a console that is never read; only the record they leave
    // behind matters.
    converter::LineWriter out(console);
    converter::EndAtFirstFailure failures;
    converter::Walk walk{*dos, out, failures, {}};
    converter::RunProgress progress("DATA\\");
    // start comes before any note. Each note carries the area's step, its work file's byte count
    // and the RecordDigest of those bytes.
    progress.start(walk);
    for (const Noted& noted : steps) {
        converter::RecordDigest digest;
        digest.add(noted.work.data(), noted.work.size());
        progress.note(walk, noted.baseName,
                      {noted.step, static_cast<std::uint32_t>(noted.work.size()), digest.value()});
    }
}

// One row of the table. Status 0 means the run is expected to finish, and 1 means it is refused.
struct Case {
    std::string name;
    Files data;  // the data directory as the interruption left it
    Progress progress;
    int status;
    // Matched as a substring anywhere in the console output, so it may be part of a longer line.
    std::string says;  // a line the run must show
    // Finished: the files of one uninterrupted run that a user deleted
    // (none) or the mail program changed since (their bytes).
    std::map<std::string, std::optional<std::string>> byHand = {};
    // False only for the case whose MORVEL.CFG keeps the unstamped configuration bytes.
    bool stamped = true;
};

TEST(Resume, FinishesWhatAnInterruptedRunLeavesAndRefusesTheRest) {
    const std::vector<Case> cases = {
        {"stamped, no area begun", {{"GENERAL.HDR", General}, {"LOCAL.HDR", Local}}, Begun, 0,
         areaLine("Not converted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area: partial work file",
         {{"GENERAL.HDR", General}, {"GENERAL.H$$", NewGeneral.substr(0, 210)}, {"LOCAL.HDR", Local}}, Begun, 0,
         areaLine("Interrupted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area: whole work file, names not yet changed",
         {{"GENERAL.HDR", General}, {"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 0, progress("General", "DATA\\GENERAL.HDR")},
        {"first area: a stale backup the header file holds, not yet deleted",
         {{"GENERAL.HDR", General}, {"GENERAL.bak", General.substr(0, 160)}, {"LOCAL.HDR", Local}}, Begun, 0,
         progress("General", "DATA\\GENERAL.HDR")},
        {"first area between its renames",
         {{"GENERAL.bak", General}, {"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 0,
         areaLine("Interrupted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area renamed, not yet noted done",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area done, second not begun",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Done}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR")},
        {"second area: partial work file",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local},
          {"LOCAL.H$$", NewLocal.substr(0, 100)}},
         std::vector<Noted>{{"GENERAL", AreaStep::Done}}, 0, progress("Local", "DATA\\LOCAL.HDR")},
        {"second area between its renames",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", NewLocal}},
         std::vector<Noted>{{"GENERAL", AreaStep::Done}, {"LOCAL", AreaStep::Copied, NewLocal}}, 0,
         progress("Local", "DATA\\LOCAL.HDR")},
        {"every area done, the progress record gone at the end", Converted, NoRecord, 0,
         areaLine("Already converted: ", "Local", "DATA\\LOCAL.HDR")},
        // What a user's hand makes of them: backups deleted to free room.
        {"between the renames, the backup deleted: the work file alone holds the records",
         {{"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 0,
         areaLine("Interrupted: ", "General", "DATA\\GENERAL.HDR"), {{"GENERAL.BAK", std::nullopt}}},
        {"first area done, its backup deleted", {{"GENERAL.HDR", NewGeneral}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Done}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR"), {{"GENERAL.BAK", std::nullopt}}},
        {"first area renamed, its backup deleted before it was noted done",
         {{"GENERAL.HDR", NewGeneral}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR"), {{"GENERAL.BAK", std::nullopt}}},
        {"first area done and changed since by the mail program, its backup deleted",
         {{"GENERAL.HDR", "X" + NewGeneral.substr(1)}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Done}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR"),
         {{"GENERAL.BAK", std::nullopt}, {"GENERAL.HDR", "X" + NewGeneral.substr(1)}}},
        // Refused, nothing changed.
        {"not stamped", {{"GENERAL.HDR", General}, {"LOCAL.HDR", Local}}, NoRecord, 1, "MORVEL.CFG is not stamped",
         {}, false},
        {"the work file alone, and no progress record to vouch for it",
         {{"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}}, Begun, 1, "Cannot finish: General"},
        {"a converted header file alone, and no progress record",
         {{"GENERAL.HDR", NewGeneral}, {"LOCAL.HDR", Local}}, NoRecord, 1,
         "neither a progress record nor a backup tells whether DATA\\GENERAL.HDR was converted"},
        {"a backup the header file does not hold",
         {{"GENERAL.HDR", General}, {"GENERAL.bak", B::headerBytes(320, 7)}, {"LOCAL.HDR", Local}}, Begun, 1,
         "Cannot finish: General"},
        {"a backup with neither header nor work file", {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}}, Begun, 1,
         "Cannot finish: Local"},
        {"a backup with a partial work file and no header file",
         {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", NewLocal.substr(0, 210)}}, Begun, 1,
         "Cannot finish: Local"},
        {"a work file that is not the backup's records converted",
         {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", widened(General, 2)}}, Begun, 1,
         "does not hold its records converted"},
        {"a header file changed since its records were copied, its work file gone",
         {{"GENERAL.HDR", "X" + General.substr(1)}, {"LOCAL.HDR", Local}},
         std::vector<Noted>{{"GENERAL", AreaStep::Copied, NewGeneral}}, 1, "changed since"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every other case starts from an already stamped configuration; the unstamped one must be
        // refused with "MORVEL.CFG is not stamped".
        const std::string config = c.stamped ? stamped(Config) : Config;
        InstallationBuilder installation("DATA\\");
        for (const auto& [path, bytes] : withPrefix(c.data, config)) installation.write(path, bytes);
        // Written after the data files and before the snapshot, so whatever the record puts on
        // disk is part of what a refused run must leave unchanged.
        if (c.progress) writeProgress(installation, *c.progress);
        Files before = installation.snapshot();
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        RecordedConsole console;
        // Run with an empty notice callback and the final flag set, as for mvcvt190 --resume.
        EXPECT_EQ(converter::runConverter(*dos, console, {}, true), c.status) << console.output;
        EXPECT_NE(console.output.find(c.says), std::string::npos) << console.output;
        // Finished: the files of one uninterrupted run, but for those a
        // user's hand changed. Refused: the files as found.
        Files expected = before;
        // A finished run is held to the files of one uninterrupted run, with the configuration
        // stamped. byHand then replaces a file's bytes, or drops the file for nullopt, as with a
        // GENERAL.BAK a user deleted.
        if (c.status == 0) {
            expected = withPrefix(Converted, stamped(Config));
            for (const auto& [name, bytes] : c.byHand) {
                if (bytes) expected["MORVEL/DATA/" + name] = *bytes;
                else expected.erase("MORVEL/DATA/" + name);
            }
        }
        Files after = installation.snapshot();
        // Comparing in both directions means a missing file, a differing file or any extra file,
        // such as a leftover work file, each fail the case.
        for (const auto& [path, bytes] : expected)
            EXPECT_TRUE(after.count(path) && after[path] == bytes) << path << " is missing or differs";
        for (const auto& [path, bytes] : after) EXPECT_TRUE(expected.count(path)) << path << " should not be there";
        if (c.status == 0) {
            // A finished resume must end its output with the same closing text an uninterrupted
            // run prints.
            EXPECT_TRUE(console.output.ends_with(closing())) << console.output;
        }
    }
}

}  // namespace
