// MVCVT190: converts one installation's mail databases to the 1.90 format,
// or with --check tells, changing nothing, whether a conversion would finish.

#include <cstdio>
#include <string>

#include "converter/command_line.h"
#include "converter/driver.h"
#include "converter/check.h"
#include "platform/console.h"
#include "platform/host_dos.h"
#include "platform/process.h"

namespace {

constexpr int ExitWrongArgument = 2;

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: no file of the installation may become the console.
    platform::ensureStandardDescriptors();
    // A run ends at its end or at its first file failure, never halfway for a lost console.
    platform::outliveConsole();

    converter::CommandLine line = converter::parseCommandLine(argc, argv);
    std::unique_ptr<platform::Console> console = platform::makeStandardOutput();
    switch (line.request) {
    case converter::Request::Help:
        platform::writeText(converter::helpText());
        return converter::ExitNormal;
    case converter::Request::Version:
        platform::writeText("mvcvt190 (Morvel utilities) " MORVEL_VERSION "\n");
        return converter::ExitNormal;
    case converter::Request::Refused:
        std::fprintf(stderr, "mvcvt190: unrecognized argument '%s'\nTry 'mvcvt190 --help' for more information.\n",
                     line.refused.c_str());
        return ExitWrongArgument;
    case converter::Request::Convert:
    case converter::Request::Check:
    case converter::Request::Resume:
        break;
    }

    platform::HostDosSetup host = platform::openHostDosFromEnvironment();
    if (!host.dos) {
        std::fprintf(stderr, "%s\n", host.error.c_str());
        return 1;
    }
    // Beside the report on standard output: what the user should know of
    // other programs (a check or a conversion holding the installation).
    converter::Notice notice = [](std::string_view text) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    };
    // How far a header file that takes long is, on standard error where that is a terminal.
    std::unique_ptr<platform::StatusLine> status = platform::makeStatusLine();
    if (line.request == converter::Request::Check) {
        std::unique_ptr<platform::RehearsedDos> rehearsal = platform::rehearse(std::move(host));
        return converter::runCheck(*rehearsal, *console, notice, status.get());
    }
    return converter::runConverter(*host.dos, *console, notice, line.request == converter::Request::Resume,
                                   status.get());
}
