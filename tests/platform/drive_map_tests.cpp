/*
 * Tests parseDriveMap, which reads MORVEL_DRIVES text of semicolon-separated LETTER=directory
 * entries into a table of roots indexed by driveIndex, for both POSIX and Windows host paths. It
 * also tests holdsPath and componentsBelow, which decide whether a host path lies under a drive
 * root and which components lead down to it. For a failing case, checkParsing requires a one-line
 * error containing the expected fragment and a map with no roots. For a sound case, it requires
 * the letter to map to its normalised root, with C: set to the host root when the text is null or
 * empty.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/dos/drive_map.h"

using namespace platform::dos;

namespace {

struct ParseCase {
    const char* text;   // null: unset
    const char* error;  // a part of the error line; "" when sound
    char letter;
    const char* root;
};

void checkParsing(std::span<const ParseCase> cases, HostPathForm form) {
    for (const auto& c : cases) {
        const char* label = c.text != nullptr ? c.text : "(unset)";
        auto result = parseDriveMap(c.text, form);
        // A nonempty error is searched for as a substring, so a case may give only part of the
        // message.
        if (*c.error != '\0') {
            EXPECT_NE(result.error.find(c.error), std::string::npos) << label << ": " << result.error;
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << label;
            // The comparison is against a default DriveMap, so a failing text such as C=/a;D=b
            // must drop the C entry it had already read.
            EXPECT_EQ(result.map.roots, DriveMap{}.roots) << label << ": an error maps no drive";
            continue;
        }
        EXPECT_EQ(result.error, "") << label;
        EXPECT_EQ(result.map.roots[driveIndex(c.letter)], c.root) << label;
    }
}

}  // namespace

TEST(DriveMap, Parsing) {
    // Roots are normalised: doubled slashes collapse and a trailing slash goes, except for "/"
    // itself. Letters are case-insensitive, and empty entries between semicolons are skipped. A
    // text holding only semicolons is an error.
    const ParseCase cases[] = {
        {nullptr, "", 'C', "/"},
        {"", "", 'C', "/"},
        {"C=/srv/dos", "", 'C', "/srv/dos"},
        {"C=/srv/dos;D=/media/usb", "", 'D', "/media/usb"},
        {"d=/media/usb", "", 'D', "/media/usb"},
        {"C=/srv//dos/", "", 'C', "/srv/dos"},
        {"C=/", "", 'C', "/"},
        {";C=/srv/dos;", "", 'C', "/srv/dos"},
        {"E=/with blank/and;x", "MORVEL_DRIVES: \"x\" is not a drive letter", 0, ""},
        {"C:/srv", "MORVEL_DRIVES: \"C:/srv\" is not a drive letter", 0, ""},
        {"/srv/dos", "MORVEL_DRIVES: \"/srv/dos\" is not a drive letter", 0, ""},
        {"CD=/srv", "is not a drive letter", 0, ""},
        {"1=/srv", "is not a drive letter", 0, ""},
        {"C=", "MORVEL_DRIVES: the directory of drive C: must be an absolute path", 0, ""},
        {"C=srv/dos", "the directory of drive C: must be an absolute path, not \"srv/dos\"", 0, ""},
        {"C=/a;c=/b", "MORVEL_DRIVES: drive C: is given twice", 0, ""},
        {"C=/a;D=b", "the directory of drive D:", 0, ""},
        {";;", "MORVEL_DRIVES: names no drive", 0, ""},
        // Bytes of the value that could act on the terminal are shown, not sent.
        {"C=/srv;\n\x1b[2J", "MORVEL_DRIVES: \"\\x0A\\x1B[2J\" is not a drive letter", 0, ""},
        {"C=a\xff\xc2\x9b", "not \"a\\xFF\\xC2\\x9B\"", 0, ""},
        {"C=caf\xc3\xa9", "not \"caf\xc3\xa9\"", 0, ""},
    };
    checkParsing(cases, HostPathForm::Posix);
}

TEST(DriveMap, OnlyTheNamedLettersExist) {
    // Only C and E are named, so every other letter must have an empty root; C gets no default
    // here.
    auto result = parseDriveMap("C=/srv/dos;E=/media/usb", HostPathForm::Posix);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        EXPECT_EQ(result.map.roots[driveIndex(letter)].empty(), letter != 'C' && letter != 'E') << letter;
}

TEST(DriveMap, WindowsDirectories) {
    // Windows roots have backslashes turned into slashes and doubled separators collapsed. A root
    // must be a drive letter, a colon and a separator, or two separators then a server name.
    // Drive-relative or driveless forms are refused.
    const ParseCase cases[] = {
        {nullptr, "", 'C', "C:/"},
        {"C=D:\\Morvel", "", 'C', "D:/Morvel"},
        {"C=D:/Morvel/", "", 'C', "D:/Morvel"},
        {"C=d:\\Morvel\\\\mail\\", "", 'C', "d:/Morvel/mail"},
        {"C=D:\\", "", 'C', "D:/"},
        {"C=D:/", "", 'C', "D:/"},
        {"E=\\\\server\\share\\dir", "", 'E', "//server/share/dir"},
        {"E=//server/share/", "", 'E', "//server/share"},
        {"E=\\\\server\\\\share", "", 'E', "//server/share"},
        {"C=C:\\Program Files;D=E:\\", "", 'D', "E:/"},
        // A path that hangs on some current directory names no fixed place.
        {"C=D:", "the directory of drive C: must be an absolute path, not \"D:\"", 0, ""},
        {"C=D:Morvel", "the directory of drive C: must be an absolute path", 0, ""},
        {"C=\\Morvel", "the directory of drive C: must be an absolute path", 0, ""},
        {"C=/Morvel", "the directory of drive C: must be an absolute path", 0, ""},
        {"C=Morvel", "the directory of drive C: must be an absolute path", 0, ""},
        {"C=\\\\\\server", "the directory of drive C: must be an absolute path", 0, ""},
        {"C=1:\\Morvel", "the directory of drive C: must be an absolute path", 0, ""},
    };
    checkParsing(cases, HostPathForm::Windows);
}

TEST(DriveMap, PathsBelowARoot) {
    struct Case {
        const char* root;
        const char* path;
        bool held;
        std::vector<std::string> components;  // when held
    } cases[] = {
        {"/", "/", true, {}},
        {"/", "/home/ann", true, {"home", "ann"}},
        {"/srv/dos", "/srv/dos", true, {}},
        {"/srv/dos", "/srv/dos/mail/in", true, {"mail", "in"}},
        {"/srv/dos", "/srv/dosage", false, {}},
        {"/srv/dos", "/srv", false, {}},
        {"C:/", "C:/", true, {}},
        {"C:/", "C:/Users/Ann", true, {"Users", "Ann"}},
        {"C:/", "D:/Users", false, {}},
        {"D:/Morvel", "D:/Morvel/MAIL", true, {"MAIL"}},
        {"D:/Morvel", "D:/Morvel2", false, {}},
        {"//server/share", "//server/share/dir/sub", true, {"dir", "sub"}},
        {"//server/share", "//server/shared", false, {}},
    };
    // holdsPath matches whole components: /srv/dosage is not under /srv/dos. A root holds itself,
    // with no components below it.
    for (const auto& c : cases) {
        EXPECT_EQ(holdsPath(c.root, c.path), c.held) << c.root << " " << c.path;
        if (c.held) {
            EXPECT_EQ(componentsBelow(c.root, c.path), c.components) << c.root << " " << c.path;
        }
    }
}
