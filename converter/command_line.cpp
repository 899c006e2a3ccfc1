/*
 * Turns the program's arguments into a single Request by matching each one exactly against a table
 * of options. The first argument that is not a known option, or any argument after the first, ends
 * parsing with Refused and keeps that argument's text. With no arguments the request stays
 * Convert. helpText returns the fixed usage text.
 */
#include "converter/command_line.h"

namespace converter {

namespace {

struct Option {
    std::string_view name;
    Request request;
};

// Matching is exact and case-sensitive, so a shortened --res or an upper-case --CHECK is refused.
constexpr Option Options[] = {
    {"--check", Request::Check},
    {"--help", Request::Help},
    {"--resume", Request::Resume},
    {"--version", Request::Version},
};

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // One option at most: the first argument that is not one, or a second one, is refused.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        const Option* known = nullptr;
        for (const Option& option : Options)
            if (option.name == argument) known = &option;
        // The second test fires even for a known option: "--check --resume" is refused with
        // "--resume", and "--check --check" with its second "--check".
        if (known == nullptr || i > 1) return {Request::Refused, std::string(argument)};
        line.request = known->request;
    }
    // With argc of 1 or less the loop never runs and the default Convert is returned.
    return line;
}

// The text names the options in the table above and the exit statuses 0, 1, 2 and 255, so it must
// be kept in step with any change to either.
std::string_view helpText() {
    return "Usage: mvcvt190 [--check | --resume]\n"
           "Converts the Morvel mail databases of one installation to the 1.90 format:\n"
           "stamps MORVEL.CFG, widens the From and To texts of every message header from\n"
           "25 to 50 characters, and keeps each old header file as NAME.bak.\n"
           "Run it once, in the directory of MORVEL.CFG, after backing up the installation.\n"
           "Drives come from MORVEL_DRIVES (\"C=/srv;D=/home/mail\"; unset: C: is /).\n"
           "\n"
           "  --check    dry run: the steps of a conversion over files it does not change;\n"
           "             tells where a conversion would stop, or that it would finish\n"
           "  --resume   finish a conversion that was stopped: converts the areas not yet\n"
           "             converted and passes over the others; changes nothing when\n"
           "             MORVEL.CFG is not stamped or the files are not what a stopped\n"
           "             run leaves\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "Exit status: 0 when the run ended normally (or --check expects a conversion to\n"
           "finish); 1 when --check finds that a conversion would stop, when --resume finds\n"
           "nothing it can finish, or when MORVEL_DRIVES or the working directory is wrong;\n"
           "2 for a wrong argument; 255 after an error report such as\n"
           "\"Disk full in module MVCVT190 at address 0002:0080\".\n";
}

}  // namespace converter
