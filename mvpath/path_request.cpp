/*
 * Turns mvpath's command line into a Request and carries it out against a PathTranslator.
 * parseArguments walks the arguments once: --help, --version and an unknown option end the walk at
 * once and drop any paths gathered so far, while -d and -z only set the request's action and
 * ending. translatePaths then answers each path in the order given, so one failed path does not
 * stop the rest. Text crosses between the terminal's UTF-8 and the programs' code page 437 at both
 * ends.
 */
#include "mvpath/path_request.h"

#include "platform/cp437.h"

namespace mvpath {
namespace {

// An argument as it may be shown in a one-line message: control bytes (a
// newline in a host name, an escape sequence) must not act on the terminal.
std::string shown(const std::string& argument) {
    std::string text;
    // Bytes from 0x80 up stay, so UTF-8 names show whole; "a\nb" shows as "a?b".
    for (unsigned char c : argument) text += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return text;
}

// A DOS path from the command line: typed in UTF-8 as a rule, but the bytes
// of "_.TMP" (code page 437) are taken as they are.
std::string dosPathArgument(const std::string& argument) {
    std::string converted;
    // When the conversion fails, the argument's own bytes are used, as for a name already in code
    // page 437.
    return platform::utf8ToCp437(argument, converted) ? converted : argument;
}

// No paths and no -z: these actions carry nothing but their kind and, for Usage, the problem.
Request only(Request::Action action, std::string problem = {}) {
    Request request;
    request.action = action;
    request.problem = std::move(problem);
    return request;
}

}  // namespace

Request parseArguments(const std::vector<std::string>& arguments) {
    Request request;
    bool optionsEnded = false;
    for (const auto& argument : arguments) {
        // A lone "-" or an empty argument is a path (size under 2), as is every argument after
        // "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            request.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            // The first of these wins: "mvpath --bogus --help" is a usage error, while "mvpath
            // --help --bogus" shows the help.
            return only(Request::Action::Help);
        } else if (argument == "--version") {
            return only(Request::Action::Version);
        } else if (argument == "--dos" || argument == "-d") {
            request.action = Request::Action::ToDos;
        } else if (argument == "-z" || argument == "--zero") {
            request.nulEnds = true;
        } else {
            return only(Request::Action::Usage, "unknown option '" + shown(argument) + "'");
        }
    }
    // Checked only after the walk, so "mvpath -d" or "mvpath --" alone is a usage error.
    if (request.paths.empty()) return only(Request::Action::Usage, "no path given");
    return request;
}

std::string helpText() {
    return "Usage: mvpath [-z] DOSPATH...\n"
           "       mvpath --dos [-z] HOSTPATH...\n"
           "Translate between the DOS paths that mvfile and mvcvt190 show and the host\n"
           "paths of the same files, over the drive map in MORVEL_DRIVES.\n"
           "\n"
           "Without --dos, print the host path of each DOS path, such as the one mvfile\n"
           "leaves in _.TMP. A relative DOS path is taken from the drive and directory\n"
           "the programs would start in here.\n"
           "\n"
           "  -d, --dos     print the DOS path of each host path instead\n"
           "  -z, --zero    end each path with NUL, not a newline\n"
           "      --help    show this help and exit\n"
           "      --version show the version and exit\n"
           "\n"
           "Exit status: 0 when every path was translated, 1 when one or more were not\n"
           "(each named on standard error with the reason), 2 for a wrong command line.\n"
           "\n"
           "Example: the host path of the file chosen in mvfile:\n"
           "  mvpath \"$(tr -d '\\r' < _.TMP)\"\n";
}

std::string versionText() { return "mvpath (Morvel utilities) " MORVEL_VERSION "\n"; }

int translatePaths(const Request& request, platform::PathTranslator& paths, std::string& out, std::string& errors) {
    const char end = request.nulEnds ? '\0' : '\n';
    int status = ExitDone;
    for (const auto& argument : request.paths) {
        platform::DosResult<std::string> answer;
        if (request.action == Request::Action::ToDos) {
            answer = paths.dosPathOf(argument);
            // Shown as the terminal shows text; the programs' own bytes are code page 437.
            if (answer.ok()) answer.value = platform::cp437ToUtf8(answer.value);
        } else {
            answer = paths.hostPathOf(dosPathArgument(argument));
        }
        if (answer.ok()) {
            out += answer.value;
            out += end;
        } else {
            errors += "mvpath: " + shown(argument) + ": " + std::string(platform::errorText(answer.error)) + "\n";
            // Once set, this stays: a later path that succeeds does not bring the status back to
            // ExitDone.
            status = ExitSomeFailed;
        }
    }
    return status;
}

}  // namespace mvpath
