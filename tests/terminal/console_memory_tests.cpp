/*
 * Checks consoleMemoryPath: /dev/ttyN for N from 1 to 63 maps to /dev/vcsaN, and every other name,
 * tty0, tty64, pseudo-terminals and serial ports included, gives an empty path.
 */
#include <gtest/gtest.h>

#include "platform/terminal/console_memory.h"

TEST(ConsoleMemory, OnlyVirtualConsolesHaveOne) {
    struct Case {
        const char* terminal;
        const char* memory;
    } cases[] = {
        {"/dev/tty1", "/dev/vcsa1"}, {"/dev/tty12", "/dev/vcsa12"}, {"/dev/tty63", "/dev/vcsa63"},
        {"/dev/tty64", ""},          {"/dev/tty0", ""},             {"/dev/tty", ""},
        {"/dev/pts/3", ""},          {"/dev/ttyS0", ""},            {"/dev/ttyUSB1", ""},
        {"/dev/tty123", ""},         {"/dev/console", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::consoleMemoryPath(c.terminal), c.memory) << c.terminal;
}
