#include "picker/picker_flow.h"

#include <algorithm>
#include <memory>

#include "picker/listing.h"
#include "picker/pick_list.h"
#include "picker/screen_layout.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/process.h"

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
    std::string FileMask;
    char StartDrive = 0;
    std::string StartDirectory;
    EntryList List;
    PickStart PickMode = PickStart::Fresh;
    std::string ResultPath;
    PickListState PickList;
    // The directory an Enter left, to go back to when the new one cannot be
    // listed; empty when the list is not built after a change of directory.
    std::string LeftDirectory;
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

// Below the screen, where it has the row: the host name of the highlighted
// line's file or directory, which its 8.3 alias alone does not tell apart
// from others that start alike.
void showHostName(platform::DosServices& dos, platform::TextScreen& screen, const std::string& line) {
    if (screen.rows() < HostNameRow) return;
    const LineKind kind = lineKind(line);
    platform::DosResult<std::string> name;
    if (kind == LineKind::File || kind == LineKind::Directory)
        name = dos.hostName(entryName(withoutLeading(line, std::string_view(" \0", 2))));
    drawHostNameRow(screen, name.ok() ? name.value : std::string());
}

// Shows the list and waits for Enter or Esc; every other key resumes the
// list where it stood, so it changes nothing.
PickResult pickEntry(platform::DosServices& dos, platform::TextScreen& screen, platform::Keyboard& keyboard,
                     PickerState& state) {
    const PickEntries entries{std::span<const std::string>(state.List.Entries).first(state.List.EntryCount),
                              state.List.NavigationCount};
    const HighlightShown shown = [&](int highlighted) {
        showHostName(dos, screen, state.List.Entries[highlighted - 1]);
    };
    for (;;) {
        PickResult result = runPickList(screen, keyboard, state.PickList, state.PickMode, ListGrid, entries, shown);
        if (result.key == KeyEsc || result.key == KeyEnter) return result;
        state.PickMode = PickStart::Resume;
    }
}

// A change of directory made for the user; where it led is listed next.
void changeDirectoryListed(platform::DosServices& dos, PickerState& state, std::string_view path) {
    std::string before = dos.currentDirectory();
    if (dos.changeDirectory(path) == DosError::None) state.LeftDirectory = std::move(before);
}

// Builds the list of the current directory. The listing is the only read of
// the directory: whether it can be listed at all is told by the same search.
// A change into a directory that cannot be listed (one the user may not
// read) is refused like any other, since a list of drives alone would leave
// the user nowhere to go. The current directory removed (or made
// unreadable) by another program while we run gives way to its nearest
// parent that can be listed; the parents are tried by their full paths,
// since ".." from a directory that is gone cannot be found either.
void listCurrentDirectory(platform::DosServices& dos, PickerState& state) {
    std::string directory = dos.currentDirectory();
    constexpr std::size_t RootLength = 3;  // "C:\"
    while (!directoryListed(buildEntryList(dos, state.FileMask, state.List))) {
        if (!state.LeftDirectory.empty()) {
            dos.changeDirectory(state.LeftDirectory);
            state.LeftDirectory.clear();
            directory = dos.currentDirectory();
            continue;
        }
        if (directory.size() <= RootLength) break;
        std::size_t cut = directory.find_last_of('\\');
        directory.resize(std::max(cut, RootLength));
        dos.changeDirectory(directory);
    }
    state.LeftDirectory.clear();
}

// Enter on entry `choice`: drive, root, parent and directory lines move the
// picker; a file line sets the result. The line's kind decides, so a file
// named like a drive line is still a file.
Outcome actOnEntry(platform::DosServices& dos, PickerState& state, int choice) {
    const std::string& line = state.List.Entries[choice - 1];
    // A refused change of directory leaves everything as it was; the list is
    // simply built again for the same place.
    switch (lineKind(line)) {
    case LineKind::Parent: changeDirectoryListed(dos, state, ".."); return Outcome::NextList;
    case LineKind::Root: changeDirectoryListed(dos, state, "\\"); return Outcome::NextList;
    case LineKind::Directory:
        changeDirectoryListed(dos, state, entryName(withoutLeading(line, std::string_view(" \0", 2))));
        return Outcome::NextList;
    case LineKind::Drive: dos.selectDrive(lineDriveLetter(line)); return Outcome::NextList;
    case LineKind::File: break;
    }
    std::string name = entryName(withoutLeading(line, std::string_view(" \0", 2)));
    if (!name.empty()) state.ResultPath = pathIn(dos.currentDirectory(), name);
    return Outcome::Leave;
}

void reportFailure(std::string& errors, std::string_view what, std::string_view directory, DosError error) {
    errors += "mvfile: ";
    errors += what;
    errors += ' ';
    errors += platform::cp437ToUtf8(pathIn(directory, ResultFileName));
    errors += ": ";
    errors += platform::errorText(error);
    errors += '\n';
}

std::string_view fileTypeText(platform::HostFileType type) {
    switch (type) {
    case platform::HostFileType::Directory: return "a directory";
    case platform::HostFileType::SymbolicLink: return "a symbolic link";
    case platform::HostFileType::Fifo: return "a fifo";
    case platform::HostFileType::Socket: return "a socket";
    case platform::HostFileType::Device: return "a device";
    default: return "";
    }
}

// Something under the result's name that is no file we may delete: it is
// left alone, and told by what it is.
void reportNotReplaced(std::string& errors, std::string_view directory, platform::HostFileType type) {
    errors += "mvfile: ";
    errors += platform::cp437ToUtf8(pathIn(directory, ResultFileName));
    errors += " is ";
    errors += fileTypeText(type);
    errors += "; not replaced\n";
}

// Deletes any old result file and writes the new one, in the current
// directory. The first failure ends the step: an old file that stays, or a
// new one that is missing or short, would be taken for an answer, so each is
// told and gives status 1.
int settleResultFile(platform::DosServices& dos, const PickerState& state, std::string& errors) {
    const std::string directory = dos.currentDirectory();
    if (dos.fileExists(ResultFileName)) {
        DosError error = dos.deleteFile(ResultFileName);
        if (error != DosError::None) {
            // A fifo, a device or a dangling link shows as a system file,
            // which the delete does not see.
            platform::HostFileType type = dos.hostFileType(ResultFileName);
            if (type != platform::HostFileType::RegularFile && type != platform::HostFileType::None)
                reportNotReplaced(errors, directory, type);
            else
                reportFailure(errors, "cannot delete the old", directory, error);
            return ExitFailed;
        }
    } else if (platform::HostFileType type = dos.hostFileType(ResultFileName); type != platform::HostFileType::None) {
        // A directory, or a link to one: no file, but the name is taken.
        reportNotReplaced(errors, directory, type);
        return ExitFailed;
    }
    if (state.ResultPath.empty()) return ExitDone;

    // Created exclusively: a file that has appeared under the name since the
    // delete, or a link placed there, is never written through.
    auto created = dos.createFile(ResultFileName);
    if (!created.ok()) {
        reportFailure(errors, "cannot create", directory, created.error);
        return ExitFailed;
    }
    std::string content = state.ResultPath + std::string(LineEnd);
    DosError written = dos.writeAt(created.value, 0, content.data(), static_cast<std::uint32_t>(content.size()));
    DosError closed = dos.closeFile(created.value);
    if (written != DosError::None) {
        reportFailure(errors, "cannot write", directory, written);
        return ExitFailed;
    }
    if (closed != DosError::None) {
        reportFailure(errors, "cannot close", directory, closed);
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
    saveScreenRect(screen, state.ScreenSaveBuffer.get(), 1, 1, platform::ScreenRows, platform::ScreenColumns);
    state.FileMask = fileMaskFromTail(commandTail);
    state.StartDirectory = dos.currentDirectory();
    state.StartDrive = state.StartDirectory[0];
    // Held by identity: another program may rename it while we run. A
    // failure shows when we come back to it.
    dos.holdCurrentDirectory();
    clearScreen(screen);

    // One pass for each list shown; the previous list stays on screen while
    // the next is built, under the busy mark.
    for (;;) {
        drawTitleBarBusy(screen);
        drawStatusBar(screen);
        // The busy mark is seen while the list is built, however long that takes.
        screen.present();
        platform::runLongStep([&] { listCurrentDirectory(dos, state); });
        drawTitleBarPath(screen, dos.currentDirectory());
        clearListArea(screen);
        hideCursor(screen);
        state.ResultPath.clear();

        const PickResult picked = pickEntry(dos, screen, keyboard, state);
        if (picked.key == KeyEsc) break;
        showCursor(screen);
        const int choice = picked.choice;
        // A change of drive or directory may wait on a slow disk already:
        // the busy mark is up before it starts.
        Outcome outcome = Outcome::Leave;
        if (lineKind(state.List.Entries[choice - 1]) != LineKind::File) {
            drawTitleBarBusy(screen);
            screen.present();
            platform::runLongStep([&] { outcome = actOnEntry(dos, state, choice); });
        } else {
            outcome = actOnEntry(dos, state, choice);
        }
        if (outcome == Outcome::Leave) break;
        state.PickMode = PickStart::Fresh;
    }

    // Leaving: the start drive's directory comes back, the very directory we
    // started in, under whatever name it has now; other drives keep the
    // directory the user left them in. When it is gone, no "_.TMP" is
    // touched anywhere: one deleted or written elsewhere would be another
    // program's, or lost.
    DosError back = dos.returnToHeldDirectory();
    showCursor(screen);
    // The rows below the saved screen are left blank, as the clear made them.
    drawHostNameRow(screen, {});
    int status = ExitFailed;
    if (back == DosError::None) {
        status = settleResultFile(dos, state, errors);
    } else {
        errors += "mvfile: the start directory " + platform::cp437ToUtf8(state.StartDirectory) +
                  " is gone or out of reach; " + platform::cp437ToUtf8(pathIn(state.StartDirectory, ResultFileName)) +
                  " was not settled\n";
    }
    restoreScreenRect(screen, state.ScreenSaveBuffer.get(), 1, 1, platform::ScreenRows, platform::ScreenColumns);
    return status;
}

}  // namespace picker
