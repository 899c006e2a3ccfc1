#include "platform/windows/console/console_keyboard.h"

#include <algorithm>

#include "platform/windows/console/console_signals.h"
#include "platform/windows/console/key_events.h"

namespace platform::console {

static_assert(state::RightAlt == RIGHT_ALT_PRESSED && state::LeftAlt == LEFT_ALT_PRESSED &&
              state::RightCtrl == RIGHT_CTRL_PRESSED && state::LeftCtrl == LEFT_CTRL_PRESSED &&
              state::Shift == SHIFT_PRESSED && state::NumLock == NUMLOCK_ON && state::ScrollLock == SCROLLLOCK_ON &&
              state::CapsLock == CAPSLOCK_ON && state::Enhanced == ENHANCED_KEY);
static_assert(vk::Cancel == VK_CANCEL && vk::Back == VK_BACK && vk::Tab == VK_TAB && vk::Clear == VK_CLEAR &&
              vk::Return == VK_RETURN && vk::Shift == VK_SHIFT && vk::Control == VK_CONTROL && vk::Menu == VK_MENU &&
              vk::Escape == VK_ESCAPE && vk::Space == VK_SPACE && vk::Prior == VK_PRIOR && vk::Next == VK_NEXT &&
              vk::End == VK_END && vk::Home == VK_HOME && vk::Left == VK_LEFT && vk::Up == VK_UP &&
              vk::Right == VK_RIGHT && vk::Down == VK_DOWN && vk::Insert == VK_INSERT && vk::Delete == VK_DELETE &&
              vk::Numpad0 == VK_NUMPAD0 && vk::Numpad9 == VK_NUMPAD9 && vk::F1 == VK_F1 && vk::F12 == VK_F12 &&
              vk::OemPlus == VK_OEM_PLUS && vk::OemMinus == VK_OEM_MINUS);

namespace {

constexpr Key Esc{27, scan::Esc};

// Key events and size changes only: no line input, echo, Ctrl+C signal,
// mouse or quick-edit selection (the extended flags without it turn it off).
constexpr DWORD ProgramInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

// Records taken by one read.
constexpr DWORD RecordsPerRead = 64;

ConsoleKeyEvent keyEventOf(const KEY_EVENT_RECORD& record) {
    return {record.bKeyDown != FALSE, record.wVirtualKeyCode, record.wVirtualScanCode,
            static_cast<std::uint16_t>(record.uChar.UnicodeChar), record.dwControlKeyState};
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, DWORD callerMode, ConsoleScreen& screen)
    : input_(input), callerMode_(callerMode), screen_(screen) {
    // Without the handler Ctrl+Break would end the program with the
    // caller's screen hidden; the keyboard then does without the key.
    armConsoleSignals(screen.callerBuffer(), input_, callerMode_);
    SetConsoleMode(input_, ProgramInputMode);
}

ConsoleKeyboard::~ConsoleKeyboard() {
    disarmConsoleSignals();
    SetConsoleMode(input_, callerMode_);
}

Key ConsoleKeyboard::readKey() {
    for (;;) {
        // An input that is gone answers Esc, the key that lets a program
        // leave in good order, instead of waiting for ever.
        if (gone_) return Esc;
        if (!pending_.empty()) {
            const Key key = pending_.front();
            pending_.pop_front();
            return key;
        }
        // The program waits for a key: what it drew is shown now.
        screen_.present();
        readEvents();
    }
}

void ConsoleKeyboard::readEvents() {
    // The read blocks until there is input; a control event puts a record
    // in to end the wait.
    INPUT_RECORD records[RecordsPerRead];
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, records, RecordsPerRead, &read)) {
        gone_ = true;
        return;
    }
    // Keys pressed while the notice hides the screen would act unseen; only
    // Esc, which the notice offers as the way out, goes through.
    for (DWORD k = 0; k < read; ++k) {
        const INPUT_RECORD& record = records[k];
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            screen_.windowResized();
        } else if (record.EventType == KEY_EVENT) {
            const std::optional<Key> key = pcKeyOf(keyEventOf(record.Event.KeyEvent));
            if (!key || (!screen_.fits() && key->character != Esc.character)) continue;
            // A key held down comes as one event with a count.
            const int times = std::max<int>(record.Event.KeyEvent.wRepeatCount, 1);
            for (int n = 0; n < times; ++n) pending_.push_back(*key);
        }
    }
    std::deque<Key> signalled;
    takeSignalKeys(signalled);
    if (screen_.fits()) pending_.insert(pending_.end(), signalled.begin(), signalled.end());
}

}  // namespace platform::console
