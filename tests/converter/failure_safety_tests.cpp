#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "converter/driver.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/support/failing_dos.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

namespace {

using B = InstallationBuilder;
using Op = FailingDos::Operation;
using platform::DosError;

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

void build(InstallationBuilder& installation) {
    installation.write("MORVEL/MORVEL.CFG", Config);
    installation.write("MORVEL/DATA/MORVEL.ARE", B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL"));
    installation.write("MORVEL/DATA/GENERAL.HDR", General);
    installation.write("MORVEL/DATA/LOCAL.HDR", Local);
    installation.write("MORVEL/DATA/LOCAL.H$$", std::string(900, 'w'));
}

// Where each kind of call may fail, by the locations of the steps that make it.
const std::map<Op, std::set<std::string>> Locations = {
    // MORVEL.CFG, the area list, the header file, the progress record.
    {Op::Open, {"0001:0010", "0001:0050", "0002:0020", "0001:00A0"}},
    // The header file looked at before its conversion; the backup read again after the first rename.
    {Op::OpenForReading, {"0002:0020", "0002:00E0"}},
    {Op::Lock, {"0001:0010", "0001:0080"}},
    {Op::Read, {"0001:0020", "0001:0070", "0002:0070", "0002:00E0"}},
    {Op::Write, {"0001:0030", "0001:0090", "0001:00A0", "0002:0080"}},
    {Op::Close, {"0001:0040", "0001:0090", "0001:00A0", "0002:0090", "0002:00A0", "0002:00E0"}},
    {Op::FileLength, {"0001:0020", "0001:0060", "0002:0030", "0002:00E0"}},
    // Leftovers; at the end, the progress record and the lock file.
    {Op::Delete, {"0002:0040", "0002:0050", "0001:00C0"}},
    // The lock file, the progress record, the work file.
    {Op::Create, {"0001:0090", "0001:00A0", "0002:0060"}},
    {Op::Rename, {"0002:00B0", "0002:00C0"}},
    // A failed existence test finds nothing: the leftover work file then
    // stands in the way of the new one, or, its header file unseen, may be
    // the only copy of the records and is left alone.
    {Op::FileExists, {"0002:0060", "0002:00D0"}},
};

TEST(FailureSafety, OldRecordsSurviveAFailureAtEveryCall) {
    int callCount = 0;  // of a run with nothing failing
    {
        InstallationBuilder installation("DATA\\");
        build(installation);
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        FailingDos counting(*dos);
        RecordedConsole console;
        ASSERT_EQ(converter::runConverter(counting, console), 0) << console.output;
        callCount = counting.calls(Op::Any);
    }
    const DosError errors[] = {DosError::DiskFull, DosError::DeviceIoError, DosError::AccessDenied,
                               DosError::DiskNotReady, DosError::PathNotFound};
    const std::regex reportForm("[\\s\\S]*\r\n(.*) in module MVCVT190 at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n");

    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        ASSERT_LE(n, callCount + 1);
        DosError error = errors[n % std::size(errors)];
        InstallationBuilder installation("DATA\\");
        build(installation);
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        FailingDos failing(*dos);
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

        Op kind = failing.failedOperation();
        std::smatch report;
        bool reported = std::regex_match(console.output, report, reportForm);
        if (kind == Op::FileExists) {
            // Unseen, a file that is not there changes nothing; MORVEL.CFG unseen ends the run early.
            if (reported) {
                EXPECT_EQ(status, 255);
                EXPECT_EQ(report[1].str(), report[2].str() == "0002:00D0" ? "File not found" : "File already exists");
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
    EXPECT_EQ(n, callCount + 1);
}

}  // namespace
