#include <gtest/gtest.h>

#include "tests/support/failing_dos.h"
#include "tests/support/temp_drives.h"

using platform::DosError;

TEST(FailingDos, FailsExactlyTheNthCall) {
    struct Case {
        FailingDos::Operation operation;
        int n;
        std::vector<DosError> opens;   // five openFile calls
        std::vector<DosError> closes;  // a closeFile after each open that worked
    } cases[] = {
        {FailingDos::Operation::Open, 2, {DosError::None, DosError::DiskFull, DosError::None, DosError::None, DosError::None},
         {DosError::None, DosError::None, DosError::None, DosError::None}},
        {FailingDos::Operation::Open, 5, {DosError::None, DosError::None, DosError::None, DosError::None, DosError::DiskFull},
         {DosError::None, DosError::None, DosError::None, DosError::None}},
        {FailingDos::Operation::Any, 3, {DosError::None, DosError::DiskFull, DosError::None, DosError::None, DosError::None},
         {DosError::None, DosError::None, DosError::None, DosError::None}},
        {FailingDos::Operation::Close, 1, {DosError::None, DosError::None, DosError::None, DosError::None, DosError::None},
         {DosError::DiskFull, DosError::None, DosError::None, DosError::None, DosError::None}},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        drives.addDrive('C');
        auto host = drives.open('C');
        ASSERT_NE(host, nullptr);
        FailingDos dos(*host);
        dos.failCall(c.operation, c.n, DosError::DiskFull);
        std::vector<DosError> opens;
        std::vector<DosError> closes;
        // Open and close in turn: with Any, call 3 is the second open.
        for (int i = 0; i < 5; ++i) {
            auto file = dos.openFile("F" + std::to_string(i) + ".DAT");
            opens.push_back(file.error);
            if (file.ok()) closes.push_back(dos.closeFile(file.value));
        }
        EXPECT_EQ(opens, c.opens) << c.n;
        EXPECT_EQ(closes, c.closes) << c.n;
        EXPECT_EQ(dos.calls(FailingDos::Operation::Open), 5);
        EXPECT_TRUE(dos.failed());
    }
}
