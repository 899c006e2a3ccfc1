// MVFILE: the file picker. Another program starts it with an optional file
// mask and reads the chosen file's path from "_.TMP" afterwards.

#include <cstdio>
#include <new>
#include <string>

#include "picker/picker_flow.h"
#include "platform/console.h"
#include "platform/host_dos.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

// Holds the console text until the terminal is given back: written while the
// alternate screen shows, it would vanish with it.
class HeldConsole final : public platform::Console {
public:
    void write(std::string_view text) override { held_ += text; }
    void endLine() override { held_ += "\r\n"; }
    const std::string& held() const { return held_; }

private:
    std::string held_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::ensureStandardDescriptors();
    platform::HostDosSetup host = platform::openHostDosFromEnvironment();
    if (!host.dos) {
        std::fprintf(stderr, "mvfile: %s\n", host.error.c_str());
        return picker::ExitFailed;
    }
    std::string tail = platform::commandTail(argc, argv);

    HeldConsole console;
    std::string errors;
    int status;
    {
        platform::Terminal terminal = platform::openTerminal();
        if (!terminal.screen) {
            std::fprintf(stderr, "mvfile: %s\n", terminal.error.c_str());
            return picker::ExitFailed;
        }
        try {
            status = picker::runPicker(*host.dos, *terminal.screen, *terminal.keyboard, console, tail, errors);
        } catch (const std::bad_alloc&) {
            errors += "mvfile: out of memory\n";
            status = picker::ExitFailed;
        }
    }
    if (!console.held().empty()) platform::makeStandardOutput()->write(console.held());
    std::fputs(errors.c_str(), stderr);
    platform::endProgram(status);
}
