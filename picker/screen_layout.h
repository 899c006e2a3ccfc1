#pragma once

#include <cstdint>
#include <string_view>

#include "picker/pick_list.h"
#include "platform/text_screen.h"

namespace picker {

// Everything the picker draws around its entries: row 1 (title bar), rows 2
// to 24 (the list area the pick list draws in), row 25 (status bar), the
// cursor's visibility, and below the screen, where it has the row, the
// highlighted entry's host name.

// Attributes of the picker's screen.
inline constexpr std::uint8_t ListAttribute = 0x17;     // light grey on blue: list area, ordinary entries
inline constexpr std::uint8_t CornerAttribute = 0x4F;   // bright white on red
inline constexpr std::uint8_t BarAttribute = 0x70;      // black on light grey: bars, highlighted entry
inline constexpr std::uint8_t BusyAttribute = 0xF0;     // black on light grey, blinking

// The list area, where the pick list draws: two list columns of entry lines
// with one blank column between them fill it.
inline constexpr int ListTopRow = 2;
inline constexpr int ListRows = 23;
inline constexpr int ListColumns = 2;
inline constexpr int ListGap = 1;
inline constexpr int ListLeft = 1;
inline constexpr int TitleRow = 1;
inline constexpr int StatusRow = 25;
inline constexpr int HostNameRow = StatusRow + 1;

// The pick list's grid in the list area: 46 entries a page, ordinary ones in
// the list's colours and the highlighted one in the bars'.
inline constexpr PickGrid ListGrid{ListRows, ListColumns, ListGap, ListTopRow, ListLeft, ListAttribute, BarAttribute};

void clearScreen(platform::TextScreen& screen);
void drawTitleBarBusy(platform::TextScreen& screen);
void drawTitleBarPath(platform::TextScreen& screen, std::string_view currentDirectoryText);
void drawStatusBar(platform::TextScreen& screen);
void clearListArea(platform::TextScreen& screen);
// The whole host name (code page 437) on its row, when the screen has it;
// one too long for the row keeps its end, after "...".
void drawHostNameRow(platform::TextScreen& screen, std::string_view hostName);
void hideCursor(platform::TextScreen& screen);
void showCursor(platform::TextScreen& screen);

}  // namespace picker
