/*
 * Builds a one-line description of the running process from its id, the USERNAME variable, the
 * computer name and the local time of the call; a fixed phrase stands in for a name Windows cannot
 * give.
 */
#include "platform/process.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/windows_calls.h"

namespace platform {

std::string processIdentity() {
    wchar_t wideHost[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD hostLength = MAX_COMPUTERNAME_LENGTH + 1;
    std::string host = "this machine";
    if (GetComputerNameW(wideHost, &hostLength)) windows::toUtf8(std::wstring_view(wideHost, hostLength), host);
    std::string who = "this user";
    wchar_t wideUser[257] = {};
    // Zero means the variable is unset, and 257 or more means it did not fit, so only a length
    // below 257 names the text written.
    const DWORD userLength = GetEnvironmentVariableW(L"USERNAME", wideUser, 257);
    if (userLength > 0 && userLength < 257) windows::toUtf8(std::wstring_view(wideUser, userLength), who);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    char now[32] = {};
    std::snprintf(now, sizeof now, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return "process " + std::to_string(GetCurrentProcessId()) + " of " + who + " on " + host + ", since " + now;
}

}  // namespace platform
