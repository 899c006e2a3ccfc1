// Converts one header file of 32,000 records and copies the same file with a
// plain copy that ends with fsync; prints both times and their ratio. The
// goal is a conversion of at most the copy's time (the new file alone is 1.31
// times the old one's bytes). The header file is last written an hour before,
// as a mail program stopped before the conversion leaves it; a second
// conversion of one written just now, whose records the converter reads again
// to be sure no writer changed them, is timed beside it.
// Usage: convert_bench [records [areas [rounds]]]
// Another record count shows how the ratio scales with the file; an area
// count gives the installation that many areas of `records` records each
// (and copies that many files), to show how the run scales with the areas:
// 2,000 areas of 2 records should take at most 2.5 times 1,000.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/console.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/installation_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
using B = InstallationBuilder;

constexpr int DefaultRecords = 32'000;
constexpr int DefaultRounds = 5;

class Discard : public platform::Console {
public:
    void write(std::string_view) override {}
    void endLine() override {}
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class Call>
auto timed(double& total, Call call) {
    Clock::time_point start = Clock::now();
    auto result = call();
    total += millisecondsSince(start);
    return result;
}

// Times the platform calls a conversion makes a few of (opens, closes with
// their fsyncs, renames); what is left of the run is the record loop. Record
// reads and writes go through untimed, so that timing them does not weigh on
// what is measured.
class TimingDos : public ForwardingDos {
public:
    using ForwardingDos::ForwardingDos;
    double closing = 0;   // write-out of the last block, fsync of file and directory
    double renaming = 0;  // renames with their directory fsync
    double other = 0;     // existence tests, deletes, opens, creates, lengths

    bool fileExists(std::string_view name) override { return timed(other, [&] { return inner_.fileExists(name); }); }
    platform::DosError deleteFile(std::string_view name) override {
        return timed(other, [&] { return inner_.deleteFile(name); });
    }
    platform::DosError renameFile(std::string_view from, std::string_view to) override {
        return timed(renaming, [&] { return inner_.renameFile(from, to); });
    }
    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override {
        return timed(other, [&] { return inner_.createFile(name); });
    }
    platform::DosResult<platform::FileHandle> openFile(std::string_view name) override {
        return timed(other, [&] { return inner_.openFile(name); });
    }
    platform::DosResult<std::uint32_t> fileLength(platform::FileHandle file) override {
        return timed(other, [&] { return inner_.fileLength(file); });
    }
    platform::DosError closeFile(platform::FileHandle file) override {
        return timed(closing, [&] { return inner_.closeFile(file); });
    }
};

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

// The file's times an hour back.
bool writtenAnHourAgo(const std::string& path) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : DefaultRecords;
    const long areas = argc > 2 ? std::atol(argv[2]) : 1;
    const int Rounds = argc > 3 ? std::atoi(argv[3]) : DefaultRounds;
    if (records <= 0 || records > 10'000'000 || areas <= 0 || areas > 100'000 || Rounds <= 0 || Rounds > 1000) {
        std::fprintf(stderr, "usage: convert_bench [records, 1 to 10000000 [areas, 1 to 100000 [rounds, 1 to 1000]]]\n");
        return 2;
    }
    auto baseName = [](long area) { return area == 0 ? std::string("BENCH") : "B" + std::to_string(area); };
    std::string areaList;
    for (long area = 0; area < areas; ++area) areaList += B::areaRecord("Bench", baseName(area));
    const std::string old = B::headerBytes(static_cast<std::size_t>(records) * 160, 1);
    std::vector<double> conversions;
    std::vector<double> freshConversions;
    std::vector<double> copies;
    double timedConversion = 0;
    double closing = 0;
    double renaming = 0;
    double other = 0;
    // The last round is timed per platform call and kept out of the medians.
    for (int round = 0; round <= Rounds; ++round) {
        // Two alike, one for each conversion; the first one's header files
        // last written an hour ago.
        InstallationBuilder installation("DATA\\");
        InstallationBuilder fresh("DATA\\");
        for (InstallationBuilder* made : {&installation, &fresh}) {
            made->write("MORVEL/MORVEL.CFG", B::configRecord("Morvel 1.80   ", "DATA\\", "Bench"));
            made->write("MORVEL/DATA/MORVEL.ARE", areaList);
            for (long area = 0; area < areas; ++area) made->write("MORVEL/DATA/" + baseName(area) + ".HDR", old);
        }
        for (long area = 0; area < areas; ++area) {
            if (!writtenAnHourAgo(installation.hostPath("MORVEL/DATA/" + baseName(area) + ".HDR"))) {
                std::fprintf(stderr, "the header file's times could not be set\n");
                return 1;
            }
        }
        // Every run starts with nothing left to write back from the set-up.
        sync();

        Clock::time_point start = Clock::now();
        for (long area = 0; area < areas; ++area) {
            std::string name = baseName(area) + ".HDR";
            if (!plainCopy(installation.hostPath("MORVEL/DATA/" + name), installation.hostPath(name))) {
                std::fprintf(stderr, "plain copy failed\n");
                return 1;
            }
        }
        copies.push_back(millisecondsSince(start));

        std::unique_ptr<platform::DosServices> dos = installation.open();
        if (!dos) {
            std::fprintf(stderr, "the DOS view of the installation could not be set up\n");
            return 1;
        }
        Discard console;
        TimingDos timed(*dos);
        bool timedRound = round == Rounds;
        start = Clock::now();
        int status = converter::runConverter(timedRound ? timed : *dos, console);
        double elapsed = millisecondsSince(start);
        if (timedRound) {
            timedConversion = elapsed;
            closing = timed.closing;
            renaming = timed.renaming;
            other = timed.other;
        } else {
            conversions.push_back(elapsed);
        }
        if (status != 0) {
            std::fprintf(stderr, "conversion ended with status %d\n", status);
            return 1;
        }
        if (timedRound) continue;
        sync();
        std::unique_ptr<platform::DosServices> freshDos = fresh.open();
        if (!freshDos) return 1;
        start = Clock::now();
        status = converter::runConverter(*freshDos, console);
        freshConversions.push_back(millisecondsSince(start));
        if (status != 0) {
            std::fprintf(stderr, "conversion ended with status %d\n", status);
            return 1;
        }
    }
    double conversion = median(conversions);
    double copy = median(copies);
    std::printf("%ld area%s, each a header file of %ld records (%ld bytes), median of %d rounds\n", areas,
                areas == 1 ? "" : "s", records, records * 160, Rounds);
    const double freshConversion = median(freshConversions);
    std::printf("conversion:         %8.1f ms\n", conversion);
    std::printf("per area:           %8.3f ms\n", conversion / static_cast<double>(areas));
    std::printf("plain copy + fsync: %8.1f ms\n", copy);
    constexpr double Goal = 1.0;
    std::printf("ratio:              %8.2f (goal: at most %.2f: %s)\n", conversion / copy, Goal,
                conversion / copy <= Goal ? "met" : "MISSED");
    std::printf("header files written just now, their records read again: %.1f ms, ratio %.2f\n", freshConversion,
                freshConversion / copy);
    std::printf("one more conversion, %.1f ms, by platform calls:\n", timedConversion);
    std::printf("  closes (last block, fsync of file and directory): %8.1f ms\n", closing);
    std::printf("  renames (with directory fsync):                   %8.1f ms\n", renaming);
    std::printf("  opens, creates, existence tests, deletes, lengths: %7.1f ms\n", other);
    std::printf("  record loop (reads, conversion, buffered writes):  %7.1f ms\n",
                timedConversion - closing - renaming - other);
    return 0;
}
