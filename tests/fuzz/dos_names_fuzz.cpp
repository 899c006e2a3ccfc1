// DOS paths, 8.3 names and wildcards of any bytes. The input is a path, a
// pattern and a name, NUL between them. What must hold: a normalised path
// stays as it is when normalised again, ".." never climbs above a drive's
// root, walking in two steps is walking in one, upper-casing and name forms
// are idempotent, and matching agrees with a plain position-by-position
// reading of the 8-plus-3 fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/short_name.h"
#include "platform/dos/wildcard.h"
#include "tests/fuzz/fuzz_check.h"

using namespace platform::dos;

namespace {

std::vector<std::string_view> splitAtNul(std::string_view data, std::size_t parts) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        std::size_t nul = data.find('\0');
        if (nul == std::string_view::npos) break;
        out.push_back(data.substr(0, nul));
        data.remove_prefix(nul + 1);
    }
    out.push_back(data);
    while (out.size() < parts) out.emplace_back();
    return out;
}

bool isDotName(const std::string& component) { return component == "." || component == ".."; }

void checkPath(std::string_view text) {
    const auto path = parseDosPath(text);
    if (!path) return;
    FUZZ_CHECK(path->drive == 0 || (path->drive >= 'A' && path->drive <= 'Z'));
    std::vector<std::string> steps = path->directories;
    if (!path->name.empty()) steps.push_back(path->name);
    for (const auto& step : steps) {
        FUZZ_CHECK(!step.empty());
        FUZZ_CHECK(step.find_first_of("\\/:") == std::string::npos);
    }

    const std::vector<std::string> start = path->absolute ? std::vector<std::string>{}
                                                          : std::vector<std::string>{"MAIL", "OLD"};
    const auto reached = walkComponents(start, steps);
    std::size_t named = 0;
    for (const auto& step : steps) named += isDotName(step) ? 0 : 1;
    FUZZ_CHECK(reached.size() <= start.size() + named);
    for (const auto& component : reached) FUZZ_CHECK(!component.empty() && !isDotName(component));

    // Walking in two steps, split anywhere, ends in the same place.
    for (std::size_t cut : {steps.size() / 2, std::size_t{1}}) {
        if (cut > steps.size()) continue;
        const std::vector<std::string> first(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::vector<std::string> second(steps.begin() + static_cast<std::ptrdiff_t>(cut), steps.end());
        FUZZ_CHECK(walkComponents(walkComponents(start, first), second) == reached);
    }

    // From the root, only the named components count: ".." at the root stays there.
    std::vector<std::string> ups(steps.size(), "..");
    FUZZ_CHECK(walkComponents({}, ups).empty());

    // The text of where the walk ended reads back as that very place.
    const char drive = path->drive != 0 ? path->drive : 'C';
    const std::string shown = directoryText(drive, reached);
    const auto again = parseDosPath(shown);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->drive == drive && again->absolute);
    std::vector<std::string> againSteps = again->directories;
    if (!again->name.empty()) againSteps.push_back(again->name);
    FUZZ_CHECK(walkComponents({}, againSteps) == reached);
    FUZZ_CHECK(directoryText(drive, walkComponents({}, againSteps)) == shown);
}

void checkNameForms(std::string_view name) {
    const std::string upper = upperCased(name);
    FUZZ_CHECK(upper.size() == name.size());
    FUZZ_CHECK(upperCased(upper) == upper);
    const std::string comparable = comparableName(name);
    FUZZ_CHECK(comparableName(comparable) == comparable);
    if (const auto parts = parseShortName(name)) {
        FUZZ_CHECK(parts->base.size() >= 1 && parts->base.size() <= BaseLength);
        FUZZ_CHECK(parts->extension.size() <= ExtensionLength);
        const std::string dosName = dosNameOf(*parts);
        const auto reparsed = parseShortName(dosName);
        FUZZ_CHECK(reparsed.has_value());
        FUZZ_CHECK(dosNameOf(*reparsed) == dosName);
        FUZZ_CHECK(comparable == dosName);
        FUZZ_CHECK(!hasWildcards(dosName));
        // A valid name is a pattern that matches itself.
        const auto pattern = fcbPattern(dosName);
        FUZZ_CHECK(pattern.has_value());
        FUZZ_CHECK(matchesPattern(fcbName(dosName), *pattern));
        FUZZ_CHECK(isWholePattern(dosName));
    }
}

// The plain reading: each of the 11 positions on its own. A pattern's
// position is '?' once a '*' stood at or before it in its part, else the
// pattern's upper-cased byte there, or a blank past its end; likewise the
// name's. Bytes past a part's width are ignored.
char patternAt(std::string_view part, std::size_t i) {
    const std::size_t star = part.find('*');
    if (star != std::string_view::npos && star <= i) return '?';
    return i < part.size() ? static_cast<char>(upperCase(static_cast<std::uint8_t>(part[i]))) : ' ';
}

char nameAt(std::string_view part, std::size_t i) {
    return i < part.size() ? static_cast<char>(upperCase(static_cast<std::uint8_t>(part[i]))) : ' ';
}

bool plainMatch(const ShortName& name, std::string_view base, std::string_view extension) {
    for (std::size_t i = 0; i < BaseLength; ++i) {
        const char p = patternAt(base, i);
        if (p != '?' && p != nameAt(name.base, i)) return false;
    }
    for (std::size_t i = 0; i < ExtensionLength; ++i) {
        const char p = patternAt(extension, i);
        if (p != '?' && p != nameAt(name.extension, i)) return false;
    }
    return true;
}

bool isPatternByte(char c) { return isNameCharacter(static_cast<std::uint8_t>(c)) || isWildcard(c); }

void checkMatching(std::string_view patternText, std::string_view nameText) {
    const auto pattern = fcbPattern(patternText);
    if (patternText == "." || patternText == "..") {
        FUZZ_CHECK(pattern.has_value());
        return;
    }
    const std::size_t dot = patternText.find('.');
    const std::string_view base = patternText.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : patternText.substr(dot + 1);
    bool sound = !base.empty() && extension.find('.') == std::string_view::npos;
    for (char c : patternText)
        if (c != '.' && !isPatternByte(c)) sound = false;
    FUZZ_CHECK(pattern.has_value() == sound);
    if (!pattern) return;

    const auto name = parseShortName(nameText);
    if (!name) return;
    const FcbName fields = fcbName(dosNameOf(*name));
    FUZZ_CHECK(matchesPattern(fields, *pattern) == plainMatch(*name, base, extension));
    // Letter case never matters to a match.
    FUZZ_CHECK(matchesPattern(fcbName(nameText), *pattern) == matchesPattern(fields, *pattern));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = splitAtNul({reinterpret_cast<const char*>(data), size}, 3);
    checkPath(parts[0]);
    checkNameForms(parts[2]);
    checkMatching(parts[1], parts[2]);
    return 0;
}
