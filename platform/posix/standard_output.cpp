#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"

namespace platform {
namespace {

class StandardOutput final : public Console {
public:
    StandardOutput() : terminal_(isatty(STDOUT_FILENO) == 1) {}

    void write(std::string_view text) override {
        if (text.empty()) return;
        if (terminal_) {
            // Texts come from the installation's files: a control byte is
            // shown as the PC screen shows it, never obeyed by the terminal.
            // The code page's upper half needs its glyphs too; a CR or LF in
            // a text is a glyph as well, since only endLine ends a line.
            std::string out;
            for (unsigned char c : text) {
                if (c >= 0x20 && c < 0x7F)
                    out += static_cast<char>(c);
                else
                    appendUtf8(out, cp437Glyph(c));
            }
            put(out);
        } else {
            put(text);
        }
    }

    void endLine() override {
        put("\r\n");
        std::fflush(stdout);
    }

private:
    // Best effort: a console that is gone drops the text. The error is
    // cleared so that a console that comes back (a retried write) gets the next.
    static void put(std::string_view text) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) std::clearerr(stdout);
    }

    bool terminal_;
};

// On a terminal: the text from the start of the line, blanks over what is
// left of a longer one before it.
class TerminalStatusLine final : public StatusLine {
public:
    void show(std::string_view text) override {
        std::string out = "\r";
        std::size_t width = 0;
        for (unsigned char c : text) {
            if (c >= 0x20 && c < 0x7F)
                out += static_cast<char>(c);
            else
                appendUtf8(out, cp437Glyph(c));
            ++width;
        }
        if (width < shown_) out += std::string(shown_ - width, ' ');
        shown_ = std::max(shown_, width);
        put(out);
    }
    void erase() override {
        if (shown_ == 0) return;
        put("\r" + std::string(shown_, ' ') + "\r");
        shown_ = 0;
    }

private:
    static void put(std::string_view text) {
        if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size()) std::clearerr(stderr);
        std::fflush(stderr);
    }
    std::size_t shown_ = 0;  // columns the line has taken
};

class NoStatusLine final : public StatusLine {
public:
    void show(std::string_view) override {}
    void erase() override {}
};

}  // namespace

std::unique_ptr<Console> makeStandardOutput() { return std::make_unique<StandardOutput>(); }

std::unique_ptr<StatusLine> makeStatusLine() {
    if (isatty(STDERR_FILENO) == 1) return std::make_unique<TerminalStatusLine>();
    return std::make_unique<NoStatusLine>();
}

}  // namespace platform
