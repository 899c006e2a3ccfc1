#include "platform/terminal/curses_keyboard.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <cerrno>

#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {
constexpr Key Esc{27, scan::Esc};
}

Key CursesKeyboard::readKey() {
    for (;;) {
        // A keyboard that is gone answers Esc, the key that lets a program
        // leave in good order, instead of waiting for ever.
        if (gone_) return Esc;
        // Continued after a stop: the terminal was the shell's meanwhile.
        if (takeContinued()) screen_.windowResized();
        if (pending_.empty()) {
            // The program waits for a key: what it drew goes out now, in one piece.
            // Sent to the background (bg): nothing is drawn or read until
            // fg, whose continue asks for the repaint.
            stopWhileInBackground();
            screen_.present();
            readInputs();
        }
        if (pending_.empty()) continue;
        const DecodedKey decoded = decodeKey(pending_);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.used));
        // Keys pressed while the notice hides the screen would act unseen;
        // only Esc, which the notice offers as the way out, goes through.
        if (decoded.key && (screen_.fits() || decoded.key->character == Esc.character)) return *decoded.key;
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
    const int continuesBefore = continueCount();
    errno = 0;
    // Bytes, not characters: the library's own decoding waits for and
    // swallows the bytes behind one that is not UTF-8, keys among them.
    const int result = wgetch(stdscr);
    if (result == ERR) {
        // Only an end of input, a hang-up or an I/O error means the keyboard
        // is gone.
        if (wait && errno != EINTR && continueCount() == continuesBefore) gone_ = true;
        return false;
    }
    if (result == KEY_RESIZE) {
        screen_.windowResized();
        return wait ? false : true;
    }
    if (result >= KEY_MIN) {
        characters_.interrupt();
        pending_.push_back({true, static_cast<std::uint32_t>(result)});
    } else {
        characters_.take(static_cast<std::uint8_t>(result), pending_);
    }
    return true;
}

}  // namespace platform
