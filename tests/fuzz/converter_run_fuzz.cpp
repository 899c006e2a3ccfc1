// The converter from end to end, on an installation made from the input in a
// temporary directory mapped as drives C: and D:. The input gives the
// configuration file, the area list, a header file for each area and
// leftovers of an earlier attempt. What must hold: the run ends with status 0
// or 255 and its report; no file outside the drives changes, and inside them
// only the configuration file and the header, work and backup files of the
// areas; every area's old records are still there under .HDR or .bak, and
// after a finished run the new header file holds them converted; every file
// the run opened is closed; the run's lock file is gone at its end, and its
// progress record too when it finished. Before the run, --check on the same
// installation: it changes nothing, and its verdict and first stop are what
// the run then does.

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "converter/check.h"
#include "converter/driver.h"
#include "converter/records.h"
#include "platform/console.h"
#include "platform/host_dos.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;
using namespace converter;

namespace {

fs::path root;  // this process's own temporary directory

class QuietConsole : public platform::Console {
public:
    void write(std::string_view text) override { output.append(text); }
    void endLine() override { output += "\r\n"; }
    std::string output;
};

// Takes the input apart piece by piece; what it lacks reads as nothing.
class Input {
public:
    explicit Input(std::string_view data) : data_(data) {}
    std::uint8_t byte() { return data_.empty() ? 0 : take(1)[0]; }
    std::size_t number(std::size_t limit) {
        const std::size_t value = byte() | std::size_t{byte()} << 8;
        return value % (limit + 1);
    }
    std::string_view take(std::size_t n) {
        const std::string_view piece = data_.substr(0, std::min(n, data_.size()));
        data_.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view data_;
};

// Which DataPath the configuration holds: its own bytes, or one of the three usual forms.
constexpr std::string_view UsualDataPaths[] = {"", "DATA\\", "C:\\MORVEL\\DATA\\"};
constexpr std::string_view BaseNames[] = {"AREA1", "area1", "MAIL", "A", "NETMAIL", "Area1   ", "LOCAL", "X1"};

struct Flags {
    bool rawDataPath, workLeftovers, backupLeftovers, noConfig, usualBaseNames, backupsHeld;
    std::size_t dataPath;
};

struct Installation {
    fs::path install, data, outside;
    std::map<std::string, std::string> headers;  // host name of each header file made -> its bytes
    std::string config;
    bool configMade = false;
    bool dataKnown = false;  // DataPath is one of the usual forms, so `data` is where it leads
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isPlainBase(std::string_view base) {
    return !base.empty() && base.size() <= 8 &&
           std::all_of(base.begin(), base.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Installation build(Input& input) {
    const std::uint8_t bits = input.byte();
    const Flags flags{(bits & 3) == 3,       (bits & 4) != 0,  (bits & 8) != 0, (bits & 16) != 0,
                      (bits & 32) != 0,      (bits & 64) != 0, static_cast<std::size_t>(bits & 3) % 3};

    Installation made;
    made.dataKnown = !flags.rawDataPath;
    fs::remove_all(root);
    made.install = root / "c" / "MORVEL";
    made.data = flags.rawDataPath || flags.dataPath != 0 ? made.install / "DATA" : made.install;
    made.outside = root / "outside";
    fs::create_directories(made.install / "DATA");
    fs::create_directories(root / "d");
    fs::create_directories(made.outside);
    // Files nobody may touch, in every directory around the installation.
    for (const fs::path& dir : {made.outside, root / "c", root / "d", made.install, made.install / "DATA"})
        writeFile(dir / "KEEP.TXT", "keep");

    std::string config(input.take(input.number(1000)));
    if (!flags.rawDataPath) {
        config.resize(std::max(config.size(), DataPathField.offset + DataPathField.width), '\0');
        std::string path(UsualDataPaths[flags.dataPath]);
        path.resize(DataPathField.width, ' ');
        config.replace(DataPathField.offset, DataPathField.width, path);
    }
    if (!flags.noConfig) {
        writeFile(made.install / "MORVEL.CFG", config);
        made.config = config;
        made.configMade = true;
    }

    std::string areas(input.take(input.number(8 * AreaRecordLength)));
    if (flags.usualBaseNames) {
        for (std::size_t at = 0; at + BaseNameField.offset < areas.size(); at += AreaRecordLength) {
            std::string base(BaseNames[static_cast<std::uint8_t>(areas[at]) % std::size(BaseNames)]);
            base.resize(BaseNameField.width, ' ');
            const std::size_t room = std::min(base.size(), areas.size() - at - BaseNameField.offset);
            areas.replace(at + BaseNameField.offset, room, base.substr(0, room));
        }
    }
    // The area list is found through DataPath, wherever that leads; in the
    // usual forms it is in the data directory.
    writeFile(made.data / "MORVEL.ARE", areas);

    // A header file for each area the list counts with a plain base name,
    // the first time it comes; only where DataPath is known to lead.
    const std::size_t count = flags.rawDataPath ? 0 : recordCount(static_cast<std::uint32_t>(areas.size()), AreaRecordLength);
    for (std::size_t n = 0; n < count; ++n) {
        std::string record = areas.substr(n * AreaRecordLength, AreaRecordLength);
        record.resize(AreaRecordLength, '\0');
        const std::string base = upper(trimmed(std::string_view(record).substr(BaseNameField.offset, BaseNameField.width)));
        if (!isPlainBase(base) || made.headers.count(base + ".HDR") != 0) continue;
        const std::string bytes(input.take(input.number(1200)));
        writeFile(made.data / (base + ".HDR"), bytes);
        made.headers[base + ".HDR"] = bytes;
        if (flags.workLeftovers) writeFile(made.data / (base + ".H$$"), "old work");
        // A leftover backup of other bytes, or an older copy of the header
        // file, whose bytes it still holds.
        if (flags.backupLeftovers)
            writeFile(made.data / (base + ".BAK"), flags.backupsHeld ? bytes.substr(0, bytes.size() / 2) : "old backup");
    }
    return made;
}

// Every entry below the temporary directory: files with their bytes, directories marked.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        entries[name] = entry.is_directory() ? std::string("<dir>") : readFile(entry.path());
    }
    return entries;
}

// What the run may change: the configuration file, and the header, work and
// backup files of areas (any name ending so, wherever DataPath leads), and
// its progress record, left behind when the run stops.
bool mayChange(const std::string& relative, const Installation& made) {
    if (fs::path(relative) == fs::relative(made.install / "MORVEL.CFG", root)) return true;
    if (relative.rfind("outside", 0) == 0) return false;
    if (made.dataKnown && (root / relative).parent_path() != made.data) return false;
    const std::string name = upper(fs::path(relative).filename().string());
    if (name.ends_with("MVCVT190.RUN")) return true;
    for (std::string_view extension : {".HDR", ".H$$", ".BAK"})
        if (name.size() > extension.size() && name.ends_with(extension)) return true;
    return false;
}

// The file of that name in the directory whatever the letter case, or none.
std::optional<std::string> fileIn(const fs::path& dir, const std::string& name) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (upper(entry.path().filename().string()) == upper(name)) return readFile(entry.path());
    return std::nullopt;
}

std::string converted(std::string_view old) {
    std::string out;
    const std::uint32_t count = recordCount(static_cast<std::uint32_t>(old.size()), OldHeaderRecordLength);
    for (std::uint32_t n = 0; n < count; ++n) {
        std::string record(old.substr(std::min<std::size_t>(old.size(), n * OldHeaderRecordLength), OldHeaderRecordLength));
        record.resize(OldHeaderRecordLength, '\0');
        out += record.substr(0, 57) + std::string(25, ' ') + record.substr(57, 25) + std::string(25, ' ') + record.substr(82);
    }
    return out;
}

// The first line of `text` that holds `part`, without its line end; empty when none does.
std::string lineWith(const std::string& text, std::string_view part) {
    std::size_t at = text.find(part);
    if (at == std::string::npos) return {};
    std::size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = text.find("\r\n", at);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the machine offers it: the converter syncs every file it closes.
    const bool shm = access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/converter_run_fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    root = fs::path(pattern.c_str()) / "tree";
    std::atexit([] { fs::remove_all(root.parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input({reinterpret_cast<const char*>(data), size});
    const Installation made = build(input);
    const auto before = snapshot();
    const std::size_t descriptors = openDescriptors();

    const std::string drives = "C=" + (root / "c").string() + ";D=" + (root / "d").string();
    QuietConsole check;
    int checkStatus = -1;
    {
        auto rehearsal = platform::rehearse(platform::openHostDos(drives.c_str(), made.install.string()));
        FUZZ_CHECK(rehearsal != nullptr);
        checkStatus = runCheck(*rehearsal, check);
    }
    FUZZ_CHECK(openDescriptors() == descriptors);
    FUZZ_CHECK_ABOUT(snapshot() == before, "--check changed the installation\n" + check.output);
    FUZZ_CHECK_ABOUT(checkStatus == ExitCheckPassed || checkStatus == ExitCheckWouldStop, check.output);

    QuietConsole console;
    int status = -1;
    {
        auto setup = platform::openHostDos(drives.c_str(), made.install.string());
        FUZZ_CHECK(setup.dos != nullptr);
        status = runConverter(*setup.dos, console);
    }
    FUZZ_CHECK(openDescriptors() == descriptors);
    FUZZ_CHECK_ABOUT(status == ExitNormal || status == ExitAfterReport, console.output);
    // The output without its last line end, to compare with whole lines.
    std::string out = console.output;
    if (out.ends_with("\r\n")) out.resize(out.size() - 2);
    if (status == ExitAfterReport) FUZZ_CHECK_ABOUT(out.find(" in module MVCVT190 at address 000") != std::string::npos, console.output);

    const auto after = snapshot();
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != bytes) FUZZ_CHECK_ABOUT(mayChange(name, made), name + " changed\n" + console.output);
    }
    for (const auto& [name, bytes] : after) {
        if (before.count(name) != 0) continue;
        // Opening the area list makes it, empty, where DataPath leads and there is none;
        // DataPath is a prefix, so "A" gives "AMORVEL.ARE".
        const bool emptyAreaList = upper(fs::path(name).filename().string()).ends_with("MORVEL.ARE") && bytes.empty();
        FUZZ_CHECK_ABOUT(emptyAreaList || mayChange(name, made), name + " made\n" + console.output);
    }

    const bool finished = status == ExitNormal && out.ends_with("You can now run Morvel v1.9?.");
    for (const auto& [name, bytes] : after) {
        const std::string file = upper(fs::path(name).filename().string());
        FUZZ_CHECK_ABOUT(!file.ends_with("MVCVT190.LCK"), name + " left\n" + console.output);
        if (finished) FUZZ_CHECK_ABOUT(!file.ends_with("MVCVT190.RUN"), name + " left\n" + console.output);
    }
    // The check foresaw it: a finish, the same first stop, or no change at all.
    std::string shown = "--- check:\n" + check.output + "--- run:\n" + console.output;
    std::replace(shown.begin(), shown.end(), '\0', '.');  // shown whole, past zero bytes
    // On a stamped installation the check's verdict is that of --resume, tried below.
    const bool guarded = out == "Delete this utility, it can only be used once!";
    if (!guarded) FUZZ_CHECK_ABOUT((checkStatus == ExitCheckPassed) == finished, shown);
    if (status == ExitAfterReport) {
        const std::string report = lineWith(console.output, " in module MVCVT190 at address ");
        FUZZ_CHECK_ABOUT(lineWith(check.output, "Would stop: ") == "Would stop: " + report, shown);
    }
    if (status == ExitNormal && !finished)
        FUZZ_CHECK_ABOUT(check.output.find(out) != std::string::npos &&
                             (guarded || check.output.find("would change nothing") != std::string::npos),
                         shown);
    if (status == ExitNormal && !finished)
        FUZZ_CHECK_ABOUT(out == "MORVEL.CFG not found" || out == "Delete this utility, it can only be used once!", console.output);
    FUZZ_CHECK_ABOUT(made.configMade || out == "MORVEL.CFG not found", console.output);
    const auto config = fileIn(made.install, "MORVEL.CFG");
    if (out == "Delete this utility, it can only be used once!") FUZZ_CHECK_ABOUT(config == made.config, console.output);
    if (finished) {
        FUZZ_CHECK_ABOUT(config->size() == std::max(made.config.size(), ConfigRecordLength), console.output);
        FUZZ_CHECK_ABOUT(config->starts_with(ConvertedVersionText), console.output);
    }

    for (const auto& [header, old] : made.headers) {
        const auto nowHeader = fileIn(made.data, header);
        const auto backup = fileIn(made.data, header.substr(0, header.size() - 4) + ".BAK");
        if (finished) {
            FUZZ_CHECK_ABOUT(backup == old, console.output);
            FUZZ_CHECK_ABOUT(nowHeader == converted(old), console.output);
        } else {
            FUZZ_CHECK_ABOUT(nowHeader == old || backup == old, console.output);
        }
    }
    if (guarded) {
        // --resume finishes exactly when the check said it would, and loses no record.
        QuietConsole resumed;
        int resumeStatus = -1;
        {
            auto setup = platform::openHostDos(drives.c_str(), made.install.string());
            FUZZ_CHECK(setup.dos != nullptr);
            resumeStatus = runConverter(*setup.dos, resumed, {}, true);
        }
        const bool resumeFinished =
            resumeStatus == ExitNormal && resumed.output.ends_with("You can now run Morvel v1.9?.\r\n");
        FUZZ_CHECK_ABOUT((checkStatus == ExitCheckPassed) == resumeFinished, shown + "--- resume:\n" + resumed.output);
        for (const auto& [header, old] : made.headers) {
            const auto nowHeader = fileIn(made.data, header);
            const auto backup = fileIn(made.data, header.substr(0, header.size() - 4) + ".BAK");
            FUZZ_CHECK_ABOUT(nowHeader == old || backup == old, resumed.output);
        }
    }
    return 0;
}
