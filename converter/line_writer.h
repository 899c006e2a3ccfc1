#pragma once

#include <string_view>

#include "platform/console.h"

namespace converter {

// The converter's lines as the screen shows them: 80 columns divided into
// print zones of 14, and a text that does not fit the rest of a line started
// on the next one.
class LineWriter {
public:
    static constexpr int LineWidth = 80;
    static constexpr int ZoneWidth = 14;

    explicit LineWriter(platform::Console& console) : console_(console) {}

    // Writes the text at the cursor; when it is longer than the columns left
    // and the cursor is not at column 1, ends the line first.
    void text(std::string_view text);

    // Blanks up to the start of the next print zone; a full zone of them when
    // the cursor already stands at a zone start.
    void nextZone();

    void endLine();

    // A whole line: the text, then a line end.
    void line(std::string_view text);

    int column() const { return column_; }

private:
    void put(std::string_view text);

    platform::Console& console_;
    int column_ = 1;
};

}  // namespace converter
