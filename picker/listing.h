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
void buildEntryList(platform::DosServices& dos, std::string_view FileMask, EntryList& list);

}  // namespace picker
