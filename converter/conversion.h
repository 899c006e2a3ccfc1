#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "converter/error_report.h"
#include "converter/line_writer.h"
#include "converter/records.h"
#include "platform/console.h"
#include "platform/dos_services.h"

// The steps of a conversion, whoever carries them out. A run gives them the
// DOS view and ends at the first failed step; the check gives them a view
// that changes nothing and notes each failed step, then goes on as if it had
// been done. The walk does not know which: the steps are the same. Another
// tool over an installation (a resume, a verify) brings its own services and
// its own answer to a failed step, never a copy of the steps.

namespace converter {

// What a failed step means to whoever runs the walk.
class StepFailures {
public:
    virtual ~StepFailures() = default;
    // Returns to go on past the step as if it had been done; throws the
    // RunFailure to end the walk there.
    virtual void failed(const RunFailure& failure) = 0;
    // A failure the walk finds itself, with no platform call: the walk goes
    // on from there by itself when this returns. `why` in plain words.
    virtual void found(const RunFailure& failure, std::string_view why) {
        static_cast<void>(why);
        failed(failure);
    }
};

// A run's answer: its first failed step is its last.
class EndAtFirstFailure final : public StepFailures {
public:
    void failed(const RunFailure& failure) override { throw failure; }
};

// A line for the user beside the run's own lines (standard error).
using Notice = std::function<void(std::string_view)>;

// The notice with the status line erased before each line it tells.
inline Notice besideStatus(Notice notice, platform::StatusLine* status) {
    return [notice = std::move(notice), status](std::string_view line) {
        if (status != nullptr) status->erase();
        if (notice) notice(line);
    };
}

// The same notice, each line told once however often a walk, or a second
// walk over the same installation, comes to it.
inline Notice toldOnce(Notice notice) {
    auto told = std::make_shared<std::set<std::string, std::less<>>>();
    return [notice = std::move(notice), told](std::string_view line) {
        if (notice && told->emplace(line).second) notice(line);
    };
}

// Where the walk ended, when no failure ended it.
enum class WalkEnd { NoConfigFile, AlreadyConverted, CannotResume, Finished };

struct Walk {
    platform::DosServices& dos;
    LineWriter& out;
    StepFailures& failures;
    Notice notice;
    // Finishing a stamped installation's conversion (--resume) rather than
    // starting one.
    bool resume = false;
    // The lock file while this walk holds it, to be let go of at whatever
    // end the walk comes to.
    std::string heldLock = {};
    // Where a header file that takes long shows how far it is (none: nowhere).
    platform::StatusLine* status = nullptr;

    // The value of a platform call; a failure goes to `failures` first.
    template <class T>
    T must(const platform::DosResult<T>& result, Step step) {
        if (!result.ok()) failures.failed({result.error, step});
        return result.value;
    }
    void must(platform::DosError error, Step step) {
        if (error != platform::DosError::None) failures.failed({error, step});
    }
    // A failure the walk finds itself, without a platform call.
    void fail(platform::DosError error, Step step, std::string_view why) { failures.found({error, step}, why); }

    // Record n (counted from 1) of a file of such records. What lies past
    // the end of the file, or was not read, reads as zero bytes.
    template <class R>
    R record(platform::FileHandle file, std::uint32_t n, Step step) {
        R read;
        must(dos.readAt(file, (n - 1) * std::uint32_t{R::Length}, read.bytes.data(), R::Length), step);
        return read;
    }
};

// From the configuration file test to the closing lines.
WalkEnd walkConversion(Walk& walk);

}  // namespace converter
