#pragma once

#include <string>
#include <string_view>

#include "platform/dos_services.h"

// Between the DOS view and the host's own names: for a caller on the host
// that gets a DOS path from one of the programs, or has to give it one.

namespace platform {

class PathTranslator {
public:
    virtual ~PathTranslator() = default;

    // The host path that a DOS path (code page 437) stands for, found as the
    // DOS services find it: without regard to case, through aliases, relative
    // ones from the current drive and directory. A last component that is
    // missing becomes the host name a new file of that name would get.
    virtual DosResult<std::string> hostPathOf(std::string_view dosPath) = 0;

    // The DOS path (code page 437) that the programs show for a host path
    // (relative ones from the process's working directory): on the deepest
    // drive that holds it, each component under its DOS name. A last
    // component that is missing keeps its name when that is a valid 8.3
    // name no entry of its directory has.
    virtual DosResult<std::string> dosPathOf(std::string_view hostPath) = 0;
};

}  // namespace platform
