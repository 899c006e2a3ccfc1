#include "platform/terminal/curses_keyboard.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <cerrno>

namespace platform {

Key CursesKeyboard::readKey() {
    for (;;) {
        // A keyboard that is gone answers Esc, the key that lets a program
        // leave in good order, instead of waiting for ever.
        if (gone_) return Key{27, scan::Esc};
        if (pending_.empty()) readInputs();
        if (pending_.empty()) continue;
        const DecodedKey decoded = decodeKey(pending_);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.used));
        if (decoded.key) return *decoded.key;
    }
}

void CursesKeyboard::readInputs() {
    if (!takeInput(true)) return;
    // What came in the same burst belongs together: the rest of an escape
    // sequence, or the letter of an Alt key.
    while (takeInput(false)) {
    }
}

bool CursesKeyboard::takeInput(bool wait) {
    wtimeout(stdscr, wait ? -1 : 0);
    wint_t value = 0;
    errno = 0;
    const int result = wget_wch(stdscr, &value);
    if (result == ERR) {
        if (wait && errno != EINTR) gone_ = true;
        return false;
    }
    if (result == KEY_CODE_YES && value == KEY_RESIZE) {
        screen_.windowResized();
        return wait ? false : true;
    }
    pending_.push_back({result == KEY_CODE_YES, static_cast<std::uint32_t>(value)});
    return true;
}

}  // namespace platform
