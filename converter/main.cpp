// MVCVT190: converts one installation's mail databases to the 1.90 format,
// or with --check tells, changing nothing, whether a conversion would finish.

#include <cstdio>
#include <string>

#include "converter/command_line.h"
#include "converter/driver.h"
#include "converter/dry_run.h"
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
        break;
    }

    platform::HostDosSetup host = platform::openHostDosFromEnvironment();
    if (!host.dos) {
        std::fprintf(stderr, "%s\n", host.error.c_str());
        return 1;
    }
    if (line.request == converter::Request::Check)
        return converter::runCheck(*host.dos, *console);
    return converter::runConverter(*host.dos, *console);
}
