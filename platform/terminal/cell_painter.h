#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notice_lines.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/glyph_table.h"

namespace platform {

// The terminal's control sequences the painter uses (from its description).
struct TerminalControls {
    std::function<std::string(int row, int column)> moveTo;  // 0-based
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    std::string home;   // cursor to the top left corner
    std::string plain;  // every attribute and colour off
    std::string bold, blink, reverse;
    std::string clearScreen;
    std::string down;  // one row down, in the same column (empty: not known)
    std::string hideCursor, showCursor;
    // The alternate character set: made ready, entered, left.
    std::string enableAlternate, enterAlternate, exitAlternate;
    bool lastCellScrolls = false;  // writing the bottom right cell scrolls the screen
};

// Turns the text screen's cells into what a terminal needs to show them,
// sending only the cells that differ from what the terminal shows already,
// and moving the cursor or changing colours only where a cell needs it.
// Attributes and the cursor position stay as the last cell left them, so
// the next update goes on from there.
class CellPainter {
public:
    CellPainter(TerminalControls controls, ColourDepth depth, GlyphTable glyphs = utf8Glyphs());

    // The bytes that make the terminal, `terminalRows` by `terminalColumns`,
    // show rows of 80 cells (2 bytes a cell) in its top rows, looking only
    // at cells [first, end), or at all of them after forget().
    std::string update(const std::vector<std::uint8_t>& cells, int first, int end, int terminalRows,
                       int terminalColumns);

    // The cursor on the cell at `row` and `column` (0-based), hidden or
    // shown: a cursor the terminal cannot hide then rests where the user
    // looks, and screen readers follow it.
    std::string cursor(bool visible, int row = 0, int column = 0);

    // What the terminal shows is no longer known (it was resized, or
    // something else drew on it): the next update clears it and repaints.
    void forget();

    // Attributes off, for whoever writes to the terminal next.
    std::string plain();

    // What leaves a terminal without an alternate screen clean for the
    // shell: attributes off, a clear screen, the cursor on the bottom row.
    std::string endSequences(int terminalRows) const;

    // A blank terminal with the notice's lines where they are placed, the
    // cursor hidden. The cells are repainted in full by the next update.
    std::string notice(const std::vector<NoticeLine>& lines);

private:
    std::string moveTo(int row, int column);
    std::string visibility(bool visible);
    std::string characterSet(bool alternate);
    std::string changeStyle(const CellStyle& style);

    TerminalControls controls_;
    ColourDepth depth_;
    std::vector<std::uint32_t> shown_;  // character | attribute << 8 that a cell shows, or Unknown
    bool known_ = false;
    int row_ = -1, column_ = -1;  // cursor position; -1 when not known
    bool styleKnown_ = false;
    CellStyle style_{};
    int cursorVisible_ = -1;  // -1 not known
    GlyphTable glyphs_;
    bool usesAlternate_ = false;  // some glyph is in the alternate set
    int alternate_ = -1;          // the alternate set is in use; -1 not known
};

}  // namespace platform
