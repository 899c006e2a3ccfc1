#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "converter/error_report.h"
#include "tests/support/recorded_console.h"

using namespace converter;
using platform::DosError;

namespace {

TEST(ErrorReport, LineEndTextModuleAndLocation) {
    // The texts that real failures reach are checked from those failures
    // (tests/platform/host_dos_error_tests.cpp, and the e2e tests on a full
    // and a read-only file system); here the report's form, with the texts
    // of faults the tests do not bring about.
    struct Case {
        DosError error;
        const char* text;
    };
    const Case cases[] = {
        {DosError::DiskFull, "Disk full"},
        {DosError::PermissionDenied, "Permission denied"},
        {DosError::DiskMediaError, "Disk-media error"},
        {DosError::DeviceFault, "Device fault"},
        {DosError::DeviceIoError, "Device I/O error"},
    };
    for (const Case& c : cases) {
        RecordedConsole console;
        writeErrorReport(console, RunFailure{c.error, Step::WriteNewRecord});
        EXPECT_EQ(console.output,
                  std::string("\r\n") + c.text + " in module MVCVT190 at address " + location(Step::WriteNewRecord) +
                      "\r\n");
    }
}

// Users find the failed step from the location, in the README's list.
TEST(ErrorReport, EveryStepHasItsOwnLocationListedForUsers) {
    std::ifstream file(std::string(MORVEL_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
    std::set<std::string> seen;
    for (int i = 0; i < static_cast<int>(Step::Count); ++i) {
        std::string where = location(static_cast<Step>(i));
        EXPECT_TRUE(std::regex_match(where, form)) << where;
        EXPECT_TRUE(seen.insert(where).second) << where << " is used twice";
        EXPECT_NE(readme.str().find("`" + where + "`"), std::string::npos) << where << " is not in the README";
    }
}

}  // namespace
