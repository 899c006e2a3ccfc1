#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/dos/short_name.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

// Every state a crash (a kill, a power loss) can leave a conversion in, and
// that each is finished by a run (before the stamp is on disk) or by
// --resume, to exactly the files of one uninterrupted run.
//
// The changes are recorded as the converter asks them of its DOS: a file
// made, bytes written, a file closed (its data then on disk), a rename, a
// delete. A crash keeps the changes before it in their order, except that
// writes not yet followed by their file's close may each be there or not.
// Set MORVEL_CRASH_AREAS to add that many more areas.

namespace {

using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;

struct Change {
    enum Kind { Create, Write, Close, Rename, Delete } kind;
    std::string name = {};  // as snapshot() keys it
    std::string to = {};    // Rename
    std::uint32_t position = 0;
    std::string bytes = {};  // Write
};

// A DOS name of the run ("DATA\GENERAL.H$$", "MORVEL.CFG") as snapshot() keys the file.
std::string keyOf(std::string_view dosName) {
    std::string key = "MORVEL/" + platform::dos::upperCased(dosName);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

class RecordingDos final : public ForwardingDos {
public:
    using ForwardingDos::ForwardingDos;
    std::vector<Change> changes;

    platform::DosResult<platform::FileHandle> createFile(std::string_view name) override {
        auto made = inner_.createFile(name);
        if (made.ok()) {
            changes.push_back({Change::Create, keyOf(name)});
            names_[made.value] = keyOf(name);
        }
        return made;
    }
    platform::DosResult<platform::FileHandle> openFile(std::string_view name) override {
        bool existed = inner_.fileExists(name);
        auto opened = inner_.openFile(name);
        if (opened.ok()) {
            if (!existed) changes.push_back({Change::Create, keyOf(name)});
            names_[opened.value] = keyOf(name);
        }
        return opened;
    }
    platform::DosError writeAt(platform::FileHandle file, std::uint32_t position, const void* data,
                               std::uint32_t count) override {
        platform::DosError error = inner_.writeAt(file, position, data, count);
        if (error == platform::DosError::None)
            changes.push_back(
                {Change::Write, names_[file], {}, position, std::string(static_cast<const char*>(data), count)});
        return error;
    }
    platform::DosError closeFile(platform::FileHandle file) override {
        platform::DosError error = inner_.closeFile(file);
        changes.push_back({Change::Close, names_[file]});
        names_.erase(file);
        return error;
    }
    void closeAll() override {
        inner_.closeAll();
        for (const auto& [handle, name] : names_) changes.push_back({Change::Close, name});
        names_.clear();
    }
    platform::DosError renameFile(std::string_view from, std::string_view to) override {
        platform::DosError error = inner_.renameFile(from, to);
        if (error == platform::DosError::None) changes.push_back({Change::Rename, keyOf(from), keyOf(to)});
        return error;
    }
    platform::DosError deleteFile(std::string_view name) override {
        platform::DosError error = inner_.deleteFile(name);
        if (error == platform::DosError::None) changes.push_back({Change::Delete, keyOf(name)});
        return error;
    }

private:
    std::map<platform::FileHandle, std::string> names_;
};

// The files after the first `count` changes, of which the writes listed in
// `lost` never reached the disk.
Files stateAfter(Files files, const std::vector<Change>& changes, std::size_t count, const std::vector<std::size_t>& lost) {
    for (std::size_t i = 0; i < count; ++i) {
        const Change& change = changes[i];
        switch (change.kind) {
        case Change::Create: files[change.name] = ""; break;
        case Change::Write:
            if (std::find(lost.begin(), lost.end(), i) == lost.end()) {
                std::string& bytes = files[change.name];
                if (bytes.size() < change.position + change.bytes.size())
                    bytes.resize(change.position + change.bytes.size(), '\0');
                bytes.replace(change.position, change.bytes.size(), change.bytes);
            }
            break;
        case Change::Close: break;
        case Change::Rename: {
            std::string moved = files[change.name];
            files.erase(change.name);
            files[change.to] = moved;
            break;
        }
        case Change::Delete: files.erase(change.name); break;
        }
    }
    return files;
}

// Writes of the first `count` changes whose file was not closed after them.
std::vector<std::size_t> unsyncedWrites(const std::vector<Change>& changes, std::size_t count) {
    std::vector<std::size_t> writes;
    for (std::size_t i = 0; i < count; ++i) {
        if (changes[i].kind == Change::Write) writes.push_back(i);
        if (changes[i].kind == Change::Close)
            std::erase_if(writes, [&](std::size_t w) { return changes[w].name == changes[i].name; });
    }
    return writes;
}

Files installationFiles() {
    Files files = {
        {"MORVEL/MORVEL.CFG", B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS")},
        {"MORVEL/DATA/GENERAL.HDR", B::headerBytes(480, 1)},
        {"MORVEL/DATA/LOCAL.HDR", B::headerBytes(250, 2)},
        {"MORVEL/DATA/LOCAL.H$$", std::string(300, 'w')},  // leftovers of an earlier attempt
        {"MORVEL/DATA/LOCAL.BAK", B::headerBytes(160, 3)},
        {"MORVEL/DATA/EMPTY.HDR", ""},
    };
    std::string areas = B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL") +
                        B::areaRecord("Empty", "EMPTY");
    const char* more = std::getenv("MORVEL_CRASH_AREAS");
    for (int n = 1; more != nullptr && n <= std::atoi(more); ++n) {
        std::string base = "A" + std::to_string(n);
        areas += B::areaRecord("Area " + std::to_string(n), base);
        files["MORVEL/DATA/" + base + ".HDR"] = B::headerBytes(160 * static_cast<std::size_t>(n % 7 + 1), n + 10);
    }
    files["MORVEL/DATA/MORVEL.ARE"] = areas;
    return files;
}

struct Finished {
    int status;
    std::string output;
    Files files;
};

Finished finish(const Files& state) {
    InstallationBuilder installation("DATA\\");
    for (const auto& [path, bytes] : state) installation.write(path, bytes);
    std::unique_ptr<platform::DosServices> dos = installation.open();
    if (!dos) return {-1, "no DOS", {}};
    const bool stamped = state.count("MORVEL/MORVEL.CFG") && state.at("MORVEL/MORVEL.CFG").starts_with("Morvel 1.9");
    RecordedConsole console;
    int status = converter::runConverter(*dos, console, {}, stamped);
    return {status, console.output, installation.snapshot()};
}

TEST(CrashStates, EachIsFinishedToTheFilesOfOneUninterruptedRun) {
    const Files before = installationFiles();
    InstallationBuilder installation("DATA\\");
    for (const auto& [path, bytes] : before) installation.write(path, bytes);
    std::vector<Change> changes;
    {
        std::unique_ptr<platform::DosServices> dos = installation.open();
        ASSERT_TRUE(dos);
        RecordingDos recording(*dos);
        RecordedConsole console;
        ASSERT_EQ(converter::runConverter(recording, console), 0) << console.output;
        changes = recording.changes;
    }
    const Files converted = installation.snapshot();
    // The model of the changes must give the run's own result.
    ASSERT_TRUE(stateAfter(before, changes, changes.size(), {}) == converted);

    int states = 0;
    for (std::size_t count = 0; count <= changes.size(); ++count) {
        const std::vector<std::size_t> unsynced = unsyncedWrites(changes, count);
        ASSERT_LT(unsynced.size(), 12u) << "too many writes between closes to try each subset";
        for (std::size_t mask = 0; mask < (std::size_t{1} << unsynced.size()); ++mask) {
            std::vector<std::size_t> lost;
            for (std::size_t bit = 0; bit < unsynced.size(); ++bit)
                if (mask & (std::size_t{1} << bit)) lost.push_back(unsynced[bit]);
            SCOPED_TRACE("crash after change " + std::to_string(count) + " of " + std::to_string(changes.size()) +
                         ", " + std::to_string(lost.size()) + " unsynced writes lost");
            ++states;
            Finished done = finish(stateAfter(before, changes, count, lost));
            EXPECT_EQ(done.status, 0) << done.output;
            EXPECT_TRUE(done.files == converted) << done.output;
        }
    }
    std::printf("crash states checked: %d (from %zu recorded changes)\n", states, changes.size());
    EXPECT_GT(states, static_cast<int>(changes.size()));
}

}  // namespace
