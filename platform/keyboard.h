#pragma once

#include <cstdint>

namespace platform {

// A key as the PC keyboard service gives it: the character code (0 for keys
// without one, such as the arrows) and the scan code.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for a key; typed-ahead keys come in order.
    virtual Key readKey() = 0;
};

}  // namespace platform
