#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {
namespace {

class HeldOutput final : public Console {
public:
    ~HeldOutput() override {
        if (held_.empty()) return;
        // Line by line, so that the line ends stay line ends.
        std::unique_ptr<Console> output = makeStandardOutput();
        for (std::size_t line = 0; line < held_.size(); ++line) {
            output->write(held_[line]);
            if (line + 1 < held_.size()) output->endLine();
        }
    }
    void write(std::string_view text) override {
        if (held_.empty()) held_.emplace_back();
        held_.back() += text;
    }
    void endLine() override {
        if (held_.empty()) held_.emplace_back();
        held_.emplace_back();
    }

private:
    std::vector<std::string> held_;  // the last one not ended yet
};

}  // namespace

std::unique_ptr<Console> makeHeldOutput() { return std::make_unique<HeldOutput>(); }

}  // namespace platform
