#include <string>

#include "platform/console.h"

namespace platform {
namespace {

class HeldOutput final : public Console {
public:
    ~HeldOutput() override {
        if (!held_.empty()) makeStandardOutput()->write(held_);
    }
    void write(std::string_view text) override { held_ += text; }
    void endLine() override { held_ += "\r\n"; }

private:
    std::string held_;
};

}  // namespace

std::unique_ptr<Console> makeHeldOutput() { return std::make_unique<HeldOutput>(); }

}  // namespace platform
