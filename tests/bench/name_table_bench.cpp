// How long a directory's names take to settle, and how much memory the name
// table takes at its peak while it settles them: a million 8.3 names, and
// two mail spools of a million names whose aliases crowd one another (long
// names of one start and extension, "file0000000.txt" on, and Maildir names,
// "1702468000.M0P1000.host:2,S"). In memory, without a disk: each round is
// the first reading of one directory in a process of its own, whose peak is
// then the table's. Medians of interleaved rounds; the end-to-end figures
// beside nnn and dialog come from tools/bench-picker.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/name_table.h"

namespace {

namespace dos = platform::dos;

constexpr int Names = 1000000;
constexpr int Rounds = 5;

struct Case {
    const char* label;
    void (*nameOf)(int i, char (&name)[64]);
};

constexpr Case Cases[] = {
    {"8.3 names", [](int i, char (&name)[64]) { std::snprintf(name, sizeof name, "F%06d.TXT", i + 1); }},
    {"long names alike", [](int i, char (&name)[64]) { std::snprintf(name, sizeof name, "file%07d.txt", i); }},
    {"Maildir names",
     [](int i, char (&name)[64]) {
         static const char* const flags[] = {"S", "RS", "S", "FS"};
         std::snprintf(name, sizeof name, "%d.M%lldP%d.host:2,%s", 1702468000 + i / 4, i * 7919LL % 1000000,
                       1000 + i * 31 % 60000, flags[i % 4]);
     }},
};

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One round in this process: the milliseconds the names took to settle, and
// the growth of the peak memory while they were read and settled.
struct Round {
    double milliseconds = 0;
    long peakGrowth = 0;
};

Round settleOnce(const Case& c) {
    long before = peakKilobytes();
    dos::NameTable names;
    names.beginReading();
    char name[64];
    for (int i = 0; i < Names; ++i) {
        c.nameOf(i, name);
        names.see(name, dos::EntryKind::File);
    }
    auto start = std::chrono::steady_clock::now();
    names.endReading();
    Round round;
    round.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    round.peakGrowth = peakKilobytes() - before;
    if (names.size() != static_cast<std::size_t>(Names)) std::printf("unexpected: %zu names\n", names.size());
    return round;
}

// The round in a child process, so that each starts with nothing held.
bool settleInChild(const Case& c, Round& round) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipeEnds[0]);
        Round measured = settleOnce(c);
        bool written = write(pipeEnds[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    bool read = ::read(pipeEnds[0], &round, sizeof round) == static_cast<ssize_t>(sizeof round);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::vector<std::vector<double>> times(std::size(Cases));
    std::vector<std::vector<double>> peaks(std::size(Cases));
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t k = 0; k < std::size(Cases); ++k) {
            Round measured;
            if (!settleInChild(Cases[k], measured)) {
                std::printf("%s: the round failed\n", Cases[k].label);
                return 1;
            }
            times[k].push_back(measured.milliseconds);
            peaks[k].push_back(static_cast<double>(measured.peakGrowth));
        }
    }
    std::printf("%-22s %12s %12s %14s %14s\n", "1,000,000 names", "median ms", "best ms", "peak kB", "bytes a name");
    for (std::size_t k = 0; k < std::size(Cases); ++k) {
        double peak = median(peaks[k]);
        std::printf("%-22s %12.1f %12.1f %14.0f %14.1f\n", Cases[k].label, median(times[k]),
                    *std::min_element(times[k].begin(), times[k].end()), peak, peak * 1024 / Names);
    }
    return 0;
}
