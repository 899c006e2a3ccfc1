/*
 * Tests FailingDos, a wrapper over a DOS service that makes one chosen call fail with a given
 * error and forwards other calls to the inner service. Calls are counted per operation, or across
 * all operations with Operation::Any, and the nth counted call is the one that fails. Afterwards,
 * failed() and failedOperation() report the failure. The second test checks that findFirstKept
 * reaches the inner service as that same call, and is counted and failed as a find-first.
 */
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
    // Each case builds its own drive and wrapper, so every count starts at zero.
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
            // Only handles that opened are closed, so a failed open means one close fewer: four
            // closes against five in the Close case.
            if (file.ok()) closes.push_back(dos.closeFile(file.value));
        }
        EXPECT_EQ(opens, c.opens) << c.n;
        EXPECT_EQ(closes, c.closes) << c.n;
        // The failed open still counts: all five opens are counted whichever call failed.
        EXPECT_EQ(dos.calls(FailingDos::Operation::Open), 5);
        EXPECT_TRUE(dos.failed());
    }
}

// The picker searches with findFirstKept: the wrapper must pass it on as that
// call (so the inner DOS may leave refused entries unseen, as in production)
// and fail it like any find-first.
TEST(FailingDos, KeptSearchesAreForwardedAndFailedAsFindFirst) {
    // Records how many findFirstKept calls reach it, and the last keep argument, before passing
    // each on.
    class KeptSearches : public ForwardingDos {
    public:
        using ForwardingDos::ForwardingDos;
        platform::DosError findFirstKept(std::string_view pattern, std::uint8_t mask, platform::SearchKeep keep,
                                         platform::SearchRecord& record) override {
            ++kept;
            lastKeep = keep;
            return ForwardingDos::findFirstKept(pattern, mask, keep, record);
        }
        int kept = 0;
        platform::SearchKeep lastKeep;
    };
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "A.TXT", "a");
    auto host = drives.open('C');
    ASSERT_NE(host, nullptr);
    KeptSearches inner(*host);
    FailingDos dos(inner);
    dos.failCall(FailingDos::Operation::FindFirst, 2, DosError::AccessDenied);
    platform::SearchRecord record{};
    // filesOnly refuses directory entries; lastKeep shows that this argument reached the inner
    // service unchanged.
    const platform::SearchKeep filesOnly{0, platform::AttrDirectory};
    EXPECT_EQ(dos.findFirstKept("*.*", 0x10, filesOnly, record), DosError::None);
    EXPECT_EQ(inner.kept, 1);
    EXPECT_EQ(inner.lastKeep.refused, platform::AttrDirectory);
    EXPECT_EQ(dos.findFirstKept("*.*", 0x10, filesOnly, record), DosError::AccessDenied);
    // kept is still 1, so the failing second find-first was answered by the wrapper and never
    // reached the inner service.
    EXPECT_EQ(inner.kept, 1);
    EXPECT_EQ(dos.calls(FailingDos::Operation::FindFirst), 2);
    EXPECT_EQ(dos.failedOperation(), FailingDos::Operation::FindFirst);
}
