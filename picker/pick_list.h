#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace picker {

// Where and in which colours the entries are shown: R rows in each of K list
// columns, G screen columns between two list columns, from a top-left cell.
struct PickGrid {
    int rowsPerColumn = 1;  // R
    int columnCount = 1;    // K
    int columnGap = 0;      // G
    int topRow = 1;         // screen row of the first list row
    int leftColumn = 1;     // screen column of the first list column
    std::uint8_t normalColour = 0;
    std::uint8_t highlightColour = 0;
};

// The entries shown: lines[k - 1] is entry k, for k from 1 to N, all as wide
// as entry 1. `highlighted` is the entry highlighted at a fresh start.
struct PickEntries {
    std::span<const std::string> lines;
    int highlighted = 1;
};

// A fresh start takes the grid and the entries; a resume goes on from the
// state the previous call left, and ignores both.
enum class PickStart { Fresh, Resume };

// What ended a pick: the key's code (its character code, or minus its scan
// code when it has none) and the number of the entry highlighted then.
struct PickResult {
    int key = 0;
    int choice = 0;
};

inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;

// A list of equal-width entries shown down the list columns of a grid, walked
// with the arrow keys and left with any other key. The state outlives a call,
// so a caller that gets a key it does not want resumes on the same page.
struct PickListState {
    bool started = false;  // set by the first fresh start

    // The grid, fixed at a fresh start.
    int width = 0;          // W: cells of every entry, the length of entry 1
    int rowsPerColumn = 1;  // R
    int columnGap = 0;      // G
    int topRow = 1;
    int leftColumn = 1;
    int pageSize = 1;  // P = R * K
    std::uint8_t normalColour = 0;
    std::uint8_t highlightColour = 0;

    // The entries (N of them), read where the caller keeps them: a resume
    // draws them again from there.
    std::span<const std::string> entries;

    int highlighted = 0;  // H: the highlighted entry
    int first = 1;        // T: the entry in the page's first grid position
};

// Told the highlighted entry's number each time the page is drawn, for what
// the caller shows of it outside the grid.
using HighlightShown = std::function<void(int highlighted)>;

// Draws the page and moves the highlight on Up, Down, Left and Right until
// another key comes, and gives that key and the highlighted entry back. A
// resume before any fresh start starts afresh.
PickResult runPickList(platform::TextScreen& screen, platform::Keyboard& keyboard, PickListState& state,
                       PickStart start, const PickGrid& grid, PickEntries entries,
                       const HighlightShown& shown = {});

}  // namespace picker
