#include <cstdio>

#include "converter/driver.h"
#include "platform/console.h"
#include "platform/host_dos.h"
#include "platform/process.h"

int main() {
    platform::HostDosSetup host = platform::openHostDosFromEnvironment();
    if (!host.dos) {
        std::fprintf(stderr, "%s\n", host.error.c_str());
        return 1;
    }
    std::unique_ptr<platform::Console> console = platform::makeStandardOutput();
    platform::endProgram(converter::runConverter(*host.dos, *console));
}
