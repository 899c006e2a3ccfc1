#pragma once

// Reading and driving a real console from the tests: the buffers' cells,
// the window's size and the input records.

#include <windows.h>

#include <string>
#include <vector>

// A console handle, closed at the end.
class ConsoleHandle {
public:
    explicit ConsoleHandle(HANDLE handle) : handle_(handle) {}
    ConsoleHandle(const ConsoleHandle&) = delete;
    ConsoleHandle& operator=(const ConsoleHandle&) = delete;
    ~ConsoleHandle() {
        if (valid()) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

inline HANDLE openConsoleFile(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}
// The screen buffer active now, and the console's input.
inline ConsoleHandle openConsoleOutput() { return ConsoleHandle(openConsoleFile(L"CONOUT$")); }
inline ConsoleHandle openConsoleInput() { return ConsoleHandle(openConsoleFile(L"CONIN$")); }

// The 80 cells of a row of a buffer (0-based).
inline std::vector<CHAR_INFO> rowCells(HANDLE buffer, int row) {
    std::vector<CHAR_INFO> cells(80);
    SMALL_RECT region{0, static_cast<SHORT>(row), 79, static_cast<SHORT>(row)};
    if (!ReadConsoleOutputW(buffer, cells.data(), COORD{80, 1}, COORD{0, 0}, &region)) cells.clear();
    return cells;
}
inline std::u16string rowText(HANDLE buffer, int row) {
    std::u16string text;
    for (const CHAR_INFO& cell : rowCells(buffer, row)) text += static_cast<char16_t>(cell.Char.UnicodeChar);
    return text;
}
inline std::vector<WORD> rowAttributes(HANDLE buffer, int row) {
    std::vector<WORD> attributes;
    for (const CHAR_INFO& cell : rowCells(buffer, row)) attributes.push_back(cell.Attributes);
    attributes.resize(80);
    return attributes;
}

inline void writeText(HANDLE buffer, int row, int column, const std::u16string& text) {
    DWORD written = 0;
    WriteConsoleOutputCharacterW(buffer, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(text.size()),
                                 COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}, &written);
}

// The window of a buffer as `columns` x `rows` from the top left, as a user
// resizing it would leave it.
inline bool resizeWindow(HANDLE buffer, int columns, int rows) {
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    return SetConsoleWindowInfo(buffer, TRUE, &window) != 0;
}

inline INPUT_RECORD keyRecord(bool down, WORD virtualKey, WORD scanCode, wchar_t c, DWORD keys = 0, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode = scanCode;
    record.Event.KeyEvent.uChar.UnicodeChar = c;
    record.Event.KeyEvent.dwControlKeyState = keys;
    return record;
}
inline INPUT_RECORD resizeRecord(int columns, int rows) {
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
    return record;
}
inline bool putInput(HANDLE input, const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    return WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
}
