#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace platform {

std::string commandTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        std::string converted;
        // An argument that code page 437 cannot hold is passed on as its bytes.
        tail += utf8ToCp437(argv[i], converted) ? converted : std::string(argv[i]);
    }
    return tail;
}

void endProgram(int status) {
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace platform
