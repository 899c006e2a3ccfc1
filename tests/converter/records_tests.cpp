/*
 * Checks the converter's record arithmetic and byte layouts against fixed cases and the oracle:
 * how many records a file length rounds to, how an old header record is widened, how the
 * configuration record is stamped and its long text filled, and which version texts count as
 * converted. Each test walks a table of cases and names the failing case in its message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "converter/records.h"
#include "tests/converter/conversion_oracle.h"

using namespace converter;

namespace {

// Length over record length rounds to nearest, with ties to even: 80/160 = 0.5 gives 0, 240/160 =
// 1.5 gives 2, 400/160 = 2.5 gives 2. At the 32-bit maximum the true rounded quotient is expected:
// 4'294'967'295 / 160 ≈ 26'843'545.6 gives 26'843'546.
TEST(RecordCount, RoundsToNearestWithHalvesToEven) {
    struct Case {
        std::uint32_t length;
        std::uint32_t recordLength;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 160, 0},       {80, 160, 0},      {81, 160, 1},        {160, 160, 1},
        {230, 160, 1},     {240, 160, 2},     {250, 160, 2},       {400, 160, 2},
        {480, 160, 3},     {116, 232, 0},     {117, 232, 1},       {348, 232, 2},
        {580, 232, 2},     {232, 232, 1},     {5'242'880, 160, 32'768},
        {32'768u * 160 + 80, 160, 32'768},    {32'767u * 160 + 80, 160, 32'768},
        {4'294'967'295u, 160, 26'843'546},    {4'294'967'295u, 232, 18'512'790},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordCount(c.length, c.recordLength), c.expected)
            << c.length << " bytes in records of " << c.recordLength;
    }
}

// Copies the given bytes into the front of an old record. Callers pass no more bytes than the
// record holds, which is 160 in every case here.
OldHeaderRecord oldRecordOf(const std::string& bytes) {
    OldHeaderRecord old;
    for (std::size_t i = 0; i < bytes.size(); ++i) old.bytes[i] = bytes[i];
    return old;
}

// From (old offset 32, 25 bytes) and To (old offset 57) become 50-byte texts at new offsets 32 and
// 82. They are padded with blanks and never trimmed, so zero and high bytes pass through. The old
// bytes from 82 on land at 132, which makes the record 50 bytes longer.
TEST(ConvertHeaderRecord, WidensFromAndToAndCarriesEveryOtherByte) {
    std::string distinct(160, '\0');
    // Bytes 1 to 160 by position, so any byte moved to the wrong place shows.
    for (int i = 0; i < 160; ++i) distinct[i] = static_cast<char>(i + 1);
    std::string fields(160, 'x');
    fields.replace(32, 25, "ABC" + std::string(22, ' '));
    fields.replace(57, 25, std::string("Zoe\0\0", 5) + std::string(20, 'z'));
    std::string highBytes(160, '\xB0');

    struct Case {
        const char* name;
        std::string old;
        std::string from;  // the 50 bytes expected in the new From text
        std::string to;    // and in the new To text
    };
    const Case cases[] = {
        {"every byte distinct", distinct, distinct.substr(32, 25) + std::string(25, ' '),
         distinct.substr(57, 25) + std::string(25, ' ')},
        {"short From, zero bytes in To", fields, "ABC" + std::string(47, ' '),
         std::string("Zoe\0\0", 5) + std::string(20, 'z') + std::string(25, ' ')},
        {"all zero", std::string(160, '\0'), std::string(25, '\0') + std::string(25, ' '),
         std::string(25, '\0') + std::string(25, ' ')},
        {"upper half of the code page", highBytes, std::string(25, '\xB0') + std::string(25, ' '),
         std::string(25, '\xB0') + std::string(25, ' ')},
    };
    for (const Case& c : cases) {
        OldHeaderRecord old = oldRecordOf(c.old);
        NewHeaderRecord wide = convertHeaderRecord(old);
        std::string result(wide.bytes.data(), wide.bytes.size());
        EXPECT_EQ(result, oracle::widened(c.old, 1)) << c.name;
        EXPECT_EQ(result.substr(32, 50), c.from) << c.name;
        EXPECT_EQ(result.substr(82, 50), c.to) << c.name;
        EXPECT_EQ(result.substr(132), c.old.substr(82)) << c.name;
    }
}

// Fills every byte with filler plus its index mod 7, so bytes the update must not touch stand out
// from blanks and from their neighbours. Version and short text are then written at their field
// offsets.
ConfigRecord configOf(std::string_view version, std::string_view shortText, char filler) {
    ConfigRecord config;
    for (std::size_t i = 0; i < config.bytes.size(); ++i) config.bytes[i] = static_cast<char>(filler + i % 7);
    version.copy(config.bytes.data() + VersionTextField.offset, version.size());
    shortText.copy(config.bytes.data() + ShortTextField.offset, shortText.size());
    return config;
}

TEST(ConfigRecordUpdate, StampsVersionAndCopiesShortTextOnly) {
    const std::string oddShortText = std::string("Hi \0\0", 5) + std::string(17, 'q') + "   ";
    struct Case {
        const char* name;
        ConfigRecord config;
        std::string longText;
    };
    // The long text expected is the 25-byte short text as it stands, zero bytes and blanks
    // included, followed by 25 blanks.
    const Case cases[] = {
        {"typical", configOf("Morvel 1.80   ", "Morvel BBS of Springfield", 'a'),
         "Morvel BBS of Springfield" + std::string(25, ' ')},
        {"short text with blanks and zero bytes", configOf("Morvel 1.85\0\0\0", oddShortText, '\x01'),
         oddShortText + std::string(25, ' ')},
        {"all zero", ConfigRecord{}, std::string(25, '\0') + std::string(25, ' ')},
    };
    for (const Case& c : cases) {
        ConfigRecord updated = c.config;
        updateConfigRecord(updated);
        EXPECT_EQ(updated.text(VersionTextField), "Morvel 1.90   ") << c.name;
        EXPECT_EQ(updated.text(LongTextField), c.longText) << c.name;
        EXPECT_TRUE(isConverted(updated)) << c.name;
        for (std::size_t i = 0; i < updated.bytes.size(); ++i) {
            // The version field is taken to start at offset 0. Every byte outside it and outside
            // the long text must match the input.
            bool inChangedField = i < VersionTextField.width ||
                                  (i >= LongTextField.offset && i < LongTextField.offset + LongTextField.width);
            if (!inChangedField) {
                EXPECT_EQ(updated.bytes[i], c.config.bytes[i]) << c.name << " byte " << i;
            }
        }
    }
}

// Only the 10 bytes "Morvel 1.9" at the record's start decide, and what follows them is ignored.
// Lower case, upper case, an extra space or a leading blank each make the record unconverted.
TEST(ConfigRecordGuard, OnlyTheExactVersionPrefixCountsAsConverted) {
    struct Case {
        std::string version;
        bool converted;
    };
    const Case cases[] = {
        {"Morvel 1.90   ", true},  {"Morvel 1.9xyz!", true},       {std::string("Morvel 1.9\0\0\0\0", 14), true},
        {"Morvel 1.80   ", false}, {"morvel 1.90   ", false},      {"MORVEL 1.90   ", false},
        {"Morvel  1.90  ", false}, {" Morvel 1.90  ", false},      {std::string(14, '\0'), false},
    };
    for (const Case& c : cases) {
        ConfigRecord config = configOf(c.version, "", 'a');
        EXPECT_EQ(isConverted(config), c.converted) << '"' << c.version << '"';
    }
}

}  // namespace
