#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/cp437.h"

namespace platform {

std::string commandTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        std::string converted;
        // An argument that code page 437 cannot hold is passed on as its bytes.
        tail += utf8ToCp437(argv[i], converted) ? converted : std::string(argv[i]);
    }
    return tail;
}

std::vector<std::string> commandArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void writeText(std::string_view utf8, bool toError) {
    std::FILE* stream = toError ? stderr : stdout;
    if (std::fwrite(utf8.data(), 1, utf8.size(), stream) != utf8.size()) std::clearerr(stream);
    std::fflush(stream);
}

void ensureStandardDescriptors() {
    for (int wanted = STDIN_FILENO; wanted <= STDERR_FILENO; ++wanted) {
        if (fcntl(wanted, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one missing, so it lands in place.
        int opened = open("/dev/null", wanted == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != wanted) close(opened);
    }
}

void runLongStep(const std::function<void()>& step) {
    sigset_t all, before;
    sigfillset(&all);
    // The step's thread starts with every signal held: they all come here.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

void outliveConsole() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGHUP, &ignore, nullptr);
}

}  // namespace platform
