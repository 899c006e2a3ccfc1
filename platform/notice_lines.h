#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of `text` broken at its spaces to be at most `width` wide, at most
// `height` of them; a word wider than `width` is cut. No-break spaces (A0h)
// stay inside their lines, as spaces.
std::vector<std::string> fittedLines(std::string_view text, int width, int height);

// Whether all of `text` fits so, no word cut.
bool fitsWhole(std::string_view text, int width, int height);

// A line of a notice and where it starts in its window (0-based).
struct NoticeLine {
    int row = 0;
    int column = 0;
    std::string text;
    bool operator==(const NoticeLine&) const = default;
};

// The lines of `text` fitted to a window of `rows` by `columns`, each
// centred in it, the block of them in its middle.
std::vector<NoticeLine> centredNotice(std::string_view text, int rows, int columns);

}  // namespace platform
