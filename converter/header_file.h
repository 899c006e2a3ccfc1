#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The files a run has converted, old and new, by what they are rather than
// by name: one file reached under two names (a link) is converted once.
class ConvertedFiles {
public:
    void add(const platform::FileStamp& file) { files_.push_back(file); }
    bool holds(const platform::FileStamp& file) const;

private:
    std::vector<platform::FileStamp> files_;
};

// What may follow the backup's records converted in a file.
enum class Followed { ByNothing, ByNewRecords };

// Whether the file (open, `length` bytes) holds the records of the backup
// converted, followed by nothing or also by whole 1.90 records the mail
// program added since (then the backup must hold a record). Then the backup is the only copy of the old records,
// and converting the file again would take its new records for old ones.
bool holdsConvertedBackup(Walk& walk, platform::FileHandle file, std::uint32_t length, const std::string& backupName,
                          Followed followed);

// Rewrites the area's header file in the 1.90 layout through the work file,
// keeping the old file as the backup, unless it is converted already (its
// backup's records, converted, begin the header file; or this run converted
// it under another name): then only the "Already converted: " line is shown.
// Each failed step goes to the walk's failures; when they let the walk go
// on, so does the conversion. When the walk resumes, an area stopped between
// its two renames is finished instead (its work file checked first).
void convertHeaderFile(Walk& walk, std::string_view dataPath, const AreaRecord& area, ConvertedFiles& converted);

}  // namespace converter
