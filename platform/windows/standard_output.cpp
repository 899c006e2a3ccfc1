#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"

namespace platform {
namespace {

class StandardOutput final : public Console {
public:
    StandardOutput() : output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        DWORD mode = 0;
        console_ = output_ != nullptr && output_ != INVALID_HANDLE_VALUE && GetConsoleMode(output_, &mode);
    }

    void write(std::string_view text) override {
        if (text.empty()) return;
        if (!console_) return put(text);
        // Texts come from the installation's files: a control byte is shown
        // as the PC screen shows it, never obeyed by the console. The code
        // page's upper half needs its glyphs too, whatever the console's code
        // page; a CR or LF in a text is a glyph as well, since only endLine
        // ends a line.
        std::wstring out;
        for (unsigned char c : text) {
            if (c >= 0x20 && c < 0x7F)
                out += static_cast<wchar_t>(c);
            else
                out += static_cast<wchar_t>(cp437Glyph(c));  // every glyph lies in the basic plane
        }
        putWide(out);
    }

    void endLine() override {
        if (console_)
            putWide(L"\r\n");
        else
            put("\r\n");
    }

private:
    // Best effort: a console or pipe that is gone drops the text.
    void put(std::string_view text) {
        DWORD written = 0;
        if (output_ != nullptr && output_ != INVALID_HANDLE_VALUE)
            WriteFile(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    void putWide(std::wstring_view text) {
        DWORD written = 0;
        WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    HANDLE output_;
    bool console_ = false;
};

// On a console: the text from the start of the line, blanks over what is
// left of a longer one before it.
class ConsoleStatusLine final : public StatusLine {
public:
    explicit ConsoleStatusLine(HANDLE error) : error_(error) {}
    void show(std::string_view text) override {
        std::wstring out = L"\r";
        for (unsigned char c : text)
            out += c >= 0x20 && c < 0x7F ? static_cast<wchar_t>(c) : static_cast<wchar_t>(cp437Glyph(c));
        const std::size_t width = text.size();
        if (width < shown_) out += std::wstring(shown_ - width, L' ');
        shown_ = std::max(shown_, width);
        put(out);
    }
    void erase() override {
        if (shown_ == 0) return;
        put(L"\r" + std::wstring(shown_, L' ') + L"\r");
        shown_ = 0;
    }

private:
    void put(std::wstring_view text) {
        DWORD written = 0;
        WriteConsoleW(error_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    HANDLE error_;
    std::size_t shown_ = 0;
};

class NoStatusLine final : public StatusLine {
public:
    void show(std::string_view) override {}
    void erase() override {}
};

}  // namespace

std::unique_ptr<Console> makeStandardOutput() { return std::make_unique<StandardOutput>(); }

std::unique_ptr<StatusLine> makeStatusLine() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode))
        return std::make_unique<ConsoleStatusLine>(error);
    return std::make_unique<NoStatusLine>();
}

}  // namespace platform
