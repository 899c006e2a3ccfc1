/*
 * Checks that parseCommandLine accepts no argument, or exactly one of --check, --help, --resume
 * and --version, and refuses everything else, naming in refused the first argument it did not
 * take. Unknown words, short or misspelt options and any second argument, known or not, are each
 * refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "converter/command_line.h"

using converter::Request;

TEST(CommandLine, OneKnownOptionOrARefusal) {
    // A one-way conversion must never start on an option it did not understand.
    struct Case {
        std::vector<const char*> arguments;  // after the program name
        Request request;
        const char* refused;
    } cases[] = {
        {{}, Request::Convert, ""},
        {{"--check"}, Request::Check, ""},
        {{"--help"}, Request::Help, ""},
        {{"--resume"}, Request::Resume, ""},
        {{"--resume", "--check"}, Request::Refused, "--check"},
        {{"--version"}, Request::Version, ""},
        {{"--chek"}, Request::Refused, "--chek"},
        {{"-c"}, Request::Refused, "-c"},
        {{"check"}, Request::Refused, "check"},
        {{"--check", "--help"}, Request::Refused, "--help"},
        {{"--check", "x"}, Request::Refused, "x"},
        {{"x", "--check"}, Request::Refused, "x"},
    };
    for (const auto& c : cases) {
        // A program name comes first, as main receives it, so the parser must skip argv[0].
        std::vector<const char*> argv{"mvcvt190"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        auto line = converter::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        // Tags each row by its first argument so a failing row can be found.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.refused, c.refused);
    }
}
