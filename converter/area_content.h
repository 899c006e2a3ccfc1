#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/conversion.h"
#include "converter/progress_record.h"
#include "platform/dos_services.h"

// What an area's files hold, told by reading them and changing nothing:
// whether one holds another's records as they are or converted, or the
// records a run copied as the progress record describes them. Each takes an
// open file and its length; the file named is opened for reading and closed.

namespace converter {

// What may follow the records looked for in a file.
enum class Followed { ByNothing, ByNewRecords };

// Whether the file holds the records of the backup converted, followed by
// nothing or also by whole 1.90 records the mail program added since (then
// the backup must hold a record: an empty one proves nothing).
bool holdsConvertedBackup(Walk& walk, platform::FileHandle file, std::uint32_t length, const std::string& backupName,
                          Followed followed);

// Whether the file holds the backup's bytes as they are, possibly followed
// by more: then the backup is no file's only copy. An empty backup counts
// only beside an empty file, where nothing tells old records from new ones.
bool holdsBackup(Walk& walk, platform::FileHandle file, std::uint32_t length, const std::string& backupName);

// Whether the file holds the work file a run copied (its length and digest
// in `copied`), followed as told. A copy of no records counts only for an
// empty file.
bool holdsCopy(Walk& walk, platform::FileHandle file, std::uint32_t length, const AreaProgress& copied,
               Followed followed);

// Whether the file holds, in the old form, the records that were copied
// (converted, they give the copy's digest), possibly followed by more.
bool holdsRecordsCopied(Walk& walk, platform::FileHandle file, std::uint32_t length, const AreaProgress& copied);

// Records first..first+records-1 of an old header file into `old`; what
// lies past the end of the file reads as zero bytes.
void readOldRecords(Walk& walk, platform::FileHandle file, std::uint32_t first, std::uint32_t records,
                    std::vector<char>& old, Step step);

// The digest of the file's first `records` old records converted, read as
// the copy reads them.
std::uint64_t digestOfConverted(Walk& walk, platform::FileHandle file, std::uint32_t records, Step step);

// Records go in batches large enough for the files to pass them straight
// from and to the disk (above their 64 KiB blocks): each record is then
// moved once in memory, by its conversion. A batch this large (640 KiB old,
// 840 KiB new) also keeps the calls few; in make bench a copy of 320,000
// records took a fifth less time than in batches of 512.
inline constexpr std::uint32_t BatchRecords = 4096;

}  // namespace converter
