#include "converter/records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace converter {
namespace {

// One field of a header record: where it lies in each layout and how wide it
// is there. A wider new field is filled up with blanks.
struct HeaderField {
    Field old;
    Field wide;
};

constexpr HeaderField HeaderFields[] = {
    {{0, 12}, {0, 12}},      // six 16-bit values
    {{12, 20}, {12, 20}},    // 20-character text
    {{32, 25}, {32, 50}},    // From text
    {{57, 25}, {82, 50}},    // To text
    {{82, 1}, {132, 1}},     // first one-character field
    {{83, 1}, {133, 1}},     // second one-character field
    {{84, 60}, {134, 60}},   // 60-character text
    {{144, 4}, {194, 4}},    // first 32-bit value
    {{148, 4}, {198, 4}},    // second 32-bit value
    {{152, 8}, {202, 8}},    // four 16-bit values
};

// The table must cover both layouts without gaps, so that every new byte is written.
constexpr bool coversBothLayouts() {
    std::size_t old = 0;
    std::size_t wide = 0;
    for (const HeaderField& field : HeaderFields) {
        if (field.old.offset != old || field.wide.offset != wide || field.wide.width < field.old.width) return false;
        old += field.old.width;
        wide += field.wide.width;
    }
    return old == OldHeaderRecordLength && wide == NewHeaderRecordLength;
}
static_assert(coversBothLayouts());

// The conversion in as few moves as the layouts allow: fields that keep
// their width and follow each other are copied in one piece, and a widened
// field is its copy and the blanks after it. Every record takes these moves.
struct Move {
    std::size_t from;
    std::size_t to;
    std::size_t copied;
    std::size_t blanks;
};

// At most one move per field; the walk runs once, at compile time.
struct MovePlan {
    std::array<Move, std::size(HeaderFields)> moves{};
    std::size_t count = 0;
};

constexpr MovePlan HeaderMoves = [] {
    MovePlan plan;
    bool open = false;
    for (const HeaderField& field : HeaderFields) {
        if (open) {
            plan.moves[plan.count - 1].copied += field.old.width;
        } else {
            plan.moves[plan.count++] = {field.old.offset, field.wide.offset, field.old.width, 0};
        }
        plan.moves[plan.count - 1].blanks = field.wide.width - field.old.width;
        open = plan.moves[plan.count - 1].blanks == 0;
    }
    return plan;
}();

void putText(char* record, Field field, std::string_view text) {
    std::size_t length = std::min(text.size(), field.width);
    std::memcpy(record + field.offset, text.data(), length);
    std::memset(record + field.offset + length, ' ', field.width - length);
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

std::string_view dataDirectoryOf(std::string_view dataPath) {
    const std::size_t last = dataPath.find_last_of("\\/:");
    return last == std::string_view::npos ? std::string_view() : dataPath.substr(0, last + 1);
}

std::uint32_t recordCount(std::uint32_t fileLength, std::uint32_t recordLength) {
    std::uint32_t count = fileLength / recordLength;
    std::uint64_t twiceRest = 2ull * (fileLength % recordLength);
    if (twiceRest > recordLength || (twiceRest == recordLength && count % 2 == 1)) ++count;
    return count;
}

bool isConverted(const ConfigRecord& config) {
    return config.text(VersionTextField).starts_with(ConvertedMark);
}

void updateConfigRecord(ConfigRecord& config) {
    putText(config.bytes.data(), VersionTextField, ConvertedVersionText);
    putText(config.bytes.data(), LongTextField, config.text(ShortTextField));
}

void convertHeaderBytes(const char* old, char* wide) {
    // Unrolled over the moves, so that each copy has its size fixed.
    [&]<std::size_t... M>(std::index_sequence<M...>) {
        constexpr auto& Moves = HeaderMoves.moves;
        ((std::memcpy(wide + Moves[M].to, old + Moves[M].from, Moves[M].copied),
          std::memset(wide + Moves[M].to + Moves[M].copied, ' ', Moves[M].blanks)),
         ...);
    }(std::make_index_sequence<HeaderMoves.count>());
}

NewHeaderRecord convertHeaderRecord(const OldHeaderRecord& old) {
    NewHeaderRecord wide;
    convertHeaderBytes(old.bytes.data(), wide.bytes.data());
    return wide;
}

}  // namespace converter
