#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace picker {

// Exit statuses: a choice, a cancel and everything the picker passes over give
// 0; a start it could not make or a "_.TMP" it could not settle gives 1, so a
// caller never takes a failure for a cancel or for a choice.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;

// The whole run of MVFILE: saves the screen, lets the user walk drives and
// directories and choose a file, then goes back to the start directory,
// leaves the choice in "_.TMP" there (none after Esc) and restores the
// screen. "OM" goes to the console; a failure that makes the status 1 is
// told in one line added to `errors`.
int runPicker(platform::DosServices& dos, platform::TextScreen& screen, platform::Keyboard& keyboard,
              platform::Console& console, std::string_view commandTail, std::string& errors);

// The command tail without its leading blanks and tabs; "*.*" when nothing is left.
std::string fileMaskFromTail(std::string_view commandTail);

// Copy a rectangle of cells (1-based, inclusive) between the screen and the
// save buffer, rows top first, two bytes a cell.
void saveScreenRect(const platform::TextScreen& screen, std::uint8_t* ScreenSaveBuffer, std::int16_t top,
                    std::int16_t left, std::int16_t bottom, std::int16_t right);
void restoreScreenRect(platform::TextScreen& screen, const std::uint8_t* ScreenSaveBuffer, std::int16_t top,
                       std::int16_t left, std::int16_t bottom, std::int16_t right);

}  // namespace picker
