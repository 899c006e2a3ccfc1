#include "picker/screen_layout.h"

#include <string>

namespace picker {

using platform::ScreenColumns;

namespace {

constexpr std::uint8_t CornerShade = 0xB1;  // medium shade
constexpr std::uint8_t BusyMark = 0x04;     // diamond
constexpr int PathColumn = 4;

// " Esc=Exit | Select a file and press <-'": the last two characters draw a
// bent arrow that stands for the Enter key.
constexpr std::string_view StatusText = " Esc=Exit \xB3 Select a file and press \x11\xD9";
static_assert(StatusText.size() == 38);

// Both title bar forms start alike: a blank bar with the corner mark.
void drawTitleBarFrame(platform::TextScreen& screen) {
    screen.fillCells(TitleRow, 1, ScreenColumns, ' ', BarAttribute);
    screen.fillCells(TitleRow, 1, 2, CornerShade, CornerAttribute);
}

}  // namespace

void clearScreen(platform::TextScreen& screen) { screen.clear(); }

void drawTitleBarBusy(platform::TextScreen& screen) {
    drawTitleBarFrame(screen);
    screen.fillCells(TitleRow, PathColumn, 1, BusyMark, BusyAttribute);
}

void drawTitleBarPath(platform::TextScreen& screen, std::string_view currentDirectoryText) {
    drawTitleBarFrame(screen);
    // A path longer than the row keeps its start; it must not run on into
    // the list and the status bar.
    screen.writeCells(TitleRow, PathColumn, currentDirectoryText.substr(0, ScreenColumns - PathColumn + 1),
                      BarAttribute);
}

void drawStatusBar(platform::TextScreen& screen) {
    std::string bar(ScreenColumns, ' ');
    bar.replace(0, StatusText.size(), StatusText);
    screen.writeCells(StatusRow, 1, bar, BarAttribute);
}

void clearListArea(platform::TextScreen& screen) {
    // One write that runs on from row to row through the whole area.
    screen.fillCells(ListTopRow, 1, ListRows * ScreenColumns, ' ', ListAttribute);
}

void drawHostNameRow(platform::TextScreen& screen, std::string_view hostName) {
    if (screen.rows() < HostNameRow) return;
    // The end tells long names apart: they often share their start.
    constexpr std::string_view Cut = "...";
    std::string row(hostName);
    if (row.size() > static_cast<std::size_t>(ScreenColumns))
        row = std::string(Cut) + row.substr(row.size() - (ScreenColumns - Cut.size()));
    row.resize(ScreenColumns, ' ');
    screen.writeCells(HostNameRow, 1, row, platform::ClearAttribute);
}

void hideCursor(platform::TextScreen& screen) {
    platform::CursorShape shape = screen.cursorShape();
    shape.start |= platform::CursorHiddenBit;
    screen.setCursorShape(shape);
}

void showCursor(platform::TextScreen& screen) {
    // Bits 6 and 7 go too: on the older adapters bits 5 and 6 together set
    // the blink mode, and only with both clear is the cursor an ordinary one.
    constexpr std::uint8_t NotShapeBits = 0xE0;
    platform::CursorShape shape = screen.cursorShape();
    shape.start &= static_cast<std::uint8_t>(~NotShapeBits);
    screen.setCursorShape(shape);
}

}  // namespace picker
