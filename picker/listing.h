#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_services.h"

// The picker's entry list: one 39-character line for each drive, the root,
// the parent, each subdirectory and each file that matches the mask.

namespace picker {

inline constexpr int EntryWidth = 39;
inline constexpr std::int16_t MaxEntries = 1000;

// What the picker reads back from a line the user chose, once the blanks at
// its start are gone: a name of at most 12 characters (8.3) from the first
// character on, "<dir>" further on in a directory line, or one of the marks
// that begin the root, parent and drive lines.
inline constexpr int MaxNameLength = 12;
inline constexpr std::string_view DirectoryTag = "<dir>";
inline constexpr char RootMark = 16;
inline constexpr char ParentMark = 17;
inline constexpr std::string_view FloppyShade = "\xB0\xB0\xB0 ";  // drives A and B
inline constexpr std::string_view DiskShade = "\xB1\xB1\xB1 ";

// What a built line stands for. Its detail field tells, not its first
// characters: a file may be named with the shades that begin drive lines.
enum class LineKind { Drive, Root, Parent, Directory, File };
LineKind lineKind(std::string_view line);

// The letter of a drive line.
char lineDriveLetter(std::string_view line);

// a to z as A to Z and every other byte as it is: accented letters are left
// as typed.
constexpr char upperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Entry k is Entries[k - 1], for k from 1 to EntryCount.
struct EntryList {
    std::vector<std::string> Entries;
    std::int16_t EntryCount = 0;
    std::int16_t NavigationCount = 0;  // drive, root and parent lines
};

// One directory search step. A non-empty mask starts a search (directories and
// the volume label too when `includeDirectories` is not 0), an empty one
// continues the last. Returns 1 with the match's name, or 0 with an empty name.
std::int16_t findEntry(platform::DosServices& dos, platform::SearchRecord& record, std::string_view mask,
                       std::int16_t includeDirectories, std::string& name);

// The last letter of the unbroken run of drives that begins at the current one.
char lastDriveLetter(platform::DosServices& dos);

// Whether the drive named by the text's first letter can be made current.
// The current drive is the same afterwards.
bool driveIsUsable(platform::DosServices& dos, std::string_view drive);

// Rebuilds the list for the current drive and directory, ordered, with the
// first column of every line blank. The current drive and directory stay.
// With the mask *.* one search of the directory serves directories and
// files; another mask has the files searched for apart. Gives the error
// that the directory search started with: see directoryListed.
platform::DosError buildEntryList(platform::DosServices& dos, std::string_view FileMask, EntryList& list);

// Whether the directory search's start says that the directory was listed:
// a match, or none to find. Anything else (the directory gone, or one the
// user may not read) leaves it unlisted.
bool directoryListed(platform::DosError error);

}  // namespace picker
