#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>

#include "platform/keyboard.h"

// Reading past the last scripted key throws this, so a test never hangs.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("the program read more keys than the test scripted") {}
};

// Keys fed to the program in order.
class ScriptedKeys : public platform::Keyboard {
public:
    ScriptedKeys(std::initializer_list<platform::Key> keys = {}) : keys_(keys) {}
    void push(platform::Key key) { keys_.push_back(key); }
    bool empty() const { return keys_.empty(); }
    platform::Key readKey() override;

private:
    std::deque<platform::Key> keys_;
};

// PC key codes: character code and scan code.
namespace pc_keys {
using platform::Key;
inline constexpr Key Enter{13, platform::scan::Enter}, Esc{27, platform::scan::Esc}, Up{0, platform::scan::Up},
    Down{0, platform::scan::Down}, Left{0, platform::scan::Left}, Right{0, platform::scan::Right},
    Home{0, platform::scan::Home}, End{0, platform::scan::End}, PgUp{0, platform::scan::PgUp},
    PgDn{0, platform::scan::PgDn}, Ins{0, platform::scan::Ins}, Del{0, platform::scan::Del},
    F1{0, platform::scan::F1}, CtrlBreak{0, platform::scan::Break};

// Character code and the letter key's scan code.
Key letter(char c);
}  // namespace pc_keys
