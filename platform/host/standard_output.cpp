#include <unistd.h>

#include <cstdio>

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
            // Control codes keep their meaning on a terminal; only the upper
            // half of the code page needs its glyphs.
            std::string out;
            for (unsigned char c : text) {
                if (c < 0x80)
                    out += static_cast<char>(c);
                else
                    appendUtf8(out, cp437Glyph(c));
            }
            std::fwrite(out.data(), 1, out.size(), stdout);
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
    }

    void endLine() override {
        std::fputs("\r\n", stdout);
        std::fflush(stdout);
    }

private:
    bool terminal_;
};

}  // namespace

std::unique_ptr<Console> makeStandardOutput() { return std::make_unique<StandardOutput>(); }

}  // namespace platform
