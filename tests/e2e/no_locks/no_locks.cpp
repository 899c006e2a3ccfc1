// Loaded under a program with LD_PRELOAD: every file lock it asks for
// (fcntl's record and open file description locks, their queries, flock)
// fails with ENOLCK, as on an NFS mount whose lock service is not running.
// Every other call is passed on as it is.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool isLock(int command) {
    switch (command) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW: return true;
    default: return false;
    }
}

int passedOn(const char* name, int descriptor, int command, void* argument) {
    using Fcntl = int (*)(int, int, ...);
    static Fcntl real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
    if (isLock(command)) {
        errno = ENOLCK;
        return -1;
    }
    return real(descriptor, command, argument);
}

}  // namespace

extern "C" {

int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return passedOn("fcntl", descriptor, command, argument);
}

int fcntl64(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return passedOn("fcntl64", descriptor, command, argument);
}

int flock(int, int) {
    errno = ENOLCK;
    return -1;
}

}  // extern "C"
