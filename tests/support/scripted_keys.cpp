/*
 * Hands out scripted keys oldest first, throwing KeysExhausted once none remain.
 */
#include "tests/support/scripted_keys.h"

platform::Key ScriptedKeys::readKey() {
    if (keys_.empty()) throw KeysExhausted();
    platform::Key key = keys_.front();
    keys_.pop_front();
    return key;
}

namespace pc_keys {

Key letter(char c) { return {static_cast<std::uint8_t>(c), platform::scanCodeOf(c)}; }

}  // namespace pc_keys
