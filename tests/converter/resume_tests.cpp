#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/converter/two_area_sample.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

// mvcvt190 --resume over every state an interrupted run leaves, and over
// states no run leaves, which it refuses without changing anything.

namespace {

using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;
using namespace oracle;

using namespace sample;
// One uninterrupted run's result, besides MORVEL.CFG and the area list.
const Files Converted = {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General},
                         {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}};

Files withPrefix(const Files& data, const std::string& config) {
    Files files = {{"MORVEL/MORVEL.CFG", config}, {"MORVEL/DATA/MORVEL.ARE", Areas}};
    for (const auto& [name, bytes] : data) files["MORVEL/DATA/" + name] = bytes;
    return files;
}

struct Case {
    std::string name;
    Files data;  // the data directory as the interruption left it
    int status;
    std::string says;  // a line the run must show
    bool stamped = true;
};

TEST(Resume, FinishesWhatAnInterruptedRunLeavesAndRefusesTheRest) {
    const std::vector<Case> cases = {
        {"stamped, no area begun", {{"GENERAL.HDR", General}, {"LOCAL.HDR", Local}}, 0,
         areaLine("Not converted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area: partial work file",
         {{"GENERAL.HDR", General}, {"GENERAL.H$$", NewGeneral.substr(0, 210)}, {"LOCAL.HDR", Local}}, 0,
         areaLine("Interrupted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area: whole work file, names not yet changed",
         {{"GENERAL.HDR", General}, {"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}}, 0,
         progress("General", "DATA\\GENERAL.HDR")},
        {"first area: stale backup not yet deleted",
         {{"GENERAL.HDR", General}, {"GENERAL.bak", B::headerBytes(320, 7)}, {"LOCAL.HDR", Local}}, 0,
         progress("General", "DATA\\GENERAL.HDR")},
        {"first area between its renames",
         {{"GENERAL.bak", General}, {"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}}, 0,
         areaLine("Interrupted: ", "General", "DATA\\GENERAL.HDR")},
        {"first area done, second not begun",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local}}, 0,
         areaLine("Already converted: ", "General", "DATA\\GENERAL.HDR")},
        {"second area: partial work file",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local},
          {"LOCAL.H$$", NewLocal.substr(0, 100)}}, 0, progress("Local", "DATA\\LOCAL.HDR")},
        {"second area between its renames",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", NewLocal}}, 0,
         progress("Local", "DATA\\LOCAL.HDR")},
        {"every area done", Converted, 0, areaLine("Already converted: ", "Local", "DATA\\LOCAL.HDR")},
        // Refused, nothing changed.
        {"not stamped", {{"GENERAL.HDR", General}, {"LOCAL.HDR", Local}}, 1, "MORVEL.CFG is not stamped", false},
        {"a backup with neither header nor work file",
         {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}}, 1, "Cannot finish: Local"},
        {"a backup with a partial work file and no header file",
         {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", NewLocal.substr(0, 210)}}, 1,
         "Cannot finish: Local"},
        {"a work file that is not the backup's records converted",
         {{"GENERAL.HDR", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", widened(General, 2)}}, 1,
         "does not hold its records converted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string config = c.stamped ? stamped(Config) : Config;
        InstallationBuilder installation("DATA\\");
        for (const auto& [path, bytes] : withPrefix(c.data, config)) installation.write(path, bytes);
        Files before = installation.snapshot();
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        RecordedConsole console;
        EXPECT_EQ(converter::runConverter(*dos, console, {}, true), c.status) << console.output;
        EXPECT_NE(console.output.find(c.says), std::string::npos) << console.output;
        // Finished: exactly the files of one uninterrupted run. Refused: the files as found.
        Files expected = c.status == 0 ? withPrefix(Converted, stamped(Config)) : before;
        Files after = installation.snapshot();
        for (const auto& [path, bytes] : expected)
            EXPECT_TRUE(after.count(path) && after[path] == bytes) << path << " is missing or differs";
        for (const auto& [path, bytes] : after) EXPECT_TRUE(expected.count(path)) << path << " should not be there";
        if (c.status == 0) {
            EXPECT_TRUE(console.output.ends_with(closing())) << console.output;
        }
    }
}

}  // namespace
