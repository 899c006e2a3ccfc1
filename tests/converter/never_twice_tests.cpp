#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/converter/two_area_sample.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

// A header file is converted once, whatever starts the run again: an
// un-stamped MORVEL.CFG, a second configuration naming the same data, one
// file under two names, or the mail program writing meanwhile.

namespace {

using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;
using namespace oracle;

using namespace sample;
const std::string Start = opening(Config, "DATA\\MORVEL.ARE");

std::string already(std::string_view title, std::string_view file) {
    return areaLine("Already converted: ", title, file);
}

struct Case {
    std::string name;
    Files before;  // besides MORVEL.CFG and the area list
    int status;
    std::string output;  // after the opening lines
    Files after;         // besides the stamped MORVEL.CFG and the area list
    std::function<void(const InstallationBuilder&)> prepare = nullptr;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    InstallationBuilder installation("DATA\\");
    installation.write("MORVEL/MORVEL.CFG", Config);
    installation.write("MORVEL/DATA/MORVEL.ARE", Areas);
    for (const auto& [path, bytes] : c.before) installation.write("MORVEL/DATA/" + path, bytes);
    if (c.prepare) c.prepare(installation);
    std::unique_ptr<platform::DosServices> dos = installation.open();
    ASSERT_TRUE(dos);
    RecordedConsole console;
    EXPECT_EQ(converter::runConverter(*dos, console), c.status);
    EXPECT_EQ(console.output, Start + c.output);
    Files expected = {{"MORVEL/MORVEL.CFG", stamped(Config)}, {"MORVEL/DATA/MORVEL.ARE", Areas}};
    for (const auto& [path, bytes] : c.after) expected["MORVEL/DATA/" + path] = bytes;
    Files after = installation.snapshot();
    for (const auto& [path, bytes] : expected)
        EXPECT_TRUE(after.count(path) && after[path] == bytes) << path << " is missing or differs";
    for (const auto& [path, bytes] : after) {
        // A stopped run leaves the record of its progress for --resume.
        if (c.status == 255 && path.ends_with("MVCVT190.RUN")) continue;
        EXPECT_TRUE(expected.count(path)) << path << " should not be there";
    }
}

TEST(NeverTwice, ConvertedAreasArePassedOver) {
    const std::string added = B::headerBytes(420, 5);  // two records the mail program wrote in the 1.90 form
    const std::vector<Case> cases = {
        {"a finished run, started again un-stamped",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", NewLocal}, {"LOCAL.bak", Local}},
         0, already("General", "DATA\\GENERAL.HDR") + already("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}, {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}}},
        {"a run stopped in its second area, started again un-stamped",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local}, {"LOCAL.H$$", NewLocal.substr(0, 300)}},
         0, already("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}, {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}}},
        {"records the mail program added since in the 1.90 form",
         {{"GENERAL.HDR", NewGeneral + added}, {"GENERAL.bak", General}, {"LOCAL.HDR", Local}},
         0, already("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral + added}, {"GENERAL.BAK", General}, {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}}},
        // Nothing in either tells old from new: converting again loses none.
        {"an empty area converted already is converted again, to the same files",
         {{"GENERAL.HDR", ""}, {"GENERAL.bak", ""}, {"LOCAL.HDR", Local}},
         0, progress("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", ""}, {"GENERAL.BAK", ""}, {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}}},
        // One file under both areas' names: converted as the first, passed over as the second.
        // The link still names the old records once the first area's header
        // file is the new one: the second area converts them for itself.
        {"a header file hard-linked to another",
         {{"GENERAL.HDR", General}},
         0, progress("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}, {"LOCAL.HDR", NewGeneral}, {"LOCAL.BAK", General}},
         [](const InstallationBuilder& installation) {
             std::filesystem::create_hard_link(installation.hostPath("MORVEL/DATA/GENERAL.HDR"),
                                               installation.hostPath("MORVEL/DATA/LOCAL.HDR"));
         }},
#ifndef _WIN32
        {"a header file that is a symbolic link to another",
         {{"GENERAL.HDR", General}},
         0, progress("General", "DATA\\GENERAL.HDR") + already("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}},
         [](const InstallationBuilder& installation) {
             std::filesystem::create_symlink("GENERAL.HDR", installation.hostPath("MORVEL/DATA/LOCAL.HDR"));
         }},
        // The link's area goes last: converted through the link first, it
        // would leave the link as its backup, leading to the new file. (The
        // files compared are the regular ones: the link stays as it was.)
        {"a symbolic link listed before the file it leads to",
         {{"LOCAL.HDR", Local}},
         0, progress("Local", "DATA\\LOCAL.HDR") + already("General", "DATA\\GENERAL.HDR") + closing(),
         {{"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}},
         [](const InstallationBuilder& installation) {
             std::filesystem::create_symlink("LOCAL.HDR", installation.hostPath("MORVEL/DATA/GENERAL.HDR"));
         }},
        {"that conversion, started again un-stamped",
         {{"LOCAL.HDR", NewLocal}, {"LOCAL.bak", Local}},
         0, already("Local", "DATA\\LOCAL.HDR") + already("General", "DATA\\GENERAL.HDR") + closing(),
         {{"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}},
         [](const InstallationBuilder& installation) {
             std::filesystem::create_symlink("LOCAL.HDR", installation.hostPath("MORVEL/DATA/GENERAL.HDR"));
         }},
#endif
    };
    for (const Case& c : cases) check(c);
}

// A leftover backup is deleted only where the header file holds its records
// as they are; where it holds them converted the area is passed over; in
// every other case the backup may be their only copy, and the run stops
// before it changes anything of the area.
TEST(NeverTwice, TheOnlyCopyIsNeverDeleted) {
    const std::string added = B::headerBytes(420, 5);  // two records in the 1.90 form
    const std::string marked = NewGeneral.substr(0, 300) + "R" + NewGeneral.substr(301);  // a message marked read
    const std::string kept = report("File already exists", "0002:0100");
    const Files local = {{"LOCAL.HDR", Local}};
    auto with = [&](Files files) {
        files.insert(local.begin(), local.end());
        return files;
    };
    const std::vector<Case> cases = {
        {"a leftover backup the header file holds, followed by more, is replaced",
         with({{"GENERAL.HDR", General}, {"GENERAL.bak", General.substr(0, 320)}}),
         0, progress("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") + closing(),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}, {"LOCAL.HDR", NewLocal}, {"LOCAL.BAK", Local}}},
        {"a leftover backup of other records is kept",
         with({{"GENERAL.HDR", General}, {"GENERAL.bak", B::headerBytes(320, 7)}}), 255, kept,
         with({{"GENERAL.HDR", General}, {"GENERAL.BAK", B::headerBytes(320, 7)}})},
        {"a leftover backup too short for a record is kept",
         with({{"GENERAL.HDR", NewGeneral.substr(0, 420)}, {"GENERAL.bak", "old backup"}}), 255, kept,
         with({{"GENERAL.HDR", NewGeneral.substr(0, 420)}, {"GENERAL.BAK", "old backup"}})},
        {"a header file one record short of the backup's conversion",
         with({{"GENERAL.HDR", NewGeneral.substr(0, 420)}, {"GENERAL.bak", General}}), 255, kept,
         with({{"GENERAL.HDR", NewGeneral.substr(0, 420)}, {"GENERAL.BAK", General}})},
        {"a converted record the mail program changed since, the stamp taken off",
         with({{"GENERAL.HDR", marked}, {"GENERAL.bak", General}}), 255, kept,
         with({{"GENERAL.HDR", marked}, {"GENERAL.BAK", General}})},
        {"an area converted with no records, 1.90 records added since",
         with({{"GENERAL.HDR", added}, {"GENERAL.bak", ""}}), 255, kept,
         with({{"GENERAL.HDR", added}, {"GENERAL.BAK", ""}})},
        {"a backup whose header file is missing holds the only old records",
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.bak", General}, {"LOCAL.bak", Local}, {"LOCAL.H$$", NewLocal}},
         255, already("General", "DATA\\GENERAL.HDR") + report("File not found", "0002:00D0"),
         {{"GENERAL.HDR", NewGeneral}, {"GENERAL.BAK", General}, {"LOCAL.BAK", Local}, {"LOCAL.H$$", NewLocal}}},
        {"a work file whose header file is missing may hold the only records",
         {{"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}},
         255, report("File not found", "0002:00D0"), {{"GENERAL.H$$", NewGeneral}, {"LOCAL.HDR", Local}}},
    };
    for (const Case& c : cases) check(c);
}

// A copy of MORVEL.CFG elsewhere whose DataPath names the same data: its run
// after the first one's passes over every area.
TEST(NeverTwice, SecondConfigurationNamingTheSameData) {
    const std::string config = B::configRecord("Morvel 1.80   ", "C:\\MORVEL\\DATA\\", "Springfield Morvel BBS");
    InstallationBuilder installation("C:\\MORVEL\\DATA\\");
    installation.write("MORVEL/MORVEL.CFG", config);
    installation.write("COPY/MORVEL.CFG", config);
    installation.write("MORVEL/DATA/MORVEL.ARE", Areas);
    installation.write("MORVEL/DATA/GENERAL.HDR", General);
    installation.write("MORVEL/DATA/LOCAL.HDR", Local);
    const std::string start = opening(config, "C:\\MORVEL\\DATA\\MORVEL.ARE");
    {
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        RecordedConsole console;
        ASSERT_EQ(converter::runConverter(*dos, console), 0) << console.output;
    }
    Files converted = installation.snapshot();
    std::unique_ptr<platform::DosServices> dos = installation.open();
    ASSERT_TRUE(dos);
    ASSERT_EQ(dos->changeDirectory("C:\\COPY"), platform::DosError::None);
    RecordedConsole console;
    EXPECT_EQ(converter::runConverter(*dos, console), 0);
    EXPECT_EQ(console.output, start + already("General", "C:\\MORVEL\\DATA\\GENERAL.HDR") +
                                  already("Local", "C:\\MORVEL\\DATA\\LOCAL.HDR") + closing());
    converted["COPY/MORVEL.CFG"] = stamped(config);
    EXPECT_TRUE(installation.snapshot() == converted) << "the second run changed the data";
    EXPECT_TRUE(converted["MORVEL/DATA/LOCAL.HDR"] == NewLocal && converted["MORVEL/DATA/LOCAL.BAK"] == Local);
}

// The mail program writes to GENERAL.HDR while its records are converted
// (here: when the first converted records are written, after they were read),
// within one tick of the file system's clock: the times the converter sees
// of the header file stay as they were when it was opened. (A program can
// put the modification time back, as the change does here; the change time
// only a clock that did not tick keeps.)
class MailProgramMeanwhile final : public ForwardingDos {
public:
    MailProgramMeanwhile(platform::DosServices& inner, std::function<void()> change)
        : ForwardingDos(inner), change_(std::move(change)) {}
    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override {
        platform::DosResult<platform::FileHandle> made = inner_.createFile(name);
        if (made.ok() && name.ends_with(".H$$")) work_ = made.value;
        return made;
    }
    platform::DosError writeAt(platform::FileHandle file, std::uint32_t position, const void* data,
                               std::uint32_t count) override {
        if (work_ && file == *work_ && change_) std::exchange(change_, nullptr)();
        return inner_.writeAt(file, position, data, count);
    }
    platform::DosResult<platform::FileStamp> fileStamp(platform::FileHandle file) override {
        platform::DosResult<platform::FileStamp> stamp = inner_.fileStamp(file);
        if (stamp.ok()) stamp.value = stamps_.try_emplace(file, stamp.value).first->second;
        return stamp;
    }
    platform::DosError closeFile(platform::FileHandle file) override {
        stamps_.erase(file);
        return inner_.closeFile(file);
    }

private:
    std::function<void()> change_;
    std::optional<platform::FileHandle> work_;
    std::map<platform::FileHandle, platform::FileStamp> stamps_;
};

TEST(NeverTwice, HeaderFileWrittenMeanwhileIsNotReplaced) {
    namespace fs = std::filesystem;
    const std::string record = B::headerBytes(160, 9);
    struct Change {
        std::string name;
        std::uint32_t position;  // where the mail program writes `record`
        std::string after;       // GENERAL.HDR then
    };
    const Change changes[] = {
        {"a record appended", static_cast<std::uint32_t>(General.size()), General + record},
        {"the second record rewritten in place, the size kept", 160,
         General.substr(0, 160) + record + General.substr(320)},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        InstallationBuilder installation("DATA\\");
        installation.write("MORVEL/MORVEL.CFG", Config);
        installation.write("MORVEL/DATA/MORVEL.ARE", Areas);
        installation.write("MORVEL/DATA/GENERAL.HDR", General);
        installation.write("MORVEL/DATA/LOCAL.HDR", Local);
        const fs::path header = installation.hostPath("MORVEL/DATA/GENERAL.HDR");
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        MailProgramMeanwhile mail(*dos, [&] {
            const fs::file_time_type modified = fs::last_write_time(header);
            {
                std::fstream file(header, std::ios::binary | std::ios::in | std::ios::out);
                file.seekp(c.position);
                file << record;
            }
            fs::last_write_time(header, modified);
        });
        RecordedConsole console;
        EXPECT_EQ(converter::runConverter(mail, console), 255);
        EXPECT_EQ(console.output,
                  Start + progress("General", "DATA\\GENERAL.HDR") + report("Permission denied", "0002:00F0"));
        Files after = installation.snapshot();
        EXPECT_TRUE(after["MORVEL/DATA/GENERAL.HDR"] == c.after) << "the header file lost a record";
        EXPECT_FALSE(after.count("MORVEL/DATA/GENERAL.BAK"));
        EXPECT_TRUE(after["MORVEL/DATA/LOCAL.HDR"] == Local);
    }
}

}  // namespace
