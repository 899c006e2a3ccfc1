#include "picker/pick_list.h"

#include <algorithm>
#include <string_view>

namespace picker {
namespace {

void startFresh(PickListState& state, const PickGrid& grid, PickEntries entries) {
    state.started = true;
    state.entries = entries.lines;
    const int count = static_cast<int>(entries.lines.size());
    // An empty list has no entry 1 to take the width from: it shows nothing.
    state.width = count > 0 ? static_cast<int>(entries.lines[0].size()) : 0;
    // A grid without rows or columns would have no page to count in.
    state.rowsPerColumn = std::max(grid.rowsPerColumn, 1);
    state.columnGap = std::max(grid.columnGap, 0);
    state.topRow = grid.topRow;
    state.leftColumn = grid.leftColumn;
    state.pageSize = state.rowsPerColumn * std::max(grid.columnCount, 1);
    state.normalColour = grid.normalColour;
    state.highlightColour = grid.highlightColour;
    state.highlighted = std::clamp(entries.highlighted, std::min(1, count), count);
    // The first page shown is the one, counted in whole pages from entry 1,
    // that holds the highlight.
    state.first = 1 + std::max(state.highlighted - 1, 0) / state.pageSize * state.pageSize;
}

void drawPage(platform::TextScreen& screen, const PickListState& state) {
    const int count = static_cast<int>(state.entries.size());
    for (int position = 0; position < state.pageSize; ++position) {
        const int entry = state.first + position;
        const int row = state.topRow + position % state.rowsPerColumn;
        const int column = state.leftColumn + position / state.rowsPerColumn * (state.width + state.columnGap);
        if (entry > count) {
            screen.fillCells(row, column, state.width, ' ', state.normalColour);
            continue;
        }
        const std::uint8_t colour = entry == state.highlighted ? state.highlightColour : state.normalColour;
        // The cursor rests at the start of the highlight, where the user
        // looks and where screen readers read; a small window shows it.
        if (entry == state.highlighted) {
            screen.placeCursor(row, column);
            screen.keepInView(row, column, state.width);
        }
        std::string_view text = state.entries[entry - 1];
        text = text.substr(0, static_cast<std::size_t>(state.width));
        screen.writeCells(row, column, text, colour);
        // An entry shorter than the rest is shown padded, never read past its end.
        const int shortBy = state.width - static_cast<int>(text.size());
        if (shortBy > 0) screen.fillCells(row, column + static_cast<int>(text.size()), shortBy, ' ', colour);
    }
}

// Moves the highlight for an arrow key. False when the page stays as it is:
// Down on the last entry, Up on the first. The view moves by whole list
// columns, so it scrolls sideways by one column when the highlight leaves it.
bool moveHighlight(PickListState& state, std::uint8_t scan) {
    int& h = state.highlighted;
    int& t = state.first;
    const int r = state.rowsPerColumn;
    const int count = static_cast<int>(state.entries.size());
    if (count < 1) return false;
    switch (scan) {
    case platform::scan::Down:
        if (h == count) return false;
        ++h;
        if (h - t >= state.pageSize) t += r;
        return true;
    case platform::scan::Up:
        if (h == 1) return false;
        --h;
        if (h < t) t -= r;
        return true;
    case platform::scan::Left:
        if (h > r) {
            h -= r;
            if (h < t) t -= r;
        } else {
            h = 1;
            t = 1;
        }
        return true;
    case platform::scan::Right:
        h = std::min(h + r, count);
        if (h - t >= state.pageSize) t += r;
        return true;
    default:
        return false;
    }
}

bool isArrow(std::uint8_t scan) {
    return scan == platform::scan::Up || scan == platform::scan::Down || scan == platform::scan::Left ||
           scan == platform::scan::Right;
}

}  // namespace

PickResult runPickList(platform::TextScreen& screen, platform::Keyboard& keyboard, PickListState& state,
                       PickStart start, const PickGrid& grid, PickEntries entries, const HighlightShown& shown) {
    if (start == PickStart::Fresh || !state.started) startFresh(state, grid, entries);
    auto draw = [&] {
        drawPage(screen, state);
        if (shown && state.highlighted > 0) shown(state.highlighted);
    };
    draw();
    for (;;) {
        const platform::Key key = keyboard.readKey();
        if (key.character == 0 && isArrow(key.scan)) {
            if (moveHighlight(state, key.scan)) draw();
            continue;
        }
        return {key.character != 0 ? int{key.character} : -int{key.scan}, state.highlighted};
    }
}

}  // namespace picker
