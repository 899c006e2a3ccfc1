#pragma once

#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace platform {

// The text screen and keyboard shown in the terminal the program runs in.
// While it is open the terminal shows its alternate screen; closing it (by
// destroying it, or by any signal that ends the program) gives the terminal
// back as it was.
struct Terminal {
    // Lines for standard output, held while the screen shows and written out
    // once it is given back: on the alternate screen they would vanish with
    // it. First here, so that it ends after the screen.
    std::unique_ptr<Console> console;
    std::unique_ptr<TextScreen> screen;  // null when there is no usable terminal
    std::unique_ptr<Keyboard> keyboard;  // reads through the screen: use it only while the screen lives
    std::string error;  // one line saying why there is no terminal
};

Terminal openTerminal();

}  // namespace platform
