#include "converter/line_writer.h"

#include <string>

namespace converter {

void LineWriter::text(std::string_view text) {
    int columnsLeft = LineWidth - column_ + 1;
    if (static_cast<int>(text.size()) > columnsLeft && column_ != 1) endLine();
    put(text);
}

void LineWriter::nextZone() {
    int zoneStart = column_ + ZoneWidth - (column_ - 1) % ZoneWidth;
    // The zones end with the line: past the last one, the cursor goes to the next line.
    if (zoneStart > LineWidth) {
        endLine();
        return;
    }
    put(std::string(static_cast<std::size_t>(zoneStart - column_), ' '));
}

void LineWriter::endLine() {
    console_.endLine();
    column_ = 1;
}

void LineWriter::line(std::string_view text) {
    this->text(text);
    endLine();
}

void LineWriter::put(std::string_view text) {
    console_.write(text);
    // A text that runs past column 80 goes on at the start of the next screen line.
    column_ = static_cast<int>((column_ - 1 + text.size()) % LineWidth) + 1;
}

}  // namespace converter
