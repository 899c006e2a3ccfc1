#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "converter/conversion.h"

// The record a conversion keeps of its progress while it runs, in the data
// directory: the areas it finished, and the area whose work file it copied
// in full, with the length and digest of what that file holds. It is on disk
// as each area ends, so that after a stop --resume and --check know what was
// done before they look at what the files hold, and a backup deleted by hand
// no longer makes a finished area look new. It goes when the run ends.

namespace converter {

inline constexpr std::string_view ProgressFileName = "MVCVT190.RUN";

enum class AreaStep {
    NotBegun,  // no record, or a copy that was undone
    Copied,    // the work file holds every record converted and is on disk
    Done,      // the new header file has the header file's name
};

struct AreaProgress {
    AreaStep step = AreaStep::NotBegun;
    std::uint32_t newLength = 0;  // Copied: the work file's length
    std::uint64_t newDigest = 0;  // and the digest of its bytes
};

class RunProgress {
public:
    // `dataPath`: the trimmed DataPath, in whose directory the record lies.
    explicit RunProgress(std::string_view dataPath);
    const std::string& name() const { return name_; }

    // Reads the record a stopped run left, when one is there. A record not
    // written whole is a write a power loss kept from the disk; bytes that
    // hold no whole record at all stop the walk.
    void read(Walk& walk);
    // Whether a record was there when this run started.
    bool found() const { return found_; }
    // Makes the record, unless this run carries on the one it found; it is
    // on disk when this returns.
    void start(Walk& walk);
    AreaProgress of(std::string_view baseName) const;
    // The area's next step; on disk when this returns, but for a copy, which
    // reaches the disk with the area's end.
    void note(Walk& walk, std::string_view baseName, const AreaProgress& progress);
    // The run's end: the record goes.
    void remove(Walk& walk);

private:
    std::string name_;
    std::map<std::string, AreaProgress> areas_;  // by base name, upper-cased
    std::uint32_t end_ = 0;                      // where the next record goes
    bool found_ = false;
    bool there_ = false;  // found, or made by this run
};

}  // namespace converter
