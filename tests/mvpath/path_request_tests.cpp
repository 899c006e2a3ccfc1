/*
 * Checks mvpath's command line and its answers. The first test runs a table of argument lists
 * through parseArguments and compares the action, the NUL-ending flag and the paths it keeps, then
 * checks the help and version texts. The second test makes drive C in a temporary directory with
 * an accented name and a name holding a line break. It opens the host DOS view there, then runs
 * parsed arguments through translatePaths and compares the output, the error text and the exit
 * status.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvpath/path_request.h"
#include "platform/host_dos.h"
#include "tests/support/temp_drives.h"

using Action = mvpath::Request::Action;

// Each row is one whole command line. A "--" makes the words after it paths even when they look
// like options, and a row with an option but no path counts as a usage error.
TEST(MvpathArguments, OptionsAndPaths) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        bool nulEnds;
        std::vector<std::string> paths;
    } cases[] = {
        {{"C:\\A.TXT", "B.TXT"}, Action::ToHost, false, {"C:\\A.TXT", "B.TXT"}},
        {{"--dos", "/tmp/a"}, Action::ToDos, false, {"/tmp/a"}},
        {{"/tmp/a", "-d", "-z"}, Action::ToDos, true, {"/tmp/a"}},  // options anywhere, as GNU takes them
        {{"-z", "--", "--dos", "-z"}, Action::ToHost, true, {"--dos", "-z"}},
        {{"-", "--zero"}, Action::ToHost, true, {"-"}},
        {{"A.TXT", "--help", "--bogus"}, Action::Help, false, {}},
        {{"--version"}, Action::Version, false, {}},
        {{"--bogus", "A.TXT"}, Action::Usage, false, {}},
        {{"-zd"}, Action::Usage, false, {}},
        {{"-z"}, Action::Usage, false, {}},  // no path
        {{}, Action::Usage, false, {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The joined arguments, each followed by a blank, label any failed expectation with the
        // command line that caused it.
        for (const auto& a : c.arguments) shown += a + ' ';
        auto request = mvpath::parseArguments(c.arguments);
        EXPECT_EQ(request.action, c.action) << shown;
        EXPECT_EQ(request.nulEnds, c.nulEnds) << shown;
        EXPECT_EQ(request.paths, c.paths) << shown;
        // A usage error must carry a problem text, and every other action must leave it empty.
        EXPECT_EQ(request.problem.empty(), c.action != Action::Usage) << shown;
    }
    EXPECT_NE(mvpath::helpText().find("Usage: mvpath"), std::string::npos);
    EXPECT_EQ(mvpath::versionText(), "mvpath (Morvel utilities) " MORVEL_VERSION "\n");
}

TEST(MvpathArguments, AnswersErrorsAndStatus) {
    TempDrives drives;
    drives.addDrive('C');
    drives.makeFile('C', "\xc3\xa9t\xc3\xa9 au lait.txt");
    // The name NUL ends are for, with a line break in it, only Linux can hold;
    // on Windows one with a blank in its place stands for it.
    const char* twoLines = OnWindows ? "two lines" : "two\nlines";
    drives.makeFile('C', twoLines);
    ExpectedNames names(drives);
    names.alias('C', twoLines, "TWO~RSXS")
        .alias('C', "\xc3\xa9t\xc3\xa9 au lait.txt", "\xc3\xa9t\xc3\xa9~4h3y.txt")
        .alias('C', "\xc3\xa9t\xc3\xa9 au lait.txt", "\xc3\x89T\xc3\x89~4H3Y.TXT");
    // The drive map text comes first and C's directory second, as the working directory. A null
    // paths pointer means the setup failed, and its error says why.
    auto setup = platform::openHostDos(drives.drivesText().c_str(), drives.path('C'));
    ASSERT_NE(setup.paths, nullptr) << setup.error;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string errors;
        int status;
    } cases[] = {
        {"NUL after each answer, a failure between them",
         {"-z", names("TWO~RSXS"), "*.TXT", names("\xc3\xa9t\xc3\xa9~4h3y.txt")},
         drives.shownPath('C', twoLines) + '\0' + drives.shownPath('C', "\xc3\xa9t\xc3\xa9 au lait.txt") + '\0',
         "mvpath: *.TXT: Bad file name\n", 1},
        // DOS paths are shown in UTF-8; control bytes of a name never reach the terminal.
        {"to DOS", {"--dos", drives.path('C', "\xc3\xa9t\xc3\xa9 au lait.txt"), drives.path('C', "new\x1b[2J")},
         "C:\\" + names("\xc3\x89T\xc3\x89~4H3Y.TXT") + "\n", "mvpath: " + drives.path('C', "new?[2J") + ": Bad file name\n", 1},
        // Typed in UTF-8, or the code page 437 bytes of _.TMP as they are.
        {"code page 437 letters", {"C:\\CAF\xc3\x89.TXT", "C:\\CAF\x90.TXT"},
         drives.shownPath('C', "CAF\xc3\x89.TXT") + "\n" + drives.shownPath('C', "CAF\xc3\x89.TXT") + "\n", "", 0},
    };
    for (const auto& c : cases) {
        std::string out, errors;
        // A failure in the middle goes to errors while the later paths are still answered. The
        // status becomes 1 if any path failed, as the first and second rows show.
        int status = mvpath::translatePaths(mvpath::parseArguments(c.arguments), *setup.paths, out, errors);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}
