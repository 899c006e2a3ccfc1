#include "platform/dos/drive_map.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace platform::dos {
namespace {

// A directory with '/' between names, each doubled slash made one but for
// the two that begin a Windows network path, and no trailing slash but a
// root's own.
std::string tidyDirectory(std::string_view path, HostPathForm form) {
    std::string out;
    std::size_t kept = 0;  // leading slashes kept as they are
    if (form == HostPathForm::Windows && path.size() >= 2 && (path[0] == '/' || path[0] == '\\') &&
        (path[1] == '/' || path[1] == '\\')) {
        out = "//";
        kept = 2;
    }
    for (char c : path.substr(kept)) {
        if (form == HostPathForm::Windows && c == '\\') c = '/';
        if (c != '/' || out.size() <= kept || out.back() != '/') out += c;
    }
    bool driveRoot = form == HostPathForm::Windows && out.size() == 3 && out[1] == ':';
    if (out.size() > 1 && out.back() == '/' && !driveRoot) out.pop_back();
    return out;
}

// Whether a directory as given names its place from the root of the host:
// "/..." on Linux; "X:\...", "X:/..." or a network path on Windows (a bare
// "X:" or "X:dir" depends on a current directory, and so does "\\dir").
bool isAbsolute(std::string_view directory, HostPathForm form) {
    auto slash = [](char c) { return c == '/' || c == '\\'; };
    if (form == HostPathForm::Posix) return !directory.empty() && directory.front() == '/';
    if (directory.size() >= 3 && driveLetter(directory[0]) != 0 && directory[1] == ':' && slash(directory[2])) return true;
    return directory.size() >= 3 && slash(directory[0]) && slash(directory[1]) && !slash(directory[2]);
}

// A part of the value as the error shows it: control characters and bytes
// that are not UTF-8 as \xNN, so that the line cannot act on the terminal.
std::string shown(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        char32_t c = 0;
        std::size_t length = decodeUtf8(text, c);
        if (length == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text.front()));
            out += escaped;
            length = 1;
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

// The error alone: a value that is wrong in one entry maps no drive at all.
DriveMapResult problem(const std::string& what) {
    DriveMapResult result;
    result.error = std::string(DrivesVariable) + ": " + what;
    return result;
}

}  // namespace

char driveLetter(char c) {
    // ASCII letters only: the accented letters that code page 437 upper-cases to A to Z name no drive.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

DriveMapResult parseDriveMap(const char* text, HostPathForm form) {
    DriveMapResult result;
    if (text == nullptr || *text == '\0') {
        result.map.roots[driveIndex('C')] = form == HostPathForm::Windows ? "C:/" : "/";
        return result;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (entry.empty()) continue;
        char letter = driveLetter(entry[0]);
        if (entry.size() < 2 || letter == 0 || entry[1] != '=')
            return problem("\"" + shown(entry) + "\" is not a drive letter, '=' and a directory");
        std::string_view directory = entry.substr(2);
        if (!isAbsolute(directory, form))
            return problem(std::string("the directory of drive ") + letter + ": must be an absolute path, not \"" +
                           shown(directory) + "\"");
        std::string& root = result.map.roots[driveIndex(letter)];
        if (!root.empty()) return problem(std::string("drive ") + letter + ": is given twice");
        root = tidyDirectory(directory, form);
    }
    bool any = false;
    for (const auto& root : result.map.roots) any = any || !root.empty();
    return any ? result : problem("names no drive");
}

bool holdsPath(const std::string& root, const std::string& path) {
    // A root that ends in its slash ("/", "C:/") holds every path that begins with it.
    if (!root.empty() && root.back() == '/') return path.compare(0, root.size(), root) == 0;
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

char deepestDriveHolding(const DriveMap& map, const std::string& path) {
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = map.roots[i];
        if (!root.empty() && holdsPath(root, path) && (best < 0 || root.size() > map.roots[best].size())) best = i;
    }
    return best < 0 ? 0 : static_cast<char>('A' + best);
}

std::vector<std::string> componentsBelow(const std::string& root, std::string_view path) {
    std::string_view below = path.substr(std::min(root.size(), path.size()));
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

}  // namespace platform::dos
