#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cell_screen.h"

namespace platform::console {

// The text screen shown in a console screen buffer of its own, made the
// active one while the program runs: the caller's buffer is not written at
// all, so it comes back exactly as it was when this ends. The changed rows
// are written a block of whole rows at a time.
class ConsoleScreen final : public CellScreen {
public:
    // Takes over the console of `caller`, the program's output buffer; null,
    // and `error` says why, when the console refuses.
    static std::unique_ptr<ConsoleScreen> open(HANDLE caller, std::string& error);
    ~ConsoleScreen() override;  // the caller's buffer is active again

    // The console changed the buffer's or the window's size: all is drawn again.
    void windowResized();
    // The buffer the caller's screen is in, shown again at the end.
    HANDLE callerBuffer() const { return caller_; }

private:
    ConsoleScreen(HANDLE caller, HANDLE buffer, int rows);
    // Sizes the buffer and its window to the text screen where the console lets it.
    static int fitToScreen(HANDLE buffer);
    void showCells(const Changes& changes) override;
    void showNotice(const std::vector<NoticeLine>& lines) override;
    void blankBuffer();
    void showCursor();

    HANDLE caller_;
    HANDLE buffer_;
    // Where the window shows the buffer: the notice is placed in it.
    SMALL_RECT window_{};
};

}  // namespace platform::console
