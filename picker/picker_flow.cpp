#include "picker/picker_flow.h"

#include <memory>

#include "picker/listing.h"
#include "picker/pick_list.h"
#include "picker/screen_layout.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"

namespace picker {
namespace {

using platform::DosError;

// 4000 bytes asked for in paragraphs the DOS way: 4000 / 16 + 1.
constexpr int ScreenSaveBytes = platform::ScreenRows * platform::BytesPerRow;
constexpr std::uint16_t ScreenSaveParagraphs = ScreenSaveBytes / 16 + 1;

constexpr std::string_view ResultFileName = "_.TMP";
constexpr std::string_view LineEnd = "\r\n";

struct PickerState {
    std::unique_ptr<std::uint8_t[]> ScreenSaveBuffer;
    std::uint16_t VideoSegment = 0;
    std::string FileMask;
    char StartDrive = 0;
    std::string StartDirectory;
    EntryList List;
    std::int16_t PickKey = FreshMode;
    std::string ResultPath;
    PickListState PickList;
};

// What the user's Enter leads to.
enum class Outcome { NextList, Leave };

std::string_view withoutLeading(std::string_view text, std::string_view characters) {
    std::size_t start = text.find_first_not_of(characters);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The name at the start of an entry line, without the blanks that fill its field.
std::string entryName(std::string_view line) {
    std::string_view name = line.substr(0, MaxNameLength);
    std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1));
}

// The current directory text ends in a backslash only at the root.
std::string pathIn(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + std::string(name);
}

// Shows the list and waits for Enter or Esc; every other key resumes the
// list where it stood, so it changes nothing.
std::int16_t pickEntry(platform::TextScreen& screen, platform::Keyboard& keyboard, PickerState& state) {
    std::int16_t normal = ListAttribute, highlight = BarAttribute, rows = ListRows, columns = ListColumns,
                 gap = ListGap, top = ListTopRow, left = ListLeft;
    for (;;) {
        runPickList(screen, keyboard, state.PickList, state.List.Entries.data(), state.List.NavigationCount,
                    state.List.EntryCount, state.PickKey, normal, highlight, rows, columns, gap, top, left);
        if (state.PickKey == KeyEsc || state.PickKey == KeyEnter) return state.PickKey;
        state.PickKey = ResumeMode;
    }
}

// Enter on entry `choice`: drive, root, parent and directory lines move the
// picker; a file line sets the result.
Outcome actOnEntry(platform::DosServices& dos, PickerState& state, std::int16_t choice) {
    std::string_view t = withoutLeading(state.List.Entries[choice - 1], std::string_view(" \0", 2));
    if (t.empty()) return Outcome::Leave;
    // A refused change of directory leaves everything as it was; the list is
    // simply built again for the same place.
    if (t[0] == ParentMark) {
        dos.changeDirectory("..");
        return Outcome::NextList;
    }
    if (t[0] == RootMark) {
        dos.changeDirectory("\\");
        return Outcome::NextList;
    }
    if (t.find(DirectoryTag) != std::string_view::npos) {
        dos.changeDirectory(entryName(t));
        return Outcome::NextList;
    }
    if ((t.starts_with(FloppyShade) || t.starts_with(DiskShade)) && t.size() > FloppyShade.size()) {
        dos.selectDrive(upperCaseLetter(t[FloppyShade.size()]));
        return Outcome::NextList;
    }
    std::string name = entryName(t);
    if (!name.empty()) state.ResultPath = pathIn(dos.currentDirectory(), name);
    return Outcome::Leave;
}

void reportFailure(std::string& errors, std::string_view what, const PickerState& state, DosError error) {
    errors += "mvfile: ";
    errors += what;
    errors += ' ';
    errors += platform::cp437ToUtf8(pathIn(state.StartDirectory, ResultFileName));
    errors += ": ";
    errors += platform::errorText(error);
    errors += '\n';
}

// Deletes any old result file and writes the new one. The first failure ends
// the step: an old file that stays, or a new one that is missing or short,
// would be taken for an answer, so each is told and gives status 1.
int settleResultFile(platform::DosServices& dos, const PickerState& state, std::string& errors) {
    if (dos.fileExists(ResultFileName)) {
        DosError error = dos.deleteFile(ResultFileName);
        if (error != DosError::None) {
            reportFailure(errors, "cannot delete the old", state, error);
            return ExitFailed;
        }
    }
    if (state.ResultPath.empty()) return ExitDone;

    // Created exclusively: a file that has appeared under the name since the
    // delete, or a link placed there, is never written through.
    auto created = dos.createFile(ResultFileName);
    if (!created.ok()) {
        reportFailure(errors, "cannot create", state, created.error);
        return ExitFailed;
    }
    std::string content = state.ResultPath + std::string(LineEnd);
    DosError written = dos.writeAt(created.value, 0, content.data(), static_cast<std::uint32_t>(content.size()));
    DosError closed = dos.closeFile(created.value);
    if (written != DosError::None) {
        reportFailure(errors, "cannot write", state, written);
        return ExitFailed;
    }
    if (closed != DosError::None) {
        reportFailure(errors, "cannot close", state, closed);
        return ExitFailed;
    }
    return ExitDone;
}

}  // namespace

std::string fileMaskFromTail(std::string_view commandTail) {
    std::string_view mask = withoutLeading(commandTail, " \t");
    return mask.empty() ? std::string("*.*") : std::string(mask);
}

void saveScreenRect(const platform::TextScreen& screen, std::uint8_t* ScreenSaveBuffer, std::int16_t top,
                    std::int16_t left, std::int16_t bottom, std::int16_t right) {
    screen.copyRowsOut(top, left, bottom, right, ScreenSaveBuffer);
}

void restoreScreenRect(platform::TextScreen& screen, const std::uint8_t* ScreenSaveBuffer, std::int16_t top,
                       std::int16_t left, std::int16_t bottom, std::int16_t right) {
    screen.copyRowsIn(top, left, bottom, right, ScreenSaveBuffer);
}

int runPicker(platform::DosServices& dos, platform::TextScreen& screen, platform::Keyboard& keyboard,
              platform::Console& console, std::string_view commandTail, std::string& errors) {
    PickerState state;

    // Start-up. The save block comes first: without it nothing is drawn and
    // no file is touched.
    state.ScreenSaveBuffer = dos.allocateMemory(ScreenSaveParagraphs);
    if (!state.ScreenSaveBuffer) {
        console.write("OM");
        console.endLine();
        errors += "mvfile: no memory for the screen save block\n";
        return ExitFailed;
    }
    state.VideoSegment = chooseVideoSegment(screen);
    saveScreenRect(screen, state.ScreenSaveBuffer.get(), 1, 1, platform::ScreenRows, platform::ScreenColumns);
    state.FileMask = fileMaskFromTail(commandTail);
    state.StartDirectory = dos.currentDirectory();
    state.StartDrive = state.StartDirectory[0];
    clearScreen(screen);

    // One pass for each list shown; the previous list stays on screen while
    // the next is built, under the busy mark.
    for (;;) {
        drawTitleBarBusy(screen);
        drawStatusBar(screen);
        buildEntryList(dos, state.FileMask, state.List);
        drawTitleBarPath(screen, dos.currentDirectory());
        clearListArea(screen);
        hideCursor(screen);
        state.ResultPath.clear();

        if (pickEntry(screen, keyboard, state) == KeyEsc) break;
        showCursor(screen);
        // The pick list gives the highlighted line's number back in the count.
        std::int16_t choice = state.List.EntryCount;
        if (actOnEntry(dos, state, choice) == Outcome::Leave) break;
        state.PickKey = FreshMode;
    }

    // Leaving: the start drive's directory comes back; other drives keep the
    // directory the user left them in.
    dos.selectDrive(state.StartDrive);
    dos.changeDirectory(state.StartDirectory);
    showCursor(screen);
    int status = settleResultFile(dos, state, errors);
    restoreScreenRect(screen, state.ScreenSaveBuffer.get(), 1, 1, platform::ScreenRows, platform::ScreenColumns);
    return status;
}

}  // namespace picker
