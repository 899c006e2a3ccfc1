/*
 * Splits DOS path text into a drive, a root flag, directory components and a final name. It folds
 * "." and ".." into a component list without touching any filesystem, and prints a drive and its
 * components back as DOS text.
 */
#include "platform/dos/dos_path.h"

namespace platform::dos {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<DosPath> parseDosPath(std::string_view text) {
    DosPath path;
    if (text.size() >= 2 && text[1] == ':' && isLetter(text[0])) {
        // Clearing bit 0x20 turns a lower-case letter into upper case, so 'c' (0x63) becomes 'C'
        // (0x43), and upper-case letters stay as they are.
        path.drive = static_cast<char>(text[0] & ~0x20);
        text.remove_prefix(2);
    }
    // Any colon left after the drive refuses the path, whether as in "C:A:B" or as in "AB:C",
    // where no drive was taken.
    if (text.find(':') != std::string_view::npos) return std::nullopt;
    if (!text.empty() && isSeparator(text.front())) {
        path.absolute = true;
        text.remove_prefix(1);
    }
    std::vector<std::string> components;
    std::size_t start = 0;
    // i runs one past the end, so the last component is emitted even when it is empty. components
    // therefore always holds at least one entry, which keeps back() below valid; "\DOCS\" gives
    // directories {DOCS} and an empty name.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) continue;
        components.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    path.name = std::move(components.back());
    components.pop_back();
    for (const auto& component : components)
        if (component.empty()) return std::nullopt;
    path.directories = std::move(components);
    return path;
}

std::vector<std::string> walkComponents(std::vector<std::string> start, const std::vector<std::string>& components) {
    for (const auto& component : components) {
        if (component == ".") continue;
        if (component == "..") {
            // MS-DOS keeps ".." at the root where it is, as its root has no parent.
            if (!start.empty()) start.pop_back();
            continue;
        }
        start.push_back(component);
    }
    return start;
}

std::string directoryText(char drive, const std::vector<std::string>& components) {
    std::string text{drive, ':'};
    if (components.empty()) return text + '\\';
    for (const auto& component : components) text += '\\' + component;
    return text;
}

}  // namespace platform::dos
