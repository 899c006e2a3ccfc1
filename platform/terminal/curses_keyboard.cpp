#include "platform/terminal/curses_keyboard.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <cerrno>

#include "platform/terminal/terminal_restore.h"

namespace platform {

Key CursesKeyboard::readKey() {
    for (;;) {
        // A keyboard that is gone answers Esc, the key that lets a program
        // leave in good order, instead of waiting for ever.
        if (gone_) return Key{27, scan::Esc};
        // Continued after a stop: the terminal was the shell's meanwhile.
        if (takeContinued()) screen_.windowResized();
        if (pending_.empty()) {
            // The program waits for a key: what it drew goes out now, in one piece.
            screen_.flush();
            readInputs();
        }
        if (pending_.empty()) continue;
        const DecodedKey decoded = decodeKey(pending_);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.used));
        // Keys pressed while the notice hides the screen would act unseen.
        if (decoded.key && screen_.fits()) return *decoded.key;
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
        // A byte that is no character of the terminal's encoding (a stray
        // Latin-1 key, a broken paste) is dropped like an unknown key; only
        // an end of input, a hang-up or an I/O error means the keyboard is gone.
        if (wait && errno != EINTR && errno != EILSEQ) gone_ = true;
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
