/*
 * Breaks notice text into lines for a window and places them centred: fittedLines does the
 * breaking, fitsWhole runs it with one line to spare to learn whether anything is left over, and
 * centredNotice positions its result.
 */
#include "platform/notice_lines.h"

#include <algorithm>

namespace platform {

std::vector<std::string> fittedLines(std::string_view text, int width, int height) {
    constexpr char NoBreakSpace = '\xA0';
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    const auto limit = static_cast<std::size_t>(width);
    std::size_t at = 0;
    while (at < text.size() && static_cast<int>(lines.size()) < height) {
        // Each line starts past the spaces that ended the last one, so those spaces belong to no
        // line.
        at = text.find_first_not_of(' ', at);
        if (at == std::string_view::npos) break;
        std::string_view rest = text.substr(at);
        std::size_t length = rest.size();
        if (length > limit) {
            // The last space that leaves a line within the width; none: the
            // word alone is too wide and is cut.
            const std::size_t space = rest.substr(0, limit + 1).find_last_of(' ');
            length = space == std::string_view::npos || space == 0 ? limit : space;
        }
        std::string line(rest.substr(0, length));
        // No-break spaces become spaces only after the break is chosen, so none serves as one.
        std::replace(line.begin(), line.end(), NoBreakSpace, ' ');
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
        at += length;
    }
    return lines;
}

bool fitsWhole(std::string_view text, int width, int height) {
    std::size_t longestWord = 0;
    // Words split at plain spaces only, so a no-break space joins its neighbours into one word, as
    // in fittedLines.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        longestWord = std::max(longestWord, end - at);
        at = end + 1;
    }
    if (width <= 0 || longestWord > static_cast<std::size_t>(width)) return false;
    // One line more than allowed tells whether anything was left over.
    return static_cast<int>(fittedLines(text, width, height + 1).size()) <= height;
}

std::vector<NoticeLine> centredNotice(std::string_view text, int rows, int columns) {
    const std::vector<std::string> lines = fittedLines(text, columns, rows);
    // Spare rows and columns are halved, rounding toward zero: 2 lines in 5 rows start at row 1,
    // and a 7-wide line in 20 columns at column 6.
    const int top = (std::max(rows, 0) - static_cast<int>(lines.size())) / 2;
    std::vector<NoticeLine> placed;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int width = static_cast<int>(lines[k].size());
        placed.push_back({top + static_cast<int>(k), (columns - width) / 2, lines[k]});
    }
    return placed;
}

}  // namespace platform
