#include "converter/check.h"

#include <string>

namespace converter {
namespace {

// Each failed step is told as the run would report it, then the walk goes on
// where the services made the step in memory all the same; where they could
// not, the walk ends there.
class NotedStops final : public StepFailures {
public:
    NotedStops(platform::RehearsedDos& dos, LineWriter& out) : dos_(dos), out_(out) {}

    void failed(const RunFailure& failure) override {
        platform::Refusal refusal = dos_.lastRefusal();
        tell(failure, refusal.why);
        if (!refusal.carriedOn) {
            out_.line("  (the check cannot look past this stop)");
            throw failure;
        }
    }
    void found(const RunFailure& failure, std::string_view why) override { tell(failure, why); }
    int count() const { return count_; }

private:
    void tell(const RunFailure& failure, std::string_view why) {
        ++count_;
        if (out_.column() != 1) out_.endLine();
        out_.text("Would stop: ");
        out_.text(platform::errorText(failure.error));
        out_.text(" in module MVCVT190 at address ");
        out_.line(location(failure.step));
        if (!why.empty()) out_.line("  (" + std::string(why) + ")");
    }

    platform::RehearsedDos& dos_;
    LineWriter& out_;
    int count_ = 0;
};

// How a walk over the services that change nothing ended, and how many
// stops it told.
struct Rehearsed {
    WalkEnd end = WalkEnd::Finished;
    int stops = 0;
};

// The walk of a conversion (or of --resume) over the services that change
// nothing, each stop told as it comes, then what the services could not ask.
Rehearsed rehearse(platform::RehearsedDos& dos, LineWriter& out, const Notice& notice, bool resume,
                   platform::StatusLine* status) {
    NotedStops stops(dos, out);
    Walk walk{dos, out, stops, notice, resume, {}, status};
    Rehearsed rehearsed;
    try {
        rehearsed.end = walkConversion(walk);
    } catch (const RunFailure&) {
        // Told already; nothing after it could be looked at.
    }
    dos.closeAll();
    out.endLine();
    for (const std::string& question : dos.unasked()) out.line("Not asked: " + question);
    rehearsed.stops = stops.count();
    return rehearsed;
}

// The verdict on what `subject` (a conversion, or --resume) would do.
int verdict(LineWriter& out, const Rehearsed& rehearsed, const std::string& subject, std::string_view finishing) {
    if (rehearsed.end != WalkEnd::Finished) {
        out.line("Check failed: " + subject + " would change nothing.");
        return ExitCheckWouldStop;
    }
    if (rehearsed.stops == 0) {
        out.line("Check passed: " + subject + " " + std::string(finishing));
        return ExitCheckPassed;
    }
    out.line("Check failed: " + subject + " would stop (" + std::to_string(rehearsed.stops) + " problem" +
             (rehearsed.stops == 1 ? "" : "s") + ").");
    return ExitCheckWouldStop;
}

// A stamped installation: the walk of --resume over the same services, with
// each area's state; whether it would finish is the verdict.
int checkResume(platform::RehearsedDos& dos, LineWriter& out, const Notice& notice, platform::StatusLine* status) {
    out.line("MORVEL.CFG is stamped: a conversion was started. What mvcvt190 --resume would do:");
    out.endLine();
    Rehearsed rehearsed = rehearse(dos, out, notice, true, status);
    return verdict(out, rehearsed, "mvcvt190 --resume", "is expected to finish the conversion.");
}

}  // namespace

int runCheck(platform::RehearsedDos& dos, platform::Console& console, const Notice& notice,
             platform::StatusLine* status) {
    LineWriter out(console);
    out.line("Checking what a conversion would do; nothing is changed. A conversion would show:");
    out.endLine();
    // One notice for both walks: a line either tells is told once.
    const Notice once = toldOnce(besideStatus(notice, status));
    Rehearsed rehearsed = rehearse(dos, out, once, false, status);
    if (rehearsed.end == WalkEnd::AlreadyConverted) return checkResume(dos, out, once, status);
    return verdict(out, rehearsed, "a conversion", "is expected to finish.");
}

}  // namespace converter
