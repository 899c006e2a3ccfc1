/*
 * Checks that standard input and output are both consoles before changing anything, then opens the
 * console screen on the output and builds a Terminal holding it, a keyboard over the input, and
 * held console output. Any failure returns a Terminal that carries only the error text.
 */
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/windows/console/console_keyboard.h"
#include "platform/windows/console/console_screen.h"

namespace platform {
namespace {

Terminal failure(std::string error) {
    Terminal terminal;
    terminal.error = std::move(error);
    return terminal;
}

// Only a handle on which GetConsoleMode succeeds counts, and that call also fills in `mode`; the
// input's mode goes to the keyboard.
bool isConsole(HANDLE handle, DWORD& mode) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

Terminal openTerminal() {
    // Everything is checked before the console is changed.
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD inputMode = 0, outputMode = 0;
    if (!isConsole(input, inputMode) || !isConsole(output, outputMode))
        return failure("standard input and output must be a console");
    std::string error;
    std::unique_ptr<console::ConsoleScreen> screen = console::ConsoleScreen::open(output, error);
    if (!screen) return failure(error);

    Terminal terminal;
    terminal.console = makeHeldOutput();
    // The keyboard gets `*screen` before the next line moves the pointer into the terminal.
    terminal.keyboard = std::make_unique<console::ConsoleKeyboard>(input, inputMode, *screen);
    terminal.screen = std::move(screen);
    return terminal;
}

}  // namespace platform
