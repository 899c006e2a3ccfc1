#pragma once

#include <string>
#include <vector>

#include "platform/dos_paths.h"

// mvpath: the host path of each DOS path given, or with --dos the DOS path
// of each host path, one per line.

namespace mvpath {

inline constexpr int ExitDone = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsage = 2;

struct Request {
    enum class Action { Help, Version, ToHost, ToDos, Usage } action = Action::ToHost;
    bool nulEnds = false;             // -z: each answer ends with NUL, not a line end
    std::vector<std::string> paths;   // as given, in the order given
    std::string problem;              // for Usage: what is wrong with the command line
};

// GNU style: options anywhere before "--", which ends them.
Request parseArguments(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

// Translates every path of the request: the answers go to `out`, one line
// on `errors` for each path that has none (naming it and the DOS error).
// ExitDone when every path had its answer, ExitSomeFailed otherwise.
int translatePaths(const Request& request, platform::PathTranslator& paths, std::string& out, std::string& errors);

}  // namespace mvpath
