#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "converter/area_content.h"
#include "converter/driver.h"
#include "converter/records.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

// Every state a crash (a kill, a power loss) can leave a conversion in, and
// that each is finished by a run (before the stamp is on disk) or by
// --resume, to exactly the files of one uninterrupted run.
//
// The program itself runs once with a recorder loaded under it, which logs
// each host call that changes a file: creates, writes, truncations, syncs of
// files and of directories, renames, links, deletes. A crash after any call
// keeps what was synced before it: a file's data once the file was synced
// after it, a directory change once its directory was. Of the rest, any
// subset of the data writes may be on disk, and any prefix, in their order,
// of the directory changes. A small write (the configuration record, the
// progress record, the lock file) may land in part, sector by sector. A
// state that holds the run's lock file is first run as it is, which must be
// refused without a change; then the lock file is deleted, as the refusal
// tells the user to. Set MORVEL_CRASH_AREAS to add that many more areas.

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;

struct Call {
    enum Kind { Create, Write, Truncate, Sync, DirSync, Rename, Link, Unlink, Unmodelled } kind;
    std::string path = {};  // Create, DirSync, Rename, Link, Unlink; the source of Rename and Link
    std::string to = {};
    unsigned long long inode = 0;     // Create, Write, Truncate, Sync
    unsigned long long position = 0;  // Write; the length of Truncate
    std::string bytes = {};
    int file = -1;  // which file a data call or a sync is for, inode numbers being reused
};

bool isData(const Call& call) { return call.kind == Call::Write || call.kind == Call::Truncate; }
bool isDirectoryChange(const Call& call) {
    return call.kind == Call::Create || call.kind == Call::Rename || call.kind == Call::Link || call.kind == Call::Unlink;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string unhex(const std::string& text) {
    std::string bytes;
    if (text == "-") return bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// A disk writes whole sectors: a write of a few of them may land in part.
constexpr std::size_t SectorSize = 512;
constexpr std::size_t TornUpTo = 8 * SectorSize;

// The write as the sectors it covers, each a write of its own.
void addSectors(std::vector<Call>& calls, const Call& write) {
    std::size_t at = 0;
    while (at < write.bytes.size()) {
        const std::size_t position = write.position + at;
        const std::size_t size = std::min(write.bytes.size() - at, SectorSize - position % SectorSize);
        Call piece = write;
        piece.position = position;
        piece.bytes = write.bytes.substr(at, size);
        calls.push_back(piece);
        at += size;
    }
}

std::vector<Call> readLog(const std::string& path) {
    std::vector<Call> calls;
    std::ifstream log(path);
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Call call{Call::Unmodelled};
        if (kind == "create") {
            call.kind = Call::Create;
            words >> call.path >> call.inode;
        } else if (kind == "write") {
            std::string hex;
            call.kind = Call::Write;
            words >> call.inode >> call.position >> hex;
            call.bytes = unhex(hex);
            if (call.bytes.size() <= TornUpTo) {
                addSectors(calls, call);
                continue;
            }
        } else if (kind == "truncate") {
            call.kind = Call::Truncate;
            words >> call.inode >> call.position;
        } else if (kind == "sync") {
            call.kind = Call::Sync;
            words >> call.inode;
        } else if (kind == "dirsync") {
            call.kind = Call::DirSync;
            words >> call.path;
        } else if (kind == "rename" || kind == "link") {
            call.kind = kind == "rename" ? Call::Rename : Call::Link;
            words >> call.path >> call.to;
        } else if (kind == "unlink") {
            call.kind = Call::Unlink;
            words >> call.path;
        } else {
            call.path = line;
        }
        calls.push_back(call);
    }
    return calls;
}

// The installation before the run: its files, and the file number of each.
struct Start {
    Files files;
    std::map<std::string, unsigned long long> inodes;
};

// Gives each data call and sync the file it is for: a create makes a new
// file, whatever number the host gives it.
void numberFiles(std::vector<Call>& calls, const Start& start) {
    std::map<unsigned long long, int> current;
    int next = 0;
    for (const auto& [path, inode] : start.inodes) current[inode] = next++;
    for (Call& call : calls) {
        if (call.kind == Call::Create) current[call.inode] = next++;
        if (call.kind == Call::Create || isData(call) || call.kind == Call::Sync)
            call.file = current.count(call.inode) ? current[call.inode] : -1;
    }
}

// The files after the first `count` calls, of which only those `kept` reached the disk.
Files stateAfter(const Start& start, const std::vector<Call>& calls, std::size_t count,
                 const std::function<bool(std::size_t)>& kept) {
    std::map<std::string, int> names;
    std::map<int, std::string> data;
    int next = 0;
    for (const auto& [path, bytes] : start.files) {
        names[path] = next;
        data[next++] = bytes;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Call& call = calls[i];
        if (!kept(i)) continue;
        switch (call.kind) {
        case Call::Create: names[call.path] = call.file; break;
        case Call::Write: {
            std::string& bytes = data[call.file];
            if (bytes.size() < call.position + call.bytes.size()) bytes.resize(call.position + call.bytes.size(), '\0');
            bytes.replace(call.position, call.bytes.size(), call.bytes);
            break;
        }
        case Call::Truncate: data[call.file].resize(call.position, '\0'); break;
        case Call::Rename:
        case Call::Link:
            if (names.count(call.path)) {
                names[call.to] = names[call.path];
                if (call.kind == Call::Rename) names.erase(call.path);
            }
            break;
        case Call::Unlink: names.erase(call.path); break;
        case Call::Sync:
        case Call::DirSync:
        case Call::Unmodelled: break;
        }
    }
    Files files;
    for (const auto& [path, file] : names) files[upperCasedAscii(path)] = data[file];
    return files;
}

// Whether call i is on disk after the first `count` calls whatever else is lost.
bool synced(const std::vector<Call>& calls, std::size_t i, std::size_t count) {
    const Call& call = calls[i];
    auto syncedLater = [&](auto&& syncs) {
        for (std::size_t j = i + 1; j < count; ++j)
            if (syncs(calls[j])) return true;
        return false;
    };
    if (isData(call)) return syncedLater([&](const Call& c) { return c.kind == Call::Sync && c.file == call.file; });
    if (!isDirectoryChange(call)) return true;
    auto directorySynced = [&](const std::string& directory) {
        return syncedLater([&](const Call& c) { return c.kind == Call::DirSync && c.path == directory; });
    };
    return directorySynced(directoryOf(call.path)) && (call.to.empty() || directorySynced(directoryOf(call.to)));
}

// The sets of unsynced writes a crash is taken to keep: every subset while
// there are few; past that, each prefix (in-order write-back), each with one
// write lost, and each with one write alone.
constexpr std::size_t AllSubsetsUpTo = 10;
std::vector<std::vector<bool>> keptWrites(std::size_t unsynced) {
    std::vector<std::vector<bool>> sets;
    if (unsynced <= AllSubsetsUpTo) {
        for (std::size_t mask = 0; mask < (std::size_t{1} << unsynced); ++mask) {
            std::vector<bool> kept(unsynced);
            for (std::size_t bit = 0; bit < unsynced; ++bit) kept[bit] = (mask >> bit) & 1;
            sets.push_back(kept);
        }
        return sets;
    }
    for (std::size_t n = 0; n <= unsynced; ++n) {
        std::vector<bool> prefix(unsynced, false);
        std::fill(prefix.begin(), prefix.begin() + static_cast<std::ptrdiff_t>(n), true);
        sets.push_back(prefix);
    }
    for (std::size_t one = 0; one < unsynced; ++one) {
        std::vector<bool> allButOne(unsynced, true), alone(unsynced, false);
        allButOne[one] = false;
        alone[one] = true;
        sets.push_back(allButOne);
        sets.push_back(alone);
    }
    return sets;
}

Files installationFiles() {
    Files files = {
        {"MORVEL/MORVEL.CFG", B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS")},
        {"MORVEL/DATA/GENERAL.HDR", B::headerBytes(480, 1)},
        {"MORVEL/DATA/LOCAL.HDR", B::headerBytes(250, 2)},
        // Leftovers of an earlier attempt: a work file, and an older copy of
        // the header file, whose records it still holds.
        {"MORVEL/DATA/LOCAL.H$$", std::string(300, 'w')},
        {"MORVEL/DATA/LOCAL.BAK", B::headerBytes(250, 2).substr(0, 160)},
        {"MORVEL/DATA/EMPTY.HDR", ""},
        // Past a batch of records the copy writes in several steps between syncs.
        {"MORVEL/DATA/LARGE.HDR", B::headerBytes(160 * (converter::BatchRecords + 100), 4)},
    };
    std::string areas = B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL") +
                        B::areaRecord("Empty", "EMPTY") + B::areaRecord("Large", "LARGE");
    const char* more = std::getenv("MORVEL_CRASH_AREAS");
    for (int n = 1; more != nullptr && n <= std::atoi(more); ++n) {
        std::string base = "A" + std::to_string(n);
        areas += B::areaRecord("Area " + std::to_string(n), base);
        files["MORVEL/DATA/" + base + ".HDR"] = B::headerBytes(160 * static_cast<std::size_t>(n % 7 + 1), n + 10);
    }
    files["MORVEL/DATA/MORVEL.ARE"] = areas;
    return files;
}

// The program run once over the installation, its changing calls logged.
std::vector<Call> recordedRun(const InstallationBuilder& installation) {
    const std::string log = installation.hostPath("calls.log");
    pid_t child = fork();
    if (child == 0) {
        if (chdir(installation.installDirectory().c_str()) != 0) _exit(127);
        setenv("MORVEL_DRIVES", installation.drives().c_str(), 1);
        setenv("MORVEL_CALL_ROOT", installation.hostPath("MORVEL").c_str(), 1);
        setenv("MORVEL_CALL_LOG", log.c_str(), 1);
        setenv("LD_PRELOAD", CALL_RECORDER_PATH, 1);
        // A sanitized build wants its runtime first among the libraries; the
        // recorder only passes calls on to it.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", ((sanitizer ? std::string(sanitizer) + ":" : "") + "verify_asan_link_order=0").c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl(MVCVT190_PATH, "mvcvt190", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the recorded run failed: " << status;
    std::vector<Call> calls = readLog(log);
    fs::remove(log);
    return calls;
}

struct Finished {
    int status;
    std::string output;
    Files files;
};

const std::string LockFile = "MORVEL/DATA/MVCVT190.LCK";
const std::string ProgressFile = "MORVEL/DATA/MVCVT190.RUN";

// A run of the converter over the installation, as the stamp calls for.
Finished runOver(const InstallationBuilder& installation, bool stamped) {
    std::unique_ptr<platform::DosServices> dos = installation.open();
    if (!dos) return {-1, "no DOS", {}};
    RecordedConsole console;
    int status = converter::runConverter(*dos, console, {}, stamped);
    return {status, console.output, installation.snapshot()};
}

Finished finish(const Files& state) {
    InstallationBuilder installation("DATA\\");
    for (const auto& [path, bytes] : state) installation.write(path, bytes);
    const bool stamped = state.count("MORVEL/MORVEL.CFG") && state.at("MORVEL/MORVEL.CFG").starts_with("Morvel 1.9");
    if (state.count(LockFile)) {
        // The stopped run's lock file keeps every run out until a user takes it away.
        const Files before = installation.snapshot();
        Finished refused = runOver(installation, stamped);
        if (refused.status != 255 || !refused.output.ends_with("at address 0001:0090\r\n") || refused.files != before)
            return {-2, "a run over the lock file was not refused, or changed something:\n" + refused.output, {}};
        std::filesystem::remove(installation.hostPath(LockFile));
    }
    return runOver(installation, stamped);
}

// Whether the progress record notes an area whose work file was copied whole.
bool notesACopy(const std::string& progress) {
    using namespace converter;
    for (std::size_t at = ProgressRecordLength; at + ProgressRecordLength <= progress.size(); at += ProgressRecordLength)
        if (progress[at + ProgressStepField.offset] == 'C') return true;
    return false;
}

// A configuration record whose stamp reached the disk and whose LongText did not.
bool tornConfiguration(const Files& state, const std::string& converted) {
    auto config = state.find("MORVEL/MORVEL.CFG");
    return config != state.end() && config->second.starts_with("Morvel 1.9") && config->second != converted;
}

std::size_t digestOf(const Files& files) {
    std::string all;
    for (const auto& [path, bytes] : files) all += path + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
    return std::hash<std::string>{}(all);
}

TEST(CrashStates, EachIsFinishedToTheFilesOfOneUninterruptedRun) {
    Start start;
    start.files = installationFiles();
    InstallationBuilder installation("DATA\\");
    for (const auto& [path, bytes] : start.files) {
        installation.write(path, bytes);
        struct stat status {};
        ASSERT_EQ(stat(installation.hostPath(path).c_str(), &status), 0) << path;
        start.inodes[path.substr(std::string("MORVEL/").size())] = status.st_ino;
    }
    Files before;  // relative to the recorder's root, as the calls name them
    for (const auto& [path, bytes] : start.files) before[path.substr(std::string("MORVEL/").size())] = bytes;
    start.files = before;

    std::vector<Call> calls = recordedRun(installation);
    ASSERT_FALSE(calls.empty());
    for (const Call& call : calls) ASSERT_NE(call.kind, Call::Unmodelled) << "a call the model does not know: " << call.path;
    numberFiles(calls, start);
    for (const Call& call : calls) {
        if (isData(call) || call.kind == Call::Sync) {
            ASSERT_GE(call.file, 0) << "a write to a file never seen made";
        }
    }
    Files converted;
    for (const auto& [path, bytes] : installation.snapshot())
        if (path.starts_with("MORVEL/")) converted[path.substr(std::string("MORVEL/").size())] = bytes;
    // The model of the calls must give the run's own result.
    ASSERT_TRUE(stateAfter(start, calls, calls.size(), [](std::size_t) { return true; }) == converted);

    std::set<std::size_t> seen;
    int built = 0;
    int withProgress = 0, withCopied = 0, withLock = 0, torn = 0;
    for (std::size_t count = 0; count <= calls.size(); ++count) {
        std::vector<std::size_t> unsyncedData, unsyncedChanges;
        for (std::size_t i = 0; i < count; ++i) {
            if (synced(calls, i, count)) continue;
            (isData(calls[i]) ? unsyncedData : unsyncedChanges).push_back(i);
        }
        for (const std::vector<bool>& writes : keptWrites(unsyncedData.size())) {
            for (std::size_t changes = 0; changes <= unsyncedChanges.size(); ++changes) {
                auto kept = [&](std::size_t i) {
                    auto data = std::find(unsyncedData.begin(), unsyncedData.end(), i);
                    if (data != unsyncedData.end()) return static_cast<bool>(writes[data - unsyncedData.begin()]);
                    auto change = std::find(unsyncedChanges.begin(), unsyncedChanges.end(), i);
                    return change == unsyncedChanges.end() || change - unsyncedChanges.begin() < static_cast<std::ptrdiff_t>(changes);
                };
                ++built;
                Files state = stateAfter(start, calls, count, kept);
                if (!seen.insert(digestOf(state)).second) continue;
                SCOPED_TRACE("crash after call " + std::to_string(count) + " of " + std::to_string(calls.size()) + ", " +
                             std::to_string(std::count(writes.begin(), writes.end(), true)) + " of " +
                             std::to_string(unsyncedData.size()) + " unsynced writes kept, " +
                             std::to_string(changes) + " of " + std::to_string(unsyncedChanges.size()) +
                             " unsynced directory changes kept");
                Files onDrive;
                for (const auto& [path, bytes] : state) onDrive["MORVEL/" + path] = bytes;
                withProgress += onDrive.count(ProgressFile) != 0;
                withCopied += onDrive.count(ProgressFile) != 0 && notesACopy(onDrive[ProgressFile]);
                withLock += onDrive.count(LockFile) != 0;
                torn += tornConfiguration(onDrive, converted.at("MORVEL.CFG"));
                Finished done = finish(onDrive);
                Files result;
                for (const auto& [path, bytes] : done.files) result[path.substr(std::string("MORVEL/").size())] = bytes;
                EXPECT_EQ(done.status, 0) << done.output;
                EXPECT_TRUE(result == converted) << done.output;
            }
        }
    }
    std::printf("crash states checked: %zu different ones of %d built, from %zu recorded calls (writes of up to "
                "%zu bytes by sectors)\n",
                seen.size(), built, calls.size(), TornUpTo);
    std::printf("  with the progress record: %d, with an area noted copied in it: %d, with the lock file: %d, "
                "MORVEL.CFG stamped with its LongText not written: %d\n",
                withProgress, withCopied, withLock, torn);
    EXPECT_GT(seen.size(), calls.size() / 2);
    EXPECT_GT(withCopied, 0);
    EXPECT_GT(torn, 0);
}

}  // namespace
