#include "platform/process.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/windows/windows_calls.h"

namespace platform {

std::string commandTail(int, char**) {
    // The command line as typed, not as the library split it: DOS hands a
    // program its tail, quotes and blanks included.
    std::string tail;
    if (!windows::toUtf8(windows::argumentsOf(GetCommandLineW()), tail)) return {};
    std::string converted;
    // A tail that code page 437 cannot hold is passed on as its UTF-8 bytes.
    return utf8ToCp437(tail, converted) ? converted : tail;
}

std::vector<std::string> commandArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv + (argc > 0 ? 1 : 0), argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        std::string argument;
        // A lone surrogate has no UTF-8: the library's own reading stands in.
        if (!windows::toUtf8(wide[i], argument) && i < argc) argument = argv[i];
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

void writeText(std::string_view utf8, bool toError) {
    std::FILE* stream = toError ? stderr : stdout;
    std::fflush(stream);
    HANDLE handle = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || utf8.empty()) return;
    DWORD mode = 0;
    std::wstring wide;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode) && windows::toWide(utf8, wide))
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    else
        WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void ensureStandardDescriptors() {
    // A drive without its medium is "Disk not ready" for the program to
    // report, never a dialog box that waits for a user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (DWORD which : standard) {
        HANDLE handle = GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
        HANDLE nul = CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which, nul);
    }
    // The C library's own streams, which the messages of the programs use.
    if (_fileno(stdin) < 0 || _get_osfhandle(_fileno(stdin)) < 0) std::freopen("NUL", "r", stdin);
    if (_fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0) std::freopen("NUL", "w", stdout);
    if (_fileno(stderr) < 0 || _get_osfhandle(_fileno(stderr)) < 0) std::freopen("NUL", "w", stderr);
}

// Windows sends no signal for a closed pipe or console: a write there fails,
// and the console output drops the line. Nothing to change.
void outliveConsole() {}

// A console program ends on Ctrl+C or a closed window through handlers on
// threads of their own, whatever the main thread waits on.
void runLongStep(const std::function<void()>& step) { step(); }

}  // namespace platform
