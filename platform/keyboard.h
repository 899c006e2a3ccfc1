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

// Scan codes of the PC keyboard (US layout) that callers and key sources share.
namespace scan {
inline constexpr std::uint8_t Break = 0;  // Ctrl+Break: character 0 and scan 0
inline constexpr std::uint8_t Esc = 1;
inline constexpr std::uint8_t Backspace = 14;
inline constexpr std::uint8_t Tab = 15;
inline constexpr std::uint8_t Enter = 28;
inline constexpr std::uint8_t Space = 57;
inline constexpr std::uint8_t F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t Alt1 = 120;  // Alt+1 to Alt+9 are 120 to 128, Alt+0 129
}  // namespace scan

// The scan code of the key that types a printable ASCII character on a US
// keyboard, shifted or not ('a' and 'A' are both 30), or 0 for other bytes.
constexpr std::uint8_t scanCodeOf(char c) {
    constexpr const char* Rows[] = {
        // Each string lists, from scan code 2 on, the unshifted then the
        // shifted character of a key; a blank pair is a key that types none.
        "1!2@3#4$5%6^7&8*9(0)-_=+",   // 2 to 13
        "qQwWeErRtTyYuUiIoOpP[{]}",   // 16 to 27
        "aAsSdDfFgGhHjJkKlL;:'\"`~",  // 30 to 41
        "\\|zZxXcCvVbBnNmM,<.>/?",    // 43 to 53
    };
    constexpr std::uint8_t FirstScan[] = {2, 16, 30, 43};
    if (c == ' ') return scan::Space;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; Rows[row][i] != '\0'; ++i)
            if (Rows[row][i] == c) return static_cast<std::uint8_t>(FirstScan[row] + i / 2);
    return 0;
}

}  // namespace platform
