#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion.h"
#include "converter/line_writer.h"
#include "converter/progress_record.h"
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

// An area's header, work and backup files by name.
struct AreaFiles {
    std::string header, work, backup;
};
AreaFiles areaFilesOf(std::string_view dataPath, std::string_view baseName);

// True when the base name names a file in the data directory itself: no
// directory or drive part, no wildcard, no control character.
bool isPlainFileName(std::string_view baseName);

// An area's line: the label, the first 30 characters of its title, the next
// print zone, then the file name.
void writeAreaLine(LineWriter& out, std::string_view label, const AreaRecord& area, std::string_view fileName);

// The files a run has converted or found converted, by what they are rather
// than by name: one file reached under two names (a link) is converted once.
class ConvertedFiles {
public:
    void add(const platform::FileStamp& file) { files_.push_back(file); }
    bool holds(const platform::FileStamp& file) const;

private:
    std::vector<platform::FileStamp> files_;
};

// What the areas of one pass share.
struct AreaPass {
    Walk& walk;
    std::string_view dataPath;
    RunProgress& progress;
    // Whether every area this conversion began has a record in `progress`,
    // so that one without is certainly not begun: a record was there when
    // the run started, or MORVEL.CFG was not stamped yet.
    bool progressCovers;
    ConvertedFiles converted = {};
};

// Rewrites the area's header file in the 1.90 layout through the work file,
// keeping the old file as the backup, unless it is converted already: then
// only the "Already converted: " line is shown. An area whose files may hold
// the only copy of its records in a way no rule tells for certain is not
// touched: the walk's failures hear of it. Each step reaches the progress
// record before the next name changes. When the walk resumes, an area
// stopped between its two renames is finished instead.
void convertHeaderFile(AreaPass& pass, const AreaRecord& area);

}  // namespace converter
