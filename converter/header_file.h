#pragma once

#include <string>
#include <string_view>

#include "converter/conversion.h"
#include "converter/line_writer.h"
#include "converter/records.h"
#include "platform/dos_services.h"

namespace converter {

inline constexpr std::string_view HeaderExtension = ".HDR";
inline constexpr std::string_view WorkExtension = ".H$$";
inline constexpr std::string_view BackupExtension = ".bak";

// The area's BaseName without its trailing blanks.
std::string_view baseNameOf(const AreaRecord& area);

// Trimmed DataPath, base name and extension, with nothing put in between.
std::string areaFileName(std::string_view dataPath, std::string_view baseName, std::string_view extension);

// True when the base name names a file in the data directory itself: no
// directory or drive part, no wildcard, no control character.
bool isPlainFileName(std::string_view baseName);

// An area's line: the label, the first 30 characters of its title, the next
// print zone, then the file name.
void writeAreaLine(LineWriter& out, std::string_view label, const AreaRecord& area, std::string_view fileName);

// Rewrites the area's header file in the 1.90 layout through the work file,
// keeping the old file as the backup. Each failed step goes to the walk's
// failures; when they let the walk go on, so does the conversion.
void convertHeaderFile(Walk& walk, std::string_view dataPath, const AreaRecord& area);

}  // namespace converter
