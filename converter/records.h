#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/error_report.h"
#include "platform/dos_services.h"

// The three record files of a mail database: the configuration record, the
// area list and the message header files, old (160 bytes) and 1.90 (210 bytes);
// and the converter's own record of a run under way.
// Records are kept as their raw bytes so that every byte the converter does
// not look at goes back to disk exactly as it came.

namespace converter {

struct Field {
    std::size_t offset;
    std::size_t width;
};

inline constexpr std::size_t ConfigRecordLength = 871;
inline constexpr Field VersionTextField{0, 14};
inline constexpr Field DataPathField{100, 40};
inline constexpr Field ShortTextField{274, 25};
inline constexpr Field LongTextField{671, 50};

inline constexpr std::size_t AreaRecordLength = 232;
inline constexpr Field AreaTitleField{25, 59};
inline constexpr Field BaseNameField{85, 8};

inline constexpr std::size_t OldHeaderRecordLength = 160;
inline constexpr std::size_t NewHeaderRecordLength = 210;

// The progress record of a conversion under way (MVCVT190.RUN in the data
// directory): a first record that names the file, then one record for each
// step an area takes, the last one of a base name counting. Each record ends
// with a digest of its other bytes, so that one not written whole is known.
inline constexpr std::size_t ProgressRecordLength = 32;
inline constexpr Field ProgressBaseNameField{0, 8};   // upper-cased, blank-filled
inline constexpr Field ProgressStepField{8, 1};       // 'C' copied, 'D' done, 'N' copy undone
inline constexpr Field ProgressNewLengthField{12, 4};
inline constexpr Field ProgressNewDigestField{16, 8};
inline constexpr Field ProgressCheckField{24, 8};
// The first 24 bytes of the first record.
inline constexpr std::string_view ProgressFileMark = "MVCVT190 progress record";

// What an earlier run leaves in VersionText, and the prefix that marks it.
inline constexpr std::string_view ConvertedVersionText = "Morvel 1.90   ";
inline constexpr std::string_view ConvertedMark = "Morvel 1.9";

// The part of the progress line that shows an area's title.
inline constexpr std::size_t ShownTitleWidth = 30;

template <std::size_t RecordLength>
struct Record {
    static constexpr std::size_t Length = RecordLength;
    std::array<char, Length> bytes{};

    std::string_view text(Field field) const { return {bytes.data() + field.offset, field.width}; }
};

using ConfigRecord = Record<ConfigRecordLength>;
using AreaRecord = Record<AreaRecordLength>;
using OldHeaderRecord = Record<OldHeaderRecordLength>;
using NewHeaderRecord = Record<NewHeaderRecordLength>;
using ProgressRecord = Record<ProgressRecordLength>;

// A text without its trailing blanks; zero bytes and other characters stay.
std::string_view trimmed(std::string_view text);

// The directory of a trimmed DataPath: up to its last '\', '/' or ':'. A
// DataPath may end in the start of a name, which the area list and the
// header files then take on; the converter's own files go beside them.
std::string_view dataDirectoryOf(std::string_view dataPath);

// Records in a file of `fileLength` bytes: the quotient rounded to the
// nearest whole number, an exact half to the even one. Counted in 32 bits so
// that no record of a long file is lost to a 16-bit count.
std::uint32_t recordCount(std::uint32_t fileLength, std::uint32_t recordLength);

// True when VersionText says an earlier run has already converted the installation.
bool isConverted(const ConfigRecord& config);

// Stamps the version and copies ShortText into the wider LongText.
void updateConfigRecord(ConfigRecord& config);

// The old record with the From and To texts widened by 25 blanks each.
NewHeaderRecord convertHeaderRecord(const OldHeaderRecord& old);

// The same on raw bytes: OldHeaderRecordLength bytes at `old` become
// NewHeaderRecordLength bytes at `wide`, so that records read in a batch
// are moved once, straight into the batch to be written.
void convertHeaderBytes(const char* old, char* wide);

}  // namespace converter
