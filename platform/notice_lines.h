#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of `text` broken at its spaces to be at most `width` wide, at most
// `height` of them; a word wider than `width` is cut. No-break spaces (A0h)
// stay inside their lines, as spaces.
std::vector<std::string> fittedLines(std::string_view text, int width, int height);

}  // namespace platform
