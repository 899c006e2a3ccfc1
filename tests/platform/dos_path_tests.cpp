/*
 * Tests the DOS path helpers. parseDosPath splits text into an uppercased drive letter, an
 * absolute flag, directory components and a final name. It returns nothing for doubled separators,
 * a leading double separator, a colon past the start, or a drive that is not a letter.
 * walkComponents applies "." and ".." steps without rising above the root. directoryText formats a
 * drive and its components as text.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos_path.h"

using namespace platform::dos;

namespace {

// Joins parts with '|' so a component list compares as one string; an empty list gives "".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "|") + part;
    return out;
}

}  // namespace

TEST(DosPath, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        char drive;
        bool absolute;
        const char* directories;  // joined with '|'
        const char* name;
    } cases[] = {
        {"README.TXT", true, 0, false, "", "README.TXT"},
        {"C:README.TXT", true, 'C', false, "", "README.TXT"},
        {"c:\\docs\\old", true, 'C', true, "docs", "old"},
        {"\\", true, 0, true, "", ""},
        {"C:\\", true, 'C', true, "", ""},
        {"C:", true, 'C', false, "", ""},
        {"..", true, 0, false, "", ".."},
        {"..\\..\\X", true, 0, false, "..|..", "X"},
        {"D:/MAIL/AREA.HDR", true, 'D', true, "MAIL", "AREA.HDR"},
        {"DOCS\\", true, 0, false, "DOCS", ""},
        {"", true, 0, false, "", ""},
        {"DOCS\\\\OLD", false, 0, false, "", ""},
        {"\\\\SERVER", false, 0, false, "", ""},
        {"A:B:C", false, 0, false, "", ""},
        {"DOCS\\C:X", false, 0, false, "", ""},
        {"1:X", false, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        auto path = parseDosPath(c.text);
        ASSERT_EQ(path.has_value(), c.ok) << c.text;
        if (!path) continue;
        EXPECT_EQ(path->drive, c.drive) << c.text;
        EXPECT_EQ(path->absolute, c.absolute) << c.text;
        EXPECT_EQ(joined(path->directories), c.directories) << c.text;
        EXPECT_EQ(path->name, c.name) << c.text;
    }
}

TEST(DosPath, DotsWalkAndNeverLeaveTheRoot) {
    struct Case {
        std::vector<std::string> start;
        std::vector<std::string> steps;
        const char* result;
    } cases[] = {
        {{"MAIL"}, {".."}, ""},
        {{}, {".."}, ""},
        {{}, {"..", "..", "DOCS"}, "DOCS"},
        {{"A", "B"}, {"..", "C"}, "A|C"},
        {{"A"}, {".", "B", "."}, "A|B"},
        {{"A", "B", "C"}, {"..", "..", "..", "..", "X"}, "X"},
        {{"A"}, {"NOSUCH", "..", "B"}, "A|B"},
    };
    // Steps are taken whether or not the directories exist: NOSUCH followed by .. lands back in A.
    for (const auto& c : cases) EXPECT_EQ(joined(walkComponents(c.start, c.steps)), c.result) << c.result;
}

TEST(DosPath, DirectoryText) {
    // The root keeps its trailing backslash; deeper directories end without one.
    EXPECT_EQ(directoryText('C', {}), "C:\\");
    EXPECT_EQ(directoryText('C', {"DOCS", "OLD"}), "C:\\DOCS\\OLD");
}
