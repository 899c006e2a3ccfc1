/*
 * Brings DOS names and search patterns into the 11-byte blank-padded directory form and compares
 * them byte by byte. fcbName upper-cases and cuts a name already taken as valid. fcbPattern also
 * checks each byte and expands '*' through fillPart. matchesPattern lets each '?' of the pattern
 * match any byte, padding included. isWholePattern instead checks a pattern as a full 8.3 name,
 * counting wildcards as ordinary characters.
 */
#include "platform/dos/wildcard.h"

#include "platform/dos/short_name.h"

#include <string>

namespace platform::dos {
namespace {

// Fills one part of the directory form from a pattern part; false on a byte
// that is neither a name character nor a wildcard.
bool fillPart(std::string_view part, char* out, std::size_t width) {
    // i counts bytes written. Past the width, characters are still checked but dropped, so
    // "LONGFILENAME" gives "LONGFILE" while "LONGFILE+X" still fails on '+'.
    std::size_t i = 0;
    for (char c : part) {
        if (!isNameCharacter(static_cast<std::uint8_t>(c)) && !isWildcard(c)) return false;
        if (i == width) continue;
        if (c == '*') {
            while (i < width) out[i++] = '?';
        } else {
            out[i++] = static_cast<char>(upperCase(static_cast<std::uint8_t>(c)));
        }
    }
    return true;
}

}  // namespace

FcbName fcbName(std::string_view dosName) {
    FcbName out;
    out.fill(' ');
    // "." and ".." become dots padded with blanks.
    if (dosName == "." || dosName == "..") {
        for (std::size_t i = 0; i < dosName.size(); ++i) out[i] = '.';
        return out;
    }
    std::size_t dot = dosName.find('.');
    std::string_view base = dosName.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : dosName.substr(dot + 1);
    for (std::size_t i = 0; i < base.size() && i < BaseLength; ++i)
        out[i] = static_cast<char>(upperCase(static_cast<std::uint8_t>(base[i])));
    for (std::size_t i = 0; i < extension.size() && i < ExtensionLength; ++i)
        out[BaseLength + i] = static_cast<char>(upperCase(static_cast<std::uint8_t>(extension[i])));
    return out;
}

std::optional<FcbName> fcbPattern(std::string_view pattern) {
    if (pattern == "." || pattern == "..") return fcbName(pattern);
    std::size_t dot = pattern.find('.');
    std::string_view base = pattern.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    // An empty base ("" or ".TXT") and a second dot are refused. "*" with no dot leaves the
    // extension blank, so it matches only names whose extension is blank.
    if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
    FcbName out;
    out.fill(' ');
    if (!fillPart(base, out.data(), BaseLength) || !fillPart(extension, out.data() + BaseLength, ExtensionLength))
        return std::nullopt;
    return out;
}

bool isWholePattern(std::string_view pattern) {
    // Each wildcard becomes 'X', a name character, so "*.TXT" is checked as "X.TXT", and
    // "TOOLONGNAME?.TXT" still fails on length.
    std::string mask(pattern);
    for (char& c : mask)
        if (isWildcard(c)) c = 'X';
    return parseShortName(mask).has_value();
}

bool matchesPattern(const FcbName& name, const FcbName& pattern) {
    // All 11 bytes are compared, padding included.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

}  // namespace platform::dos
