/*
 * Looks up a string capability of the loaded terminal description, turning the curses library's -1
 * answer into null.
 */
#include "platform/terminal/terminfo_string.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace platform {

const char* terminfoString(const char* name) {
    const char* value = tigetstr(name);
    // Null from the library already means the capability is absent, so callers check null only.
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

}  // namespace platform
