// Converts one header file of 32,000 records and copies the same file with a
// plain copy that ends with fsync; prints both times and their ratio. The
// goal is a conversion of at most 1.5 times the copy.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/console.h"
#include "platform/host_dos.h"
#include "tests/support/installation_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
using B = InstallationBuilder;

constexpr int Records = 32'000;
constexpr int Rounds = 5;

class Discard : public platform::Console {
public:
    void write(std::string_view) override {}
    void endLine() override {}
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool plainCopy(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) return false;
    std::vector<char> buffer(64 * 1024);
    ssize_t got;
    bool ok = true;
    while ((got = read(in, buffer.data(), buffer.size())) > 0) ok = ok && write(out, buffer.data(), got) == got;
    ok = ok && got == 0 && fsync(out) == 0;
    close(in);
    return close(out) == 0 && ok;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const std::string old = B::headerBytes(std::size_t{Records} * 160, 1);
    std::vector<double> conversions;
    std::vector<double> copies;
    for (int round = 0; round < Rounds; ++round) {
        InstallationBuilder installation("DATA\\");
        installation.write("MORVEL/MORVEL.CFG", B::configRecord("Morvel 1.80   ", "DATA\\", "Bench"));
        installation.write("MORVEL/DATA/MORVEL.ARE", B::areaRecord("Bench", "BENCH"));
        installation.write("MORVEL/DATA/BENCH.HDR", old);

        Clock::time_point start = Clock::now();
        if (!plainCopy(installation.hostPath("MORVEL/DATA/BENCH.HDR"), installation.hostPath("COPY.HDR"))) {
            std::fprintf(stderr, "plain copy failed\n");
            return 1;
        }
        copies.push_back(millisecondsSince(start));

        platform::HostDosSetup host =
            platform::openHostDos(installation.drives().c_str(), installation.installDirectory());
        if (!host.dos) {
            std::fprintf(stderr, "%s\n", host.error.c_str());
            return 1;
        }
        Discard console;
        start = Clock::now();
        int status = converter::runConverter(*host.dos, console);
        conversions.push_back(millisecondsSince(start));
        if (status != 0) {
            std::fprintf(stderr, "conversion ended with status %d\n", status);
            return 1;
        }
    }
    double conversion = median(conversions);
    double copy = median(copies);
    std::printf("header file of %d records (%d bytes), median of %d rounds\n", Records, Records * 160, Rounds);
    std::printf("conversion:         %8.1f ms\n", conversion);
    std::printf("plain copy + fsync: %8.1f ms\n", copy);
    std::printf("ratio:              %8.2f (goal: at most 1.50)\n", conversion / copy);
    return 0;
}
