#include <gtest/gtest.h>

#include "platform/dos/drive_map.h"

using namespace platform::dos;

TEST(DriveMap, Parsing) {
    struct Case {
        const char* text;  // null: unset
        const char* error;  // a part of the error line; "" when sound
        char letter;
        const char* root;
    } cases[] = {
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
    for (const auto& c : cases) {
        const char* label = c.text != nullptr ? c.text : "(unset)";
        auto result = parseDriveMap(c.text);
        if (*c.error != '\0') {
            EXPECT_NE(result.error.find(c.error), std::string::npos) << label << ": " << result.error;
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << label;
            EXPECT_EQ(result.map.roots, DriveMap{}.roots) << label << ": an error maps no drive";
            continue;
        }
        EXPECT_EQ(result.error, "") << label;
        EXPECT_EQ(result.map.roots[driveIndex(c.letter)], c.root) << label;
    }
}

TEST(DriveMap, OnlyTheNamedLettersExist) {
    auto result = parseDriveMap("C=/srv/dos;E=/media/usb");
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        EXPECT_EQ(result.map.roots[driveIndex(letter)].empty(), letter != 'C' && letter != 'E') << letter;
}
