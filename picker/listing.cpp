#include "picker/listing.h"

#include <algorithm>
#include <cstring>

#include "picker/entry_fields.h"
#include "picker/entry_order.h"

namespace picker {
namespace {

using platform::SearchRecord;

// A blank always follows the longest name.
constexpr int NameFieldWidth = MaxNameLength + 1;
constexpr int DetailFieldWidth = 9;

// Group characters in column 1 while the list is built: they put drives
// first, then the root, parent and subdirectories, then files.
constexpr char DriveGroup = 4;
constexpr char DirectoryGroup = 12;
constexpr char FileGroup = ' ';

// The detail fields of the lines that are not files, filled to their
// width: a size, a file's detail, never holds '<'.
constexpr std::string_view DriveDetail = "   <disk>";
constexpr std::string_view RootDetail = "   <root>";
constexpr std::string_view ParentDetail = " <parent>";
// A subdirectory's: a diamond, then the tag.
constexpr std::string_view DirectoryDetail = "\x04   <dir>";
static_assert(DirectoryDetail.ends_with(DirectoryTag));
constexpr std::size_t DetailColumn = 1 + NameFieldWidth;  // after the group column and the name

// The search takes every kind of file; the directory pass adds directories
// and the volume label, which it passes over itself.
constexpr std::uint8_t FilesOnlyMask = platform::AnyFileMask;
constexpr std::uint8_t EverythingMask = 0x3F;
constexpr std::uint8_t UnlistedFileBits =
    platform::AttrVolume | platform::AttrSystem | platform::AttrHidden | platform::AttrReadOnly;

// Text first, blanks after; a longer text keeps its start.
void appendLeftAligned(std::string& line, std::string_view text, int width) {
    std::string_view kept = text.substr(0, width);
    line += kept;
    line.append(width - kept.size(), ' ');
}

// Blanks first, the text ending in the last column; a longer text keeps its start.
void appendRightAligned(std::string& line, std::string_view text, int width) {
    std::string_view kept = text.substr(0, width);
    line.append(width - kept.size(), ' ');
    line += kept;
}

// A line is made in one piece: a thousand of them are made for every list.
std::string startLine(char group, std::string_view name, std::string_view detail) {
    std::string line;
    line.reserve(EntryWidth);
    line += group;
    appendLeftAligned(line, name, NameFieldWidth);
    appendRightAligned(line, detail, DetailFieldWidth);
    return line;
}

void addEntry(EntryList& list, std::string line) {
    list.Entries.push_back(std::move(line));
    ++list.EntryCount;
}

// Name and detail fields, then the match's date and time.
std::string searchLine(char group, std::string_view name, std::string_view detail, const SearchRecord& record) {
    std::string line = startLine(group, name, detail);
    line += "  ";
    line += formatEntryDate(static_cast<std::int16_t>(record.date));
    line += ' ';
    line += formatEntryTime(static_cast<std::int16_t>(record.time));
    return line;
}

void addDrives(platform::DosServices& dos, EntryList& list) {
    char last = lastDriveLetter(dos);
    for (char letter = 'A'; letter <= last; ++letter) {
        if (!driveIsUsable(dos, std::string_view(&letter, 1))) continue;
        ++list.NavigationCount;
        std::string name = std::string(letter <= 'B' ? FloppyShade : DiskShade) + letter;
        std::string line = startLine(DriveGroup, name, DriveDetail);
        line.append(EntryWidth - line.size(), ' ');
        addEntry(list, std::move(line));
    }
}

void addDirectory(EntryList& list, const std::string& name, const SearchRecord& record) {
    // "." and ".." stand for the root and the parent: DOS lists them in every
    // directory but the root.
    if (name == ".") {
        ++list.NavigationCount;
        addEntry(list, searchLine(DirectoryGroup, std::string_view(&RootMark, 1), RootDetail, record));
    } else if (name == "..") {
        ++list.NavigationCount;
        addEntry(list, searchLine(DirectoryGroup, std::string_view(&ParentMark, 1), ParentDetail, record));
    } else {
        addEntry(list, searchLine(DirectoryGroup, name, DirectoryDetail, record));
    }
}

// findEntry for a pass that passes over what `keep` refuses, which the
// search then need not look at.
std::int16_t findKeptEntry(platform::DosServices& dos, SearchRecord& record, std::string_view mask,
                           std::int16_t includeDirectories, platform::SearchKeep keep, std::string& name,
                           platform::DosError* error = nullptr) {
    name.clear();
    platform::DosError result;
    if (!mask.empty()) {
        std::string pattern(mask);
        for (char& c : pattern) c = upperCaseLetter(c);
        result = dos.findFirstKept(pattern, includeDirectories == 0 ? FilesOnlyMask : EverythingMask, keep, record);
    } else {
        result = dos.findNext(record);
    }
    if (error != nullptr) *error = result;
    if (result != platform::DosError::None) return 0;
    name.assign(record.name, strnlen(record.name, sizeof record.name));
    return name.empty() ? 0 : 1;
}

// What each pass lists: directories; files that are not unlisted.
constexpr platform::SearchKeep DirectoriesKept{platform::AttrDirectory, 0};
constexpr platform::SearchKeep FilesKept{0, UnlistedFileBits};

// The next match of the search in progress, which keeps from now on only
// what `keep` admits.
std::int16_t nextKeptEntry(platform::DosServices& dos, SearchRecord& record, platform::SearchKeep keep,
                           std::string& name) {
    name.clear();
    if (dos.findNextKept(record, keep) != platform::DosError::None) return 0;
    name.assign(record.name, strnlen(record.name, sizeof record.name));
    return name.empty() ? 0 : 1;
}

// The mask that lists every file, and the one pass serves directories and
// files alike. Any other takes a file pass of its own, so that the files it
// refuses are passed over by name, with no stat, on a slow disk too.
constexpr std::string_view EveryFileMask = "*.*";

bool isFileLine(const SearchRecord& record) {
    return (record.attribute & platform::AttrDirectory) == 0 && (record.attribute & UnlistedFileBits) == 0;
}

// The size shows unsigned: a file of 2 GiB or more must not show a minus sign.
std::string fileLine(const std::string& name, const SearchRecord& record) {
    return searchLine(FileGroup, name, std::to_string(record.size), record);
}

}  // namespace

LineKind lineKind(std::string_view line) {
    std::string_view detail = line.substr(std::min(DetailColumn, line.size()), DetailFieldWidth);
    if (detail == DriveDetail) return LineKind::Drive;
    if (detail == RootDetail) return LineKind::Root;
    if (detail == ParentDetail) return LineKind::Parent;
    if (detail == DirectoryDetail) return LineKind::Directory;
    return LineKind::File;
}

char lineDriveLetter(std::string_view line) {
    constexpr std::size_t LetterColumn = 1 + FloppyShade.size();
    return line.size() > LetterColumn ? upperCaseLetter(line[LetterColumn]) : 0;
}

std::int16_t findEntry(platform::DosServices& dos, SearchRecord& record, std::string_view mask,
                       std::int16_t includeDirectories, std::string& name) {
    return findKeptEntry(dos, record, mask, includeDirectories, platform::SearchKeep{}, name);
}

char lastDriveLetter(platform::DosServices& dos) {
    char start = dos.currentDrive();
    char last = start;
    for (char letter = static_cast<char>(start + 1); letter <= 'Z'; ++letter) {
        dos.selectDrive(letter);
        if (dos.currentDrive() != letter) break;
        last = letter;
    }
    dos.selectDrive(start);
    return last;
}

bool driveIsUsable(platform::DosServices& dos, std::string_view drive) {
    if (drive.empty()) return false;
    char letter = upperCaseLetter(drive[0]);
    char before = dos.currentDrive();
    dos.selectDrive(letter);
    char readBack = dos.currentDrive();
    dos.selectDrive(before);
    return readBack == letter;
}

bool directoryListed(platform::DosError error) {
    return error == platform::DosError::None || error == platform::DosError::FileNotFound ||
           error == platform::DosError::NoMoreFiles;
}

platform::DosError buildEntryList(platform::DosServices& dos, std::string_view FileMask, EntryList& list) {
    list.Entries.clear();
    list.Entries.reserve(MaxEntries);
    SearchRecord record{};
    std::string name;
    const bool onePass = FileMask == EveryFileMask;

    // The directory search starts before the drive pass and survives its
    // drive selections, as it did under DOS. Its start tells whether the
    // directory can be listed at all.
    platform::DosError started = platform::DosError::None;
    std::int16_t found =
        findKeptEntry(dos, record, "*.*", 1, onePass ? platform::SearchKeep{} : DirectoriesKept, name, &started);
    list.EntryCount = 0;
    list.NavigationCount = 0;
    addDrives(dos, list);

    // In one pass the files wait until every directory is in, so that a
    // full list holds the same lines as with a pass for each. Each directory
    // takes a file's room, so the files that can still show are never more
    // than the room left now: once they are in, the rest of the search needs
    // only its directories, and the files after them are passed over unseen.
    std::vector<std::string> files;
    bool full = false;
    bool filesComplete = !onePass;
    while (found) {
        if (record.attribute & platform::AttrDirectory)
            addDirectory(list, name, record);
        else if (!filesComplete && isFileLine(record))
            files.push_back(fileLine(name, record));
        if (list.EntryCount >= MaxEntries) {
            full = true;
            break;
        }
        if (!filesComplete && files.size() >= static_cast<std::size_t>(MaxEntries - list.EntryCount)) {
            filesComplete = true;
            found = nextKeptEntry(dos, record, DirectoriesKept, name);
        } else {
            found = findEntry(dos, record, "", 0, name);
        }
    }

    if (onePass) {
        for (std::string& line : files) {
            if (list.EntryCount >= MaxEntries) break;
            addEntry(list, std::move(line));
        }
    } else if (!full) {
        found = findKeptEntry(dos, record, FileMask, 0, FilesKept, name);
        while (found) {
            if (isFileLine(record)) addEntry(list, fileLine(name, record));
            if (list.EntryCount >= MaxEntries) break;
            found = findEntry(dos, record, "", 0, name);
        }
    }

    orderEntries(list.Entries.data(), list.EntryCount);
    for (std::string& line : list.Entries) line[0] = ' ';
    return started;
}

}  // namespace picker
