// How long the picker takes to build its first list of a directory, as it
// does at start: a fresh DOS view (first reading, aliases made) and the
// directory and file passes. Directories of 1,000, 10,000 and 100,000 valid
// 8.3 names, and 10,000 long names that all need aliases. Medians of
// interleaved rounds; the end-to-end figures beside the peers come from
// tools/bench-picker.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "picker/listing.h"
#include "platform/dos_services.h"
#include "tests/support/temp_drives.h"

namespace {

struct Case {
    const char* label;
    const char* directory;
    int entries;
    bool longNames;
};

constexpr Case Cases[] = {
    {"1,000 files", "f1000", 1000, false},
    {"10,000 files", "f10000", 10000, false},
    {"100,000 files", "f100000", 100000, false},
    {"10,000 long names", "long10000", 10000, true},
};
constexpr int Rounds = 9;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string entryName(int i, bool longName) {
    char name[64];
    if (longName) {
        std::snprintf(name, sizeof name, "message number %05d of the archive.text", i);
    } else {
        std::snprintf(name, sizeof name, "F%06d.TXT", i);
    }
    return name;
}

}  // namespace

int main() {
    TempDrives drives;
    drives.addDrive('C');
    for (const Case& c : Cases) {
        for (int i = 0; i < c.entries; ++i) drives.makeFile('C', std::string(c.directory) + "/" + entryName(i, c.longNames));
    }
    std::vector<std::vector<double>> times(std::size(Cases));
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t k = 0; k < std::size(Cases); ++k) {
            auto start = std::chrono::steady_clock::now();
            auto dos = drives.open('C', Cases[k].directory);
            picker::EntryList list;
            picker::buildEntryList(*dos, "*.*", list);
            times[k].push_back(millisecondsSince(start));
            if (list.EntryCount != 1000) std::printf("unexpected: %d lines\n", list.EntryCount);
        }
    }
    std::printf("%-20s %12s %12s\n", "directory", "median ms", "best ms");
    for (std::size_t k = 0; k < std::size(Cases); ++k) {
        std::sort(times[k].begin(), times[k].end());
        std::printf("%-20s %12.2f %12.2f\n", Cases[k].label, times[k][Rounds / 2], times[k][0]);
    }
    return 0;
}
