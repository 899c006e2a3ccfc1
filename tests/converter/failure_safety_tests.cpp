#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/host_dos.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/converter/recorded_console.h"
#include "tests/support/failing_dos.h"
#include "tests/support/installation_builder.h"

namespace {

using B = InstallationBuilder;
using Op = FailingDos::Operation;
using platform::DosError;

// Notes the kind of every call that FailingDos counts, so that a test knows
// what the n-th call of a run is.
class CallLog : public platform::DosServices {
public:
    explicit CallLog(platform::DosServices& inner) : inner_(inner) {}
    std::vector<Op> kinds;

    char currentDrive() override { return inner_.currentDrive(); }
    std::string currentDirectory(char drive) override { return inner_.currentDirectory(drive); }
    void closeAll() override { inner_.closeAll(); }
    void selectDrive(char letter) override { note(Op::SelectDrive), inner_.selectDrive(letter); }
    DosError changeDirectory(std::string_view path) override {
        return note(Op::ChangeDirectory), inner_.changeDirectory(path);
    }
    DosError findFirst(std::string_view pattern, std::uint8_t mask, platform::SearchRecord& record) override {
        return note(Op::FindFirst), inner_.findFirst(pattern, mask, record);
    }
    DosError findNext(platform::SearchRecord& record) override { return note(Op::FindNext), inner_.findNext(record); }
    bool fileExists(std::string_view name) override { return note(Op::FileExists), inner_.fileExists(name); }
    DosError deleteFile(std::string_view name) override { return note(Op::Delete), inner_.deleteFile(name); }
    DosError renameFile(std::string_view from, std::string_view to) override {
        return note(Op::Rename), inner_.renameFile(from, to);
    }
    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override {
        return note(Op::Create), inner_.createFile(name);
    }
    platform::DosResult<platform::FileHandle> openFile(std::string_view name) override {
        return note(Op::Open), inner_.openFile(name);
    }
    platform::DosResult<std::uint32_t> fileLength(platform::FileHandle file) override {
        return note(Op::FileLength), inner_.fileLength(file);
    }
    platform::DosResult<std::uint32_t> readAt(platform::FileHandle file, std::uint32_t position, void* buffer,
                                              std::uint32_t count) override {
        return note(Op::Read), inner_.readAt(file, position, buffer, count);
    }
    DosError writeAt(platform::FileHandle file, std::uint32_t position, const void* data,
                     std::uint32_t count) override {
        return note(Op::Write), inner_.writeAt(file, position, data, count);
    }
    DosError closeFile(platform::FileHandle file) override { return note(Op::Close), inner_.closeFile(file); }
    std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) override {
        return note(Op::Allocate), inner_.allocateMemory(paragraphs);
    }

private:
    void note(Op kind) { kinds.push_back(kind); }
    platform::DosServices& inner_;
};

// Two areas in DATA\, one with a work file left by an earlier attempt.
const std::string Config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
const std::string General = B::headerBytes(480, 1);
const std::string Local = B::headerBytes(250, 2);
struct Area {
    std::string path;  // without extension
    std::string old;
    std::size_t records;
};
const Area Areas[] = {{"MORVEL/DATA/GENERAL", General, 3}, {"MORVEL/DATA/LOCAL", Local, 2}};

void build(const InstallationBuilder& installation) {
    installation.write("MORVEL/MORVEL.CFG", Config);
    installation.write("MORVEL/DATA/MORVEL.ARE", B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL"));
    installation.write("MORVEL/DATA/GENERAL.HDR", General);
    installation.write("MORVEL/DATA/LOCAL.HDR", Local);
    installation.write("MORVEL/DATA/LOCAL.H$$", std::string(900, 'w'));
}

platform::HostDosSetup openHost(const InstallationBuilder& installation) {
    return platform::openHostDos(installation.drives().c_str(), installation.installDirectory());
}

// Where each kind of call may fail, by the locations of the steps that make it.
const std::map<Op, std::set<std::string>> Locations = {
    {Op::Open, {"0001:0010", "0001:0050", "0002:0020"}},
    {Op::Read, {"0001:0020", "0001:0070", "0002:0070"}},
    {Op::Write, {"0001:0030", "0002:0080"}},
    {Op::Close, {"0001:0040", "0002:0090", "0002:00A0"}},
    {Op::FileLength, {"0001:0060", "0002:0030"}},
    {Op::Delete, {"0002:0040", "0002:0050"}},
    {Op::Create, {"0002:0060"}},
    {Op::Rename, {"0002:00B0", "0002:00C0"}},
    // A failed existence test finds nothing: the leftover work file then
    // stands in the way of the new one.
    {Op::FileExists, {"0002:0060"}},
};

TEST(FailureSafety, OldRecordsSurviveAFailureAtEveryCall) {
    std::vector<Op> kinds;
    {
        InstallationBuilder installation("DATA\\");
        build(installation);
        platform::HostDosSetup host = openHost(installation);
        ASSERT_TRUE(host.dos) << host.error;
        CallLog log(*host.dos);
        RecordedConsole console;
        ASSERT_EQ(converter::runConverter(log, console), 0) << console.output;
        kinds = log.kinds;
    }
    const DosError errors[] = {DosError::DiskFull, DosError::DeviceIoError, DosError::AccessDenied,
                               DosError::DiskNotReady, DosError::PathNotFound};
    const std::regex reportForm("[\\s\\S]*\r\n(.*) in module MVCVT190 at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n");

    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        ASSERT_LE(static_cast<std::size_t>(n), kinds.size() + 1);
        DosError error = errors[n % std::size(errors)];
        InstallationBuilder installation("DATA\\");
        build(installation);
        platform::HostDosSetup host = openHost(installation);
        ASSERT_TRUE(host.dos) << host.error;
        FailingDos failing(*host.dos);
        failing.failCall(Op::Any, n, error);
        RecordedConsole console;
        int status = converter::runConverter(failing, console);
        std::map<std::string, std::string> files = installation.snapshot();
        bool completed = status == 0 && console.output.ends_with(oracle::closing());
        if (completed) {
            // An unseen failure must not show in the result either.
            for (const Area& area : Areas) {
                EXPECT_TRUE(files[area.path + ".BAK"] == area.old) << area.path;
                EXPECT_TRUE(files[area.path + ".HDR"] == oracle::widened(area.old, area.records)) << area.path;
            }
        }
        if (!failing.failed()) {
            EXPECT_TRUE(completed) << console.output;
            break;
        }

        Op kind = kinds[static_cast<std::size_t>(n - 1)];
        std::smatch report;
        bool reported = std::regex_match(console.output, report, reportForm);
        if (kind == Op::FileExists) {
            // Unseen, a file that is not there changes nothing; MORVEL.CFG unseen ends the run early.
            if (reported) {
                EXPECT_EQ(status, 255);
                EXPECT_EQ(report[1].str(), "File already exists");
            } else {
                EXPECT_EQ(status, 0) << console.output;
            }
        } else {
            EXPECT_EQ(status, 255);
            ASSERT_TRUE(reported) << console.output;
            EXPECT_EQ(report[1].str(), platform::errorText(error));
        }
        if (reported) {
            EXPECT_TRUE(Locations.at(kind).count(report[2].str())) << report[2] << " for call kind " << int(kind);
        }

        for (const Area& area : Areas) {
            EXPECT_TRUE(files[area.path + ".HDR"] == area.old || files[area.path + ".BAK"] == area.old)
                << area.path << " lost its old records";
        }
        std::string config = files["MORVEL/MORVEL.CFG"];
        EXPECT_TRUE(config == Config || config == oracle::stamped(Config)) << "configuration file half written";
    }
    // Every call of the run was made to fail once.
    EXPECT_EQ(static_cast<std::size_t>(n), kinds.size() + 1);
}

}  // namespace
