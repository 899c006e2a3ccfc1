#pragma once

#include <string>
#include <vector>

#include "platform/dos_services.h"

namespace platform {

// Why the last call that failed would fail, and whether it was made in
// memory all the same.
struct Refusal {
    std::string why;         // plain words; empty when the error says it all
    bool carriedOn = false;  // later calls see its effect, so a caller may go on
};

// The DOS services of a program that only rehearses its run: reads go to the
// real files; every change (create, write, rename, delete) is asked of the
// host as "would this succeed now" without being made, and is then made in
// memory only, so that later calls see it (a deleted file is gone, a renamed
// one has its new name, a written one its length and bytes). The room the
// changes take and free is counted, file by file, as they come. A refused
// change comes back with the error the real call would give, and, where
// lastRefusal says so, with a usable value (a handle) as if it had been made.
// Searches show the files as they are on disk.
class RehearsedDos : public DosServices {
public:
    virtual Refusal lastRefusal() = 0;
    // What the host could not be asked during the rehearsal, one line each.
    virtual std::vector<std::string> unasked() = 0;
};

}  // namespace platform
