// A page of the picker's list in the terminal: the title and status bars,
// entries with the picker's special characters, the highlight moved by the
// arrow keys. Any other key shows its code and entry number in row 1; Esc
// ends. Used by the end-to-end test and for a look by eye.

#include <cstdio>
#include <string>
#include <vector>

#include "picker/pick_list.h"
#include "picker/screen_layout.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

std::string line(std::string text) {
    text.resize(39, ' ');
    return text;
}

std::vector<std::string> demoEntries() {
    std::vector<std::string> entries = {
        line(" \xB0\xB0\xB0 A"),
        line(" \xB1\xB1\xB1 C"),
        line(" \x10 \\"),
        line(" \x11 .."),
        line(" DOCS        \x04<dir>   01.02.95  10:30"),
        line(" MAIL        \x04<dir>   28.02.95  23:59"),
    };
    for (int k = 1; entries.size() < 60; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, " FILE%02d.TXT   %6d  12.03.95  08:%02d", k, k * 1021, k % 60);
        entries.push_back(line(text));
    }
    return entries;
}

}  // namespace

int main() {
    platform::Terminal terminal = platform::openTerminal();
    if (!terminal.screen) {
        std::fprintf(stderr, "screen_demo: %s\n", terminal.error.c_str());
        return 1;
    }
    platform::TextScreen& screen = *terminal.screen;
    const std::vector<std::string> entries = demoEntries();

    picker::clearScreen(screen);
    picker::drawTitleBarPath(screen, "C:\\DEMO");
    picker::drawStatusBar(screen);
    picker::clearListArea(screen);
    picker::hideCursor(screen);

    picker::PickListState state;
    picker::PickStart start = picker::PickStart::Fresh;
    for (;;) {
        const picker::PickResult result =
            runPickList(screen, *terminal.keyboard, state, start, picker::ListGrid, {entries, 4});
        if (result.key == picker::KeyEsc) break;
        char report[32];
        std::snprintf(report, sizeof report, "key %-4d entry %-3d", result.key, result.choice);
        screen.writeCells(picker::TitleRow, 60, report, picker::BarAttribute);
        start = picker::PickStart::Resume;
    }
    picker::showCursor(screen);
    // Returns, as the programs do: the terminal is given back as it ends.
    return 0;
}
