// MVFILE: the file picker. Another program starts it with an optional file
// mask and reads the chosen file's path from "_.TMP" afterwards.

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "picker/picker_flow.h"
#include "platform/host_dos.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

constexpr const char* HelpText =
    "Usage: mvfile [MASK]\n"
    "Choose a file on a full-screen list of drives, directories and the files\n"
    "that match MASK (default *.*), over the drive map in MORVEL_DRIVES.\n"
    "\n"
    "Up and Down move by a line, Left and Right by a column; Enter goes into a\n"
    "drive or directory, or chooses a file; Esc gives up.\n"
    "\n"
    "The chosen file's DOS path and CR LF are left in _.TMP in the directory\n"
    "mvfile was started in; after Esc there is no _.TMP. mvpath turns the path\n"
    "into the host path of the file:\n"
    "  mvpath \"$(tr -d '\\r' < _.TMP)\"\n"
    "\n"
    "Exit status: 0 after a choice or Esc; 1 when it could not start or could\n"
    "not settle _.TMP (one line on standard error says what failed).\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "These are options only alone on the command line; anything else is the mask.\n";

}  // namespace

int main(int argc, char** argv) {
    platform::ensureStandardDescriptors();
    // The whole command tail is the mask; only a lone --help or --version is not.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
        std::fputs(std::string_view(argv[1]) == "--help" ? HelpText : "mvfile (Morvel utilities) " MORVEL_VERSION "\n",
                   stdout);
        return 0;
    }
    platform::HostDosSetup host = platform::openHostDosFromEnvironment();
    if (!host.dos) {
        std::fprintf(stderr, "mvfile: %s\n", host.error.c_str());
        return picker::ExitFailed;
    }
    std::string tail = platform::commandTail(argc, argv);

    std::string errors;
    int status;
    {
        platform::Terminal terminal = platform::openTerminal();
        if (!terminal.screen) {
            std::fprintf(stderr, "mvfile: %s\n", terminal.error.c_str());
            return picker::ExitFailed;
        }
        try {
            status = picker::runPicker(*host.dos, *terminal.screen, *terminal.keyboard, *terminal.console, tail, errors);
        } catch (const std::bad_alloc&) {
            errors += "mvfile: out of memory\n";
            status = picker::ExitFailed;
        }
    }
    // After the terminal and its held console text: the last thing seen.
    std::fputs(errors.c_str(), stderr);
    return status;
}
