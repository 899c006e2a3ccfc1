/*
 * Turns the screen's cells into terminal bytes while tracking what the terminal is known to show:
 * shown_ holds each cell as last sent, row_ and column_ the cursor, style_ the attributes,
 * alternate_ the character set and cursorVisible_ the cursor's visibility. Each helper that emits
 * bytes updates its tracked state as it builds them, so the returned text must reach the terminal
 * in order and whole, or the next update works from a wrong picture. forget and notice drop that
 * picture, so the next update clears the terminal and repaints every cell.
 */
#include "platform/terminal/cell_painter.h"

#include <algorithm>

#include "platform/text_screen.h"

namespace platform {
namespace {

// Because no cell can equal it, a cell marked with it is always sent by the next update.
constexpr std::uint32_t Unknown = 0x10000;  // no cell: character and attribute fill only 16 bits
// No cell style has this colour, so after plain() every real colour counts as a change and is
// sent.
constexpr int DefaultColour = -1;           // the terminal's own, after `plain`

std::uint32_t cellAt(const std::vector<std::uint8_t>& cells, int index) {
    const auto at = static_cast<std::size_t>(index) * BytesPerCell;
    return cells[at] | static_cast<std::uint32_t>(cells[at + 1]) << 8;
}

// Two ANSI attribute selections (ESC [ ... m) as one, with both lists of
// parameters: the same effect in fewer bytes. Others go as they are.
std::string joinedSelections(const std::string& first, const std::string& second) {
    auto isSelection = [](const std::string& text) {
        // A selection is ESC [, then at least one digit or semicolon, then m and nothing after it.
        return text.size() > 3 && text.compare(0, 2, "\x1b[") == 0 && text.back() == 'm' &&
               text.find_first_not_of("0123456789;", 2) == text.size() - 1;
    };
    if (!isSelection(first) || !isSelection(second)) return first + second;
    // Example: ESC[31m and ESC[44m give ESC[31;44m. When one is empty (a colour that did not
    // change), the other goes alone.
    return first.substr(0, first.size() - 1) + ';' + second.substr(2);
}

}  // namespace

CellPainter::CellPainter(TerminalControls controls, ColourDepth depth, GlyphTable glyphs)
    : controls_(std::move(controls)), depth_(depth), glyphs_(std::move(glyphs)) {
    for (const Glyph& glyph : glyphs_) usesAlternate_ = usesAlternate_ || glyph.alternate;
}

void CellPainter::forget() {
    known_ = false;
    alternate_ = -1;
    row_ = column_ = -1;
    styleKnown_ = false;
    cursorVisible_ = -1;
}

std::string CellPainter::plain() {
    // Some terminals leave the alternate set with the attributes, some not.
    alternate_ = -1;
    styleKnown_ = true;
    style_ = CellStyle{DefaultColour, DefaultColour, false, false, false};
    return controls_.plain;
}

std::string CellPainter::moveTo(int row, int column) {
    const int fromRow = row_, fromColumn = column_;
    row_ = row;
    column_ = column;
    // The new position is recorded before the bytes are chosen, and the shortest sequence that
    // gets there is used.
    if (row == fromRow && column == fromColumn) return {};
    if (row == 0 && column == 0 && !controls_.home.empty()) return controls_.home;
    if (row == fromRow && column == 0) return "\r";
    // The start of the next row: carriage return and one line down.
    if (row == fromRow + 1 && fromRow >= 0 && column == 0 && !controls_.down.empty()) return "\r" + controls_.down;
    return controls_.moveTo(row, column);
}

std::string CellPainter::characterSet(bool alternate) {
    // Nothing is sent when no glyph needs the alternate set or the set is already the wanted one;
    // an unknown set (-1) matches neither state.
    if (!usesAlternate_ || alternate_ == static_cast<int>(alternate)) return {};
    alternate_ = alternate;
    return alternate ? controls_.enterAlternate : controls_.exitAlternate;
}

std::string CellPainter::changeStyle(const CellStyle& style) {
    const bool colours = depth_ != ColourDepth::None;
    if (styleKnown_ && style.bold == style_.bold && style.blink == style_.blink && style.reverse == style_.reverse &&
        (!colours || (style.foreground == style_.foreground && style.background == style_.background)))
        return {};
    std::string out;
    // Terminals turn single attributes on, but only all of them off.
    if (!styleKnown_ || (style_.bold && !style.bold) || (style_.blink && !style.blink) ||
        (style_.reverse && !style.reverse))
        out += plain();
    // After plain() style_ holds the defaults, so each attribute and colour of the new style is
    // sent again. Example: bold red to plain red sends plain, then red.
    if (style.bold && !style_.bold) out += controls_.bold;
    if (style.blink && !style_.blink) out += controls_.blink;
    if (style.reverse && !style_.reverse) out += controls_.reverse;
    std::string foreground, background;
    if (colours && style.foreground != style_.foreground) foreground = controls_.foreground(style.foreground);
    if (colours && style.background != style_.background) background = controls_.background(style.background);
    out += joinedSelections(foreground, background);
    style_ = style;
    return out;
}

std::string CellPainter::update(const std::vector<std::uint8_t>& cells, int first, int end, int terminalRows,
                                int terminalColumns) {
    const int total = static_cast<int>(cells.size() / BytesPerCell);
    std::string out;
    // A first or forgotten paint starts from scratch: default attributes, the alternate set made
    // ready, a cleared screen, every cell unknown and the whole range painted.
    if (!known_) {
        out += plain();
        if (usesAlternate_) out += controls_.enableAlternate;
        out += controls_.clearScreen;
        row_ = column_ = -1;
        shown_.assign(static_cast<std::size_t>(total), Unknown);
        known_ = true;
        first = 0;
        end = total;
    }
    // Only rows the terminal has are painted. Example: 25 rows of cells on a 24-row terminal stop
    // at cell 24 * 80 = 1920.
    const int visibleEnd = std::min({end, total, std::min(terminalRows, total / ScreenColumns) * ScreenColumns});
    std::vector<int> changed;
    for (int index = std::max(first, 0); index < visibleEnd; ++index) {
        const int row = index / ScreenColumns;
        const int column = index % ScreenColumns;
        // Columns past the terminal's width are left out, as are cells the terminal already shows.
        if (column >= terminalColumns || shown_[static_cast<std::size_t>(index)] == cellAt(cells, index)) continue;
        if (controls_.lastCellScrolls && row == terminalRows - 1 && column == terminalColumns - 1) continue;
        changed.push_back(index);
    }
    // The cells of one style at a time, in screen order, starting with the
    // style the terminal has now: a highlight that moves costs one change of
    // colours, not two, and a frame changes colours once per style.
    std::vector<int> later;
    // Each pass paints every changed cell of one style and leaves the rest for the next pass. The
    // wanted style is always that of some changed cell, so each pass paints at least one cell and
    // the loop ends.
    while (!changed.empty()) {
        auto styleOf = [&](int index) { return cellStyle(static_cast<std::uint8_t>(cellAt(cells, index) >> 8), depth_); };
        CellStyle wanted = styleOf(changed.front());
        if (styleKnown_ && std::any_of(changed.begin(), changed.end(), [&](int index) { return styleOf(index) == style_; }))
            wanted = style_;
        later.clear();
        for (int index : changed) {
            if (!(styleOf(index) == wanted)) {
                later.push_back(index);
                continue;
            }
            out += moveTo(index / ScreenColumns, index % ScreenColumns);
            out += changeStyle(wanted);
            const std::uint32_t cell = cellAt(cells, index);
            const Glyph& glyph = glyphs_[cell & 0xFF];
            out += characterSet(glyph.alternate);
            out += glyph.bytes;
            shown_[static_cast<std::size_t>(index)] = cell;
            // At the right margin terminals differ on where the cursor stands.
            if (++column_ >= terminalColumns) row_ = column_ = -1;
        }
        changed.swap(later);
    }
    return out;
}

std::string CellPainter::endSequences(int terminalRows) const {
    // Built from the controls directly, so the tracked state stays as it was; the cursor ends in
    // column 0 of the terminal's last row.
    return controls_.plain + (usesAlternate_ ? controls_.exitAlternate : std::string()) + controls_.clearScreen +
           controls_.moveTo(std::max(terminalRows - 1, 0), 0);
}

std::string CellPainter::notice(const std::vector<NoticeLine>& lines) {
    std::string out = plain();
    out += characterSet(false);
    out += visibility(false);
    out += controls_.clearScreen;
    for (const NoticeLine& line : lines) {
        out += controls_.moveTo(line.row, line.column);
        out += line.text;
    }
    // Dropping the picture makes the next update clear and repaint in full, and makes the next
    // cursor call send its visibility again.
    forget();
    return out;
}

std::string CellPainter::visibility(bool visible) {
    // Sent only on a change; -1 matches neither state, so the first call always sends.
    if (cursorVisible_ == static_cast<int>(visible)) return {};
    cursorVisible_ = visible;
    return visible ? controls_.showCursor : controls_.hideCursor;
}

std::string CellPainter::cursor(bool visible, int row, int column) { return visibility(visible) + moveTo(row, column); }

}  // namespace platform
