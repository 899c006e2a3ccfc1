#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/drive_map.h"
#include "platform/host/host_dos.h"
#include "platform/host_dos.h"

namespace platform {
namespace {

using host::DriveMap;

// A mapped directory as the kernel names it, so that the working directory
// (which getcwd gives with every link resolved) can be found under it. One
// that does not exist now stays as written: its drive is there, not ready.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Whether the directory `root` holds `path`, or is it.
bool holds(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path.front() == '/';
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::vector<std::string> hostComponents(std::string_view below) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= below.size()) {
        std::size_t end = below.find('/', start);
        if (end == std::string_view::npos) end = below.size();
        if (end > start) parts.emplace_back(below.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

HostDosSetup openHostDos(const char* drives, const std::string& workingDirectory) {
    auto parsed = host::parseDriveMap(drives);
    if (!parsed.error.empty()) return {nullptr, parsed.error};
    DriveMap map = parsed.map;
    for (auto& root : map.roots)
        if (!root.empty()) root = canonical(root);

    std::string working = canonical(workingDirectory);
    // The deepest mapped directory that holds the working directory; the
    // first letter among equals.
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = map.roots[i];
        if (!root.empty() && holds(root, working) && (best < 0 || root.size() > map.roots[best].size())) best = i;
    }
    if (best < 0)
        return {nullptr, "the working directory " + working + " is outside every drive of " + host::DrivesVariable};

    std::string_view below = std::string_view(working).substr(map.roots[best] == "/" ? 0 : map.roots[best].size());
    auto dos = std::make_unique<host::HostDos>(std::move(map));
    if (!dos->startIn(static_cast<char>('A' + best), hostComponents(below)))
        return {nullptr, "the working directory " + working + " cannot be read as a DOS directory"};
    return {std::move(dos), {}};
}

HostDosSetup openHostDosFromEnvironment() {
    char working[PATH_MAX];
    if (getcwd(working, sizeof working) == nullptr)
        return {nullptr, std::string("the working directory cannot be read: ") + std::strerror(errno)};
    return openHostDos(getenv(host::DrivesVariable), working);
}

}  // namespace platform
