#pragma once

#include <cstdint>
#include <string>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

// A list of equal-width entries shown down the list columns of a grid, walked
// with the arrow keys and left with any other key. The state outlives a call,
// so a caller that gets a key it does not want resumes on the same page.
struct PickListState {
    bool started = false;  // set by the first fresh start

    // The grid, fixed at a fresh start.
    int width = 0;          // W: cells of every entry, the length of entry 1
    int rowsPerColumn = 1;  // R
    int columnGap = 0;      // G: screen columns between two list columns
    int topRow = 1;         // screen row of the first list row
    int leftColumn = 1;     // screen column of the first list column
    int pageSize = 1;       // P = R * K, for K list columns
    std::uint8_t normalColour = 0;
    std::uint8_t highlightColour = 0;

    // The entries: entries[k - 1] is entry k, for k from 1 to count (N).
    const std::string* entries = nullptr;
    int count = 0;

    int highlighted = 0;  // H: the highlighted entry
    int first = 1;        // T: the entry in the page's first grid position
};

// Values of `modeAndKey` on the way in: start afresh, or continue the
// previous call's state.
inline constexpr std::int16_t FreshMode = 0;
inline constexpr std::int16_t ResumeMode = 3;

// Values of `modeAndKey` on the way out for the keys that end a pick.
inline constexpr std::int16_t KeyEnter = 13;
inline constexpr std::int16_t KeyEsc = 27;

// Draws the page and moves the highlight on Up, Down, Left and Right until
// another key comes; then stores that key's code (its character code, or
// minus its scan code when it has none) into `modeAndKey`, the highlighted
// entry's number into `countAndChoice`, and returns. All parameters but
// `entries` are 16-bit values passed by reference, as the caller keeps them.
void runPickList(platform::TextScreen& screen, platform::Keyboard& keyboard, PickListState& state,
                 const std::string* entries, std::int16_t& initialIndex, std::int16_t& countAndChoice,
                 std::int16_t& modeAndKey, std::int16_t& normalColour, std::int16_t& highlightColour,
                 std::int16_t& rowsPerColumn, std::int16_t& columnCount, std::int16_t& columnGap,
                 std::int16_t& topRow, std::int16_t& leftColumn);
