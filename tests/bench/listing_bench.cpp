// How long the DOS view takes to list a directory of 10,000 entries, names
// that need aliases included: a fresh view (first reading, aliases made)
// and a second search over the same directory.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/dos_services.h"
#include "tests/support/temp_drives.h"

namespace {

constexpr int EntryCount = 10000;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int countMatches(platform::DosServices& dos) { return static_cast<int>(searchNames(dos, "*.*", 0x3F).size()); }

}  // namespace

int main() {
    TempDrives drives;
    drives.addDrive('C');
    for (int i = 0; i < EntryCount; ++i) {
        // Every third name is a valid 8.3 name, the others need an alias.
        std::string name = i % 3 == 0 ? "F" + std::to_string(i) + ".DAT" : "message number " + std::to_string(i) + ".text";
        drives.makeFile('C', "big/" + name, "x");
    }
    for (int round = 1; round <= 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        auto dos = drives.open('C', "big");
        int first = countMatches(*dos);
        double fresh = millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        int second = countMatches(*dos);
        double again = millisecondsSince(start);
        std::printf("round %d: %d entries, fresh view %.1f ms, second search %.1f ms (%d entries)\n", round, first,
                    fresh, again, second);
    }
    return 0;
}
