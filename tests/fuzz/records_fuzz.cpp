// Configuration and header records of any bytes. Each record lives in its own
// heap block of its exact length, so that a read or write outside it is an
// AddressSanitizer report. What must hold: the 160-to-210 conversion puts
// every field where the layouts say, blanks after the widened texts and
// nothing else changed; the configuration update changes only its two fields;
// record counts round as the layouts say.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "converter/records.h"
#include "tests/fuzz/fuzz_check.h"

using namespace converter;

namespace {

// The header layouts field by field, written out as the record layouts give
// them: old offset, new offset, old width, new width.
struct LayoutField {
    std::size_t oldOffset, newOffset, oldWidth, newWidth;
};
constexpr LayoutField Layout[] = {
    {0, 0, 12, 12},     // six 16-bit values
    {12, 12, 20, 20},   // 20-character text
    {32, 32, 25, 50},   // From
    {57, 82, 25, 50},   // To
    {82, 132, 1, 1},    {83, 133, 1, 1},  // two one-character fields
    {84, 134, 60, 60},  // 60-character text
    {144, 194, 4, 4},   {148, 198, 4, 4},  // two 32-bit values
    {152, 202, 8, 8},   // four 16-bit values
};

// The bytes of a record from the input at `at`; what the input lacks is zero,
// as past the end of a file.
template <class R>
std::unique_ptr<R> recordFrom(std::string_view data, std::size_t at) {
    auto record = std::make_unique<R>();
    if (at < data.size()) {
        const std::size_t n = std::min(R::Length, data.size() - at);
        std::memcpy(record->bytes.data(), data.data() + at, n);
    }
    return record;
}

void checkHeader(std::string_view data, std::size_t at) {
    const auto old = recordFrom<OldHeaderRecord>(data, at);
    const auto wide = std::make_unique<NewHeaderRecord>(convertHeaderRecord(*old));
    for (const LayoutField& field : Layout) {
        FUZZ_CHECK(std::memcmp(wide->bytes.data() + field.newOffset, old->bytes.data() + field.oldOffset,
                               field.oldWidth) == 0);
        for (std::size_t i = field.oldWidth; i < field.newWidth; ++i)
            FUZZ_CHECK(wide->bytes[field.newOffset + i] == ' ');
    }
    // Put another way: the old record with 25 blanks after old byte 56 and 25 after old byte 81.
    const std::string_view o(old->bytes.data(), OldHeaderRecordLength);
    const std::string expected = std::string(o.substr(0, 57)) + std::string(25, ' ') + std::string(o.substr(57, 25)) +
                                 std::string(25, ' ') + std::string(o.substr(82));
    FUZZ_CHECK(std::string_view(wide->bytes.data(), NewHeaderRecordLength) == expected);
}

void checkConfig(std::string_view data) {
    const auto before = recordFrom<ConfigRecord>(data, 0);
    auto after = std::make_unique<ConfigRecord>(*before);
    const std::string_view version(before->bytes.data(), 10);
    FUZZ_CHECK(isConverted(*before) == (version == "Morvel 1.9"));

    updateConfigRecord(*after);
    FUZZ_CHECK(isConverted(*after));
    FUZZ_CHECK(after->text(VersionTextField) == "Morvel 1.90   ");
    const std::string longText = std::string(before->text(ShortTextField)) + std::string(25, ' ');
    FUZZ_CHECK(after->text(LongTextField) == longText);
    for (std::size_t i = 0; i < ConfigRecordLength; ++i) {
        const bool stamped = i < 14 || (i >= 671 && i < 721);
        if (!stamped) FUZZ_CHECK(after->bytes[i] == before->bytes[i]);
    }
}

void checkTrimmed(std::string_view text) {
    const std::string_view cut = trimmed(text);
    FUZZ_CHECK(text.substr(0, cut.size()) == cut);
    FUZZ_CHECK(cut.empty() || cut.back() != ' ');
    FUZZ_CHECK(text.find_first_not_of(' ', cut.size()) == std::string_view::npos);
}

std::uint32_t numberAt(std::string_view data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && at + i < data.size(); ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(data[at + i])} << (8 * i);
    return value;
}

void checkRecordCount(std::uint32_t length, std::uint32_t recordLength) {
    if (recordLength == 0) return;
    // Nearest whole number, an exact half to the even one: what the FPU does by default.
    const auto expected = static_cast<std::uint32_t>(std::nearbyint(double(length) / double(recordLength)));
    FUZZ_CHECK(recordCount(length, recordLength) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    checkConfig(data);
    // The same bytes read as a header file: every record, the last one cut short.
    for (std::size_t at = 0; at < data.size(); at += OldHeaderRecordLength) checkHeader(data, at);
    checkHeader(data, data.size());  // past the end: all zero
    checkTrimmed(data.substr(0, std::min<std::size_t>(data.size(), 64)));
    checkRecordCount(numberAt(data, 0), numberAt(data, 4) & 0xFFFF);
    for (std::uint32_t recordLength :
         {std::uint32_t(OldHeaderRecordLength), std::uint32_t(AreaRecordLength), std::uint32_t(NewHeaderRecordLength)})
        checkRecordCount(numberAt(data, 0), recordLength);
    checkRecordCount(static_cast<std::uint32_t>(size), OldHeaderRecordLength);
    return 0;
}
