/*
 * Checks the 8.3 name rules. parseShortName accepts a name only if it fits eight plus three
 * characters from the allowed set, and dosNameOf prints it upper-cased in code page 437 without a
 * trailing dot. upperCase, isDeviceName and comparableName are checked against their own tables.
 */
#include <gtest/gtest.h>

#include "platform/dos/short_name.h"

using namespace platform::dos;

TEST(ShortName, ValidNamesAndTheirDosForm) {
    struct Case {
        const char* name;
        bool valid;
        const char* dosName;
    } cases[] = {
        {"README.TXT", true, "README.TXT"},
        {"readme.txt", true, "README.TXT"},
        {"A", true, "A"},
        {"README.", true, "README"},
        {"ABCDEFGH.IJK", true, "ABCDEFGH.IJK"},
        {"_.TMP", true, "_.TMP"},
        {"AREA.H$$", true, "AREA.H$$"},
        {"caf\x82.txt", true, "CAF\x90.TXT"},
        {"!#$%&'()", true, "!#$%&'()"},
        {"-@^_`{}~.X", true, "-@^_`{}~.X"},
        {"ABCDEFGHI", false, ""},
        {"A.TEXT", false, ""},
        {".PROFILE", false, ""},
        {"", false, ""},
        {"A.B.C", false, ""},
        {"A B", false, ""},
        {"A+B", false, ""},
        {"A,B", false, ""},
        {"A;B", false, ""},
        {"A=B", false, ""},
        {"A[B]", false, ""},
        {"A|B", false, ""},
        {"A\"B", false, ""},
        {"A<B>", false, ""},
        {"A\\B", false, ""},
        {"A/B", false, ""},
        {"A:B", false, ""},
        {"A*", false, ""},
        {"A?", false, ""},
        {"A\x01", false, ""},
        {"A\x7F", false, ""},
    };
    for (const auto& c : cases) {
        auto parsed = parseShortName(c.name);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.name;
        if (parsed) {
            EXPECT_EQ(dosNameOf(*parsed), c.dosName) << c.name;
        }
    }
}

TEST(ShortName, UpperCaseOfCodePage437) {
    struct Case {
        std::uint8_t lower;
        std::uint8_t upper;
    } cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {'~', '~'},
        {0x81, 0x9A},  // ü -> Ü
        {0x82, 0x90},  // é -> É
        {0x84, 0x8E},  // ä -> Ä
        {0x86, 0x8F},  // å -> Å
        {0x87, 0x80},  // ç -> Ç
        {0x91, 0x92},  // æ -> Æ
        {0x94, 0x99},  // ö -> Ö
        {0xA4, 0xA5},  // ñ -> Ñ
        {0x85, 'A'},   // à: no capital in the code page
        {0xA0, 'A'},   // á
        {0x8A, 'E'},   // è
        {0x8B, 'I'},   // ï
        {0xA2, 'O'},   // ó
        {0x97, 'U'},   // ù
        {0x98, 'Y'},   // ÿ
        {0x90, 0x90},  // É stays
        {0xE1, 0xE1},  // ß stays
        {0xB0, 0xB0},  // a shade stays
    };
    // Lower-case letters whose capital the code page lacks fold to the plain Latin capital;
    // capitals, digits, symbols and other bytes come back unchanged.
    for (const auto& c : cases) EXPECT_EQ(upperCase(c.lower), c.upper) << int(c.lower);
}

TEST(ShortName, DeviceNames) {
    struct Case {
        const char* name;
        bool device;
    } cases[] = {
        {"CON", true},      {"con", true},       {"PRN.TXT", true}, {"AUX", true},    {"NUL.X", true},
        {"COM1", true},     {"COM4", true},      {"LPT1", true},    {"LPT3.DOC", true},
        {"COM5", false},    {"LPT4", false},     {"CONFIG", false}, {"NULL", false},  {"XCON", false},
        {"CON1", false},
    };
    // Only CON, PRN, AUX, NUL, COM1 to COM4 and LPT1 to LPT3 count, in any case and with any
    // extension; the stem must match exactly, so CONFIG, NULL and CON1 do not.
    for (const auto& c : cases) EXPECT_EQ(isDeviceName(c.name), c.device) << c.name;
}

TEST(ShortName, ComparableForm) {
    struct Case {
        const char* given;
        const char* comparable;
    } cases[] = {
        {"readme.txt", "README.TXT"}, {"README.", "README"}, {"docs", "DOCS"},
        {"caf\x82", "CAF\x90"},       {"Long Name.txt", "LONG NAME.TXT"},
    };
    // comparableName upper-cases and drops a trailing dot without requiring a valid 8.3 name, so
    // "Long Name.txt" keeps its blank and its length.
    for (const auto& c : cases) EXPECT_EQ(comparableName(c.given), c.comparable) << c.given;
}
