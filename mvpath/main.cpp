// mvpath: DOS paths of the Morvel programs to host paths and back, for the
// scripts that start them.

#include <cstdio>
#include <string>
#include <vector>

#include "mvpath/path_request.h"
#include "platform/host_dos.h"
#include "platform/process.h"

// Sets up the standard descriptors, reads the command line, and answers --help, --version or a
// wrong command line before the drive map in MORVEL_DRIVES is opened, so those three work without
// it. Only then are the host paths opened and every path translated. All answers are written
// before any error line. When the drive map cannot be opened, the run ends with ExitSomeFailed,
// not ExitUsage, since the command line itself was right.
int main(int argc, char** argv) {
    platform::ensureStandardDescriptors();
    mvpath::Request request = mvpath::parseArguments(platform::commandArguments(argc, argv));
    using Action = mvpath::Request::Action;
    if (request.action == Action::Help) {
        platform::writeText(mvpath::helpText());
        return mvpath::ExitDone;
    }
    if (request.action == Action::Version) {
        platform::writeText(mvpath::versionText());
        return mvpath::ExitDone;
    }
    if (request.action == Action::Usage) {
        std::fprintf(stderr, "mvpath: %s\nTry 'mvpath --help' for more information.\n", request.problem.c_str());
        return mvpath::ExitUsage;
    }

    platform::HostDosSetup host = platform::openHostPathsFromEnvironment();
    if (!host.paths) {
        std::fprintf(stderr, "mvpath: %s\n", host.error.c_str());
        return mvpath::ExitSomeFailed;
    }
    std::string out;
    std::string errors;
    int status = mvpath::translatePaths(request, *host.paths, out, errors);
    platform::writeText(out);
    platform::writeText(errors, true);
    return status;
}
