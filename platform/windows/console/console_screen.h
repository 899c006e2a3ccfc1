#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen_cells.h"
#include "platform/text_screen.h"

namespace platform::console {

// The text screen kept as cells and shown in a console screen buffer of its
// own, made the active one while the program runs: the caller's buffer is
// not written at all, so it comes back exactly as it was when this ends.
// What the operations change is written when the program next waits for a
// key or presents, a block of whole rows at a time. The cells stay the
// truth: while the window is too small to show them the buffer shows a
// notice, and the cells come back in full once the window is large enough.
class ConsoleScreen final : public TextScreen {
public:
    // Takes over the console of `caller`, the program's output buffer; null,
    // and `error` says why, when the console refuses.
    static std::unique_ptr<ConsoleScreen> open(HANDLE caller, std::string& error);
    ~ConsoleScreen() override;  // the caller's buffer is active again

    int columns() const override { return ScreenColumns; }
    int rows() const override { return rows_; }
    void writeCells(int row, int column, std::string_view text, std::uint8_t attribute) override;
    void copyRowsOut(int top, int left, int bottom, int right, std::uint8_t* buffer) const override;
    void copyRowsIn(int top, int left, int bottom, int right, const std::uint8_t* buffer) override;
    void clear() override;
    CursorShape cursorShape() const override { return cursor_; }
    void setCursorShape(CursorShape shape) override;
    void present() override { flush(); }

    // Writes what changed since the last flush.
    void flush();
    // The console changed the buffer's or the window's size: all is drawn again.
    void windowResized();
    // False while the window is too small and the notice shows instead.
    bool fits() const { return fits_; }
    // The buffer the caller's screen is in, shown again at the end.
    HANDLE callerBuffer() const { return caller_; }

private:
    ConsoleScreen(HANDLE caller, HANDLE buffer, int rows);
    // Sizes the buffer and its window to the text screen where the console lets it.
    static int fitToScreen(HANDLE buffer);
    void blankBuffer();
    void showNotice(const SMALL_RECT& window);
    void showCursor();

    HANDLE caller_;
    HANDLE buffer_;
    int rows_;
    ScreenCells cells_;
    std::vector<std::uint8_t> shown_;  // what the buffer holds, when known_
    bool known_ = false;
    CursorShape cursor_{};
    bool cursorPending_ = true;
    bool fits_ = true;
};

}  // namespace platform::console
