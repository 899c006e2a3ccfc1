#include "platform/process.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <string>

// Apart from the rest of the process calls: the user's name is looked up
// through the system's name services, which a program linked whole (the
// picker) should not pull in.

namespace platform {

std::string processIdentity() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) std::snprintf(host, sizeof host, "this machine");
    const passwd* user = getpwuid(getuid());
    const std::string who = user != nullptr ? user->pw_name : "user " + std::to_string(getuid());
    char now[32] = {};
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&clock, &local) != nullptr) std::strftime(now, sizeof now, "%Y-%m-%d %H:%M:%S", &local);
    return "process " + std::to_string(getpid()) + " of " + who + " on " + host + ", since " + now;
}

}  // namespace platform
