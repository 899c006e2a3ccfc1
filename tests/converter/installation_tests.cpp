/*
 * Runs the converter over installations built in a host directory and compares, case by case, its
 * exit status, its exact console output and every file it leaves with what the oracle helpers
 * predict. Each Case holds the files before and after. check builds the installation and lets an
 * optional prepare hook change what file contents cannot express, such as permissions or a fifo.
 * It then runs runConverter through convertInstallation and checks the files in both directions,
 * so a missing file and an extra file both fail. The tests cover the version guard on MORVEL.CFG,
 * area lists and header sizes, DataPath layouts and the progress line, unsafe or repeated base
 * names, leftovers that cannot be deleted and refused locks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/support/forwarding_dos.h"
#include "tests/support/recorded_console.h"
#include "tests/support/installation_builder.h"

namespace {

using Files = std::map<std::string, std::string>;
using B = InstallationBuilder;
using namespace oracle;

// The converter's exit status and everything it wrote to the console, kept as one string and
// compared whole.
struct Run {
    int status;
    std::string output;
};

// Each call opens a fresh DOS view over the installation and a fresh console, so output from an
// earlier run never mixes in.
Run convertInstallation(const InstallationBuilder& installation) {
    std::unique_ptr<platform::DosServices> dos = installation.open();
    // A status of -1 stands for a view that could not be opened; no case expects it, so such a run
    // fails on its status.
    if (!dos) return {-1, ""};
    RecordedConsole console;
    int status = converter::runConverter(*dos, console);
    return {status, console.output};
}

// One installation: the files before (by host path below the drive root), and
// what the run must write and leave (by path in upper case).
struct Case {
    // Shown through SCOPED_TRACE, so a failure names the installation it came from.
    std::string name;
    std::string dataPath;  // where the data directory lies; the record's own field is in the files
    // Keys are host paths below the drive root in any case, since DOS matches names in any case.
    Files before;
    int status;
    std::string output;
    // Keys are upper-case paths; every file the run leaves must appear here with identical bytes.
    Files after;
    std::function<void(const InstallationBuilder&)> prepare = nullptr;  // what files alone cannot say
};

// Builds one installation, runs the converter once, and checks status, output and files against
// the case.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    InstallationBuilder installation(c.dataPath);
    for (const auto& [path, bytes] : c.before) installation.write(path, bytes);
    // The hook runs after the files are written because it acts on them, for example making one
    // read-only or putting a fifo where a work file goes.
    if (c.prepare) c.prepare(installation);
    Run run = convertInstallation(installation);
    EXPECT_EQ(run.status, c.status);
    // Output is compared byte for byte, CR LF line ends included.
    EXPECT_EQ(run.output, c.output);
    Files after = installation.snapshot();
    // First direction: each expected file must exist with exactly its bytes. On a difference only
    // the sizes are printed, since header files here reach several megabytes.
    for (const auto& [path, bytes] : c.after) {
        auto found = after.find(path);
        if (found == after.end()) {
            ADD_FAILURE() << path << " is missing";
            continue;
        }
        EXPECT_TRUE(found->second == bytes) << path << " differs: " << found->second.size() << " bytes, expected "
                                            << bytes.size();
    }
    // Second direction: any other file on the drive is a stray and fails the case.
    for (const auto& [path, bytes] : after) {
        // A stopped run leaves the record of its progress for --resume.
        if (c.status == 255 && path.ends_with("MVCVT190.RUN")) continue;
        EXPECT_TRUE(c.after.count(path)) << path << " should not be there (" << bytes.size() << " bytes)";
    }
}

// The host name is lower case while the expected name is CfgAfter, so every case also shows a DOS
// name matched in any case and listed in upper case.
const std::string Cfg = "MORVEL/morvel.cfg";
const std::string CfgAfter = "MORVEL/MORVEL.CFG";

// Each area and its old header bytes, in the blank-DataPath layout.
const std::string General = B::headerBytes(480, 1);  // 3 records
const std::string Local = B::headerBytes(250, 2);    // 2 records, the last 90 bytes and 70 zeros
const std::string Sysop = B::headerBytes(230, 3);    // 1 record; 70 bytes stay in the backup only

// Version guard: any version text beginning with "Morvel 1.9" exactly as written stops the run
// with the one-use message. The 100-byte case shows the record is stamped before the area list is
// opened, because its record is stamped even though the list's name then fails.
TEST(Installation, ConfigurationGuardAndUpdate) {
    const std::string config = B::configRecord("Morvel 1.80   ", "", "Springfield Morvel BBS");
    const std::string areas = B::areaRecord("General", "GENERAL");
    const Files converted = {{"MORVEL/GENERAL.HDR", widened(General, 3)}, {"MORVEL/GENERAL.BAK", General},
                             {"MORVEL/MORVEL.ARE", areas}};
    const std::string convertedOutput =
        progress("General", "GENERAL.HDR") + closing();
    // Merges two file sets; std::map::insert keeps an existing key, so a path already in files
    // keeps its first bytes.
    auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    // 300 bytes, shorter than the record; the case name says the run grows it to 871 bytes.
    const std::string shortConfig = config.substr(0, 300);
    // Bytes past the record must survive the stamp unchanged.
    const std::string longConfig = config + std::string(129, '\x7f') + "tail";

    // With no configuration file, or a directory by that name, the run prints the not-found line,
    // returns 0 and changes nothing. With 100 bytes the DataPath reads as 40 NUL bytes, which show
    // in the opening line before that name is refused at 0001:0050.
    const std::vector<Case> cases = {
        {"no configuration file", "", {{"MORVEL/morvel.are", areas}, {"MORVEL/general.hdr", General}},
         0, "MORVEL.CFG not found" + CrLf,
         {{"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}}},
        {"a directory named MORVEL.CFG is no configuration file", "", {{"MORVEL/MORVEL.CFG/x", "x"}},
         0, "MORVEL.CFG not found" + CrLf, {{"MORVEL/MORVEL.CFG/X", "x"}}},
        {"already converted", "",
         {{Cfg, B::configRecord("Morvel 1.90   ", "", "x")}, {"MORVEL/morvel.are", areas},
          {"MORVEL/general.hdr", General}},
         0, "Delete this utility, it can only be used once!" + CrLf,
         {{CfgAfter, B::configRecord("Morvel 1.90   ", "", "x")}, {"MORVEL/MORVEL.ARE", areas},
          {"MORVEL/GENERAL.HDR", General}}},
        {"any four characters after Morvel 1.9", "", {{Cfg, B::configRecord("Morvel 1.9a\x01z!", "", "x")}},
         0, "Delete this utility, it can only be used once!" + CrLf,
         {{CfgAfter, B::configRecord("Morvel 1.9a\x01z!", "", "x")}}},
        {"version differing in case only is converted", "",
         {{Cfg, B::configRecord("morvel 1.90   ", "", "x")}, {"MORVEL/morvel.are", areas},
          {"MORVEL/general.hdr", General}},
         0, opening(B::configRecord("morvel 1.90   ", "", "x"), "MORVEL.ARE") + convertedOutput,
         with({{CfgAfter, stamped(B::configRecord("morvel 1.90   ", "", "x"))}}, converted)},
        {"short configuration file grows to 871 bytes", "",
         {{Cfg, shortConfig}, {"MORVEL/morvel.are", areas}, {"MORVEL/general.hdr", General}},
         0, opening(shortConfig, "MORVEL.ARE") + convertedOutput,
         with({{CfgAfter, stamped(shortConfig)}}, converted)},
        {"100-byte configuration file: DataPath of zero bytes, which no name can hold", "",
         {{Cfg, config.substr(0, 100)}, {"MORVEL/morvel.are", areas}, {"MORVEL/general.hdr", General}},
         255,
         opening(config.substr(0, 100), std::string(40, '\0') + "MORVEL.ARE") + report("Bad file name", "0001:0050"),
         {{CfgAfter, stamped(config.substr(0, 100))}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}}},
        {"long configuration file keeps its bytes after the record", "",
         {{Cfg, longConfig}, {"MORVEL/morvel.are", areas}, {"MORVEL/general.hdr", General}},
         0, opening(longConfig, "MORVEL.ARE") + convertedOutput,
         with({{CfgAfter, stamped(longConfig)}}, converted)},
    };
    for (const Case& c : cases) check(c);
}

// Area-list and header-file sizes, each checked against the records the widened header and its
// backup must hold.
TEST(Installation, AreaListAndHeaderFiles) {
    const std::string config = B::configRecord("Morvel 1.80   ", "", "Springfield Morvel BBS");
    const std::string general = B::areaRecord("General discussion about everything here", "GENERAL");
    // A lower-case base name keeps its spelling on the progress line ("local.HDR"), while the
    // files on disk are listed as LOCAL.
    const std::string local = B::areaRecord("Local", "local");
    // An empty area name prints as an empty title.
    const std::string sysop = B::areaRecord("", "Sysop");
    const std::string start = opening(config, "MORVEL.ARE");
    // The progress line shows only the first 30 characters of the area name: "General discussion
    // about every" is 30 characters.
    const std::string title = "General discussion about every";
    // 32,800 records of 160 bytes, more than 32,767, the largest signed 16-bit value.
    const std::string big = B::headerBytes(32'800 * 160, 4);
    // Records are converted in batches: the last one short, its last record
    // in part (100 of 160 bytes, counted as a whole one).
    const std::string uneven = B::headerBytes(1'099 * 160 + 100, 5);

    // Without an area list an empty MORVEL.ARE is created. A list of 116 bytes holds no area and
    // 117 bytes hold one. A 0-byte header gets an empty backup, and a missing one is created empty
    // with an empty backup. A leftover work file is removed, and a shorter older backup is
    // replaced by the full old header.
    const std::vector<Case> cases = {
        {"no area list: left empty, nothing converted", "", {{Cfg, config}},
         0, start + closing(), {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", ""}}},
        {"area list of 116 bytes holds no area", "", {{Cfg, config}, {"MORVEL/MORVEL.ARE", general.substr(0, 116)},
          {"MORVEL/GENERAL.HDR", General}},
         0, start + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general.substr(0, 116)}, {"MORVEL/GENERAL.HDR", General}}},
        {"area list of 117 bytes holds one area", "", {{Cfg, config}, {"MORVEL/MORVEL.ARE", general.substr(0, 117)},
          {"MORVEL/general.hdr", General}},
         0, start + progress(title, "GENERAL.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general.substr(0, 117)},
          {"MORVEL/GENERAL.HDR", widened(General, 3)}, {"MORVEL/GENERAL.BAK", General}}},
        {"header files of 480, 250 and 230 bytes", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", general + local + sysop}, {"MORVEL/GENERAL.HDR", General},
          {"MORVEL/local.hdr", Local}, {"MORVEL/Sysop.Hdr", Sysop}},
         0,
         start + progress(title, "GENERAL.HDR") + progress("Local", "local.HDR") + progress("", "Sysop.HDR") +
             closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general + local + sysop},
          {"MORVEL/GENERAL.HDR", widened(General, 3)}, {"MORVEL/GENERAL.BAK", General},
          {"MORVEL/LOCAL.HDR", widened(Local, 2)}, {"MORVEL/LOCAL.BAK", Local},
          {"MORVEL/SYSOP.HDR", widened(Sysop, 1)}, {"MORVEL/SYSOP.BAK", Sysop}}},
        {"header file of 0 bytes, and a missing one", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", general + local}, {"MORVEL/GENERAL.HDR", ""}},
         0, start + progress(title, "GENERAL.HDR") + progress("Local", "local.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general + local}, {"MORVEL/GENERAL.HDR", ""},
          {"MORVEL/GENERAL.BAK", ""}, {"MORVEL/LOCAL.HDR", ""}, {"MORVEL/LOCAL.BAK", ""}}},
        // The backup an older copy of the header file, which holds its records and more.
        {"leftovers of an earlier attempt are replaced", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", general}, {"MORVEL/GENERAL.HDR", General},
          {"MORVEL/GENERAL.H$$", std::string(5000, 'w')}, {"MORVEL/general.bak", General.substr(0, 320)}},
         0, start + progress(title, "GENERAL.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general},
          {"MORVEL/GENERAL.HDR", widened(General, 3)}, {"MORVEL/GENERAL.BAK", General}}},
        {"more records than a 16-bit count holds", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", general}, {"MORVEL/GENERAL.HDR", big}},
         0, start + progress(title, "GENERAL.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general},
          {"MORVEL/GENERAL.HDR", widened(big, 32'800)}, {"MORVEL/GENERAL.BAK", big}}},
        {"records in uneven batches, the last record in part", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", general}, {"MORVEL/GENERAL.HDR", uneven}},
         0, start + progress(title, "GENERAL.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", general},
          {"MORVEL/GENERAL.HDR", widened(uneven, 1'100)}, {"MORVEL/GENERAL.BAK", uneven}}},
    };
    for (const Case& c : cases) check(c);
}

// The same two areas under six DataPath layouts: the path prefixes every name on the progress
// line, and the line wraps according to the length of the header file name.
TEST(Installation, DataPathAndProgressLine) {
    struct Layout {
        const char* name;
        std::string dataPath;
        std::string baseName;    // in the area record
        std::string hostHeader;  // the header file's host name, in lower case: DOS names match in any case
    };
    const Layout layouts[] = {
        {"blank DataPath", "", "GENERAL", "general.hdr"},
        {"relative DataPath", "DATA\\", "GENERAL", "general.hdr"},
        {"absolute DataPath", "C:\\MORVEL\\DATA\\", "GENERAL", "general.hdr"},
        {"24-character header file name stays on the line", "C:\\MORVEL\\DT\\", "AREANAM", "areanam.hdr"},
        {"25-character header file name goes on a line of its own", "C:\\MORVEL\\DAT\\", "AREANAM", "areanam.hdr"},
        {"40-character DataPath", "C:\\MORVEL\\DATA\\AREAS\\MAIL\\BOARDS\\DBASES\\", "AREANAM8", "areanam8.hdr"},
    };
    for (const Layout& layout : layouts) {
        // The DataPath field holds at most 40 characters; the last layout fills it exactly.
        ASSERT_LE(layout.dataPath.size(), 40u);
        const std::string config = B::configRecord("Morvel 1.81   ", layout.dataPath, "Short text");
        const std::string areas = B::areaRecord("General", layout.baseName) + B::areaRecord("Local", "LOCAL");
        const std::string data = B::dataPrefix(layout.dataPath);
        // Worked example: "C:\MORVEL\DT\" (13 characters) plus "AREANAM.HDR" (11) makes 24, which
        // stays on the progress line; one more directory letter makes 25, which goes on a line of
        // its own.
        const std::string headerName = layout.dataPath + layout.baseName + ".HDR";
        check({layout.name, layout.dataPath,
               {{Cfg, config}, {data + "morvel.are", areas}, {data + layout.hostHeader, General},
                {data + "LOCAL.HDR", Local}},
               0,
               opening(config, layout.dataPath + "MORVEL.ARE") + progress("General", headerName) +
                   progress("Local", layout.dataPath + "LOCAL.HDR") + closing(),
               {{CfgAfter, stamped(config)}, {data + "MORVEL.ARE", areas},
                {data + layout.baseName + ".HDR", widened(General, 3)}, {data + layout.baseName + ".BAK", General},
                {data + "LOCAL.HDR", widened(Local, 2)}, {data + "LOCAL.BAK", Local}}});
    }
}

// Base names that name the same header file, and base names no DOS file name may take.
TEST(Installation, RepeatedAndUnsafeBaseNames) {
    const std::string config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
    const std::string general = B::areaRecord("General", "GENERAL");
    const std::string start = opening(config, "DATA\\MORVEL.ARE");
    const std::string outside = B::headerBytes(320, 9);
    // Builds a case whose second base name is refused: General is converted first, then the run
    // stops with Bad file name at 0002:0010 and status 255. Both X.HDR files, the one outside DATA
    // and the one inside, keep their bytes.
    auto unsafe = [&](const std::string& baseName) {
        const std::string areas = general + B::areaRecord("Escape", baseName);
        return Case{"base name " + baseName, "DATA\\",
                    {{Cfg, config}, {"MORVEL/DATA/MORVEL.ARE", areas}, {"MORVEL/DATA/GENERAL.HDR", General},
                     {"MORVEL/X.HDR", outside}, {"MORVEL/DATA/X.HDR", outside}},
                    255, start + progress("General", "DATA\\GENERAL.HDR") + report("Bad file name", "0002:0010"),
                    {{CfgAfter, stamped(config)}, {"MORVEL/DATA/MORVEL.ARE", areas},
                     {"MORVEL/DATA/GENERAL.HDR", widened(General, 3)}, {"MORVEL/DATA/GENERAL.BAK", General},
                     {"MORVEL/X.HDR", outside}, {"MORVEL/DATA/X.HDR", outside}}};
    };
    // "general " with a trailing space names GENERAL.HDR again, so the third area is reported as
    // already converted instead of being converted twice.
    const std::string repeated = general + B::areaRecord("Local", "LOCAL") + B::areaRecord("General again", "general ");
    // e acute (130) and E acute (144) in code page 437; the host names are UTF-8.
    const std::string accented = B::areaRecord("Caf\x82", "Caf\x82") + B::areaRecord("CAF\x90 again", "CAF\x90");
    // In the accented case the file before is named with É and the expected files after with é:
    // the new header and its backup take the spelling of the first area's base name.
    const std::vector<Case> cases = {
        {"the same header file twice is converted once", "DATA\\",
         {{Cfg, config}, {"MORVEL/DATA/MORVEL.ARE", repeated}, {"MORVEL/DATA/GENERAL.HDR", General},
          {"MORVEL/DATA/LOCAL.HDR", Local}},
         0,
         start + progress("General", "DATA\\GENERAL.HDR") + progress("Local", "DATA\\LOCAL.HDR") +
             areaLine("Already converted: ", "General again", "DATA\\general.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/DATA/MORVEL.ARE", repeated},
          {"MORVEL/DATA/GENERAL.HDR", widened(General, 3)}, {"MORVEL/DATA/GENERAL.BAK", General},
          {"MORVEL/DATA/LOCAL.HDR", widened(Local, 2)}, {"MORVEL/DATA/LOCAL.BAK", Local}}},
#ifndef _WIN32
        // Wine gives names with letters beyond ASCII short names of its own,
        // which are then their DOS names.
        {"accented letters compare as DOS compares them", "DATA\\",
         {{Cfg, config}, {"MORVEL/DATA/MORVEL.ARE", accented}, {"MORVEL/DATA/CAF\xC3\x89.HDR", General}},
         0,
         start + progress("Caf\x82", "DATA\\Caf\x82.HDR") +
             areaLine("Already converted: ", "CAF\x90 again", "DATA\\CAF\x90.HDR") + closing(),
         {{CfgAfter, stamped(config)}, {"MORVEL/DATA/MORVEL.ARE", accented},
          {"MORVEL/DATA/CAF\xC3\xA9.HDR", widened(General, 3)}, {"MORVEL/DATA/CAF\xC3\xA9.BAK", General}}},
#endif
        unsafe("..\\X"),
        unsafe("../X"),
        unsafe("C:X"),
        unsafe("X*"),
        unsafe("X?"),
        unsafe("X\tY"),
        unsafe(std::string("X\0", 2)),
    };
    for (const Case& c : cases) check(c);
}

// Root passes the host's permission checks; the DOS view refuses writes to
// read-only files itself. A host entry that is no regular file (here a fifo)
// is a system file: the existence test sees it, the deletion does not.
TEST(Installation, LeftoversThatCannotBeDeleted) {
    const std::string config = B::configRecord("Morvel 1.80   ", "", "Springfield Morvel BBS");
    const std::string areas = B::areaRecord("General", "GENERAL");
    const std::string leftover = General.substr(0, 160);  // the header file holds its records
    // Returns a prepare hook that leaves the file readable by everyone and writable by no one.
    auto readOnly = [](std::string path) {
        return [path](const InstallationBuilder& installation) {
            std::filesystem::permissions(installation.hostPath(path), std::filesystem::perms::owner_read |
                                                                          std::filesystem::perms::group_read |
                                                                          std::filesystem::perms::others_read);
        };
    };
    // A read-only MORVEL.CFG stops the run at 0001:0030 before anything is printed or changed. A
    // read-only leftover backup stops it at 0002:0050 after the stamp, leaving the header and the
    // backup as they were. A fifo where the work file goes is reported as File not found at
    // 0002:0040.
    const std::vector<Case> cases = {
        {"read-only configuration file", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}},
         255, report("Path/File access error", "0001:0030"),
         {{CfgAfter, config}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}}, readOnly(Cfg)},
        {"read-only leftover backup file", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General},
          {"MORVEL/GENERAL.BAK", leftover}},
         255, opening(config, "MORVEL.ARE") + report("Path/File access error", "0002:0050"),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General},
          {"MORVEL/GENERAL.BAK", leftover}},
         readOnly("MORVEL/GENERAL.BAK")},
#ifndef _WIN32
        {"system leftover work file", "",
         {{Cfg, config}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}},
         255, opening(config, "MORVEL.ARE") + report("File not found", "0002:0040"),
         {{CfgAfter, stamped(config)}, {"MORVEL/MORVEL.ARE", areas}, {"MORVEL/GENERAL.HDR", General}},
         [](const InstallationBuilder& installation) {
             // An ASSERT inside the hook returns only from the hook; the failure is recorded and
             // the case still runs.
             ASSERT_EQ(mkfifo(installation.hostPath("MORVEL/GENERAL.H$$").c_str(), 0644), 0);
         }},
#endif
    };
    for (const Case& c : cases) check(c);
}

// A DOS whose lock on MORVEL.CFG is refused, for the reason given.
class RefusedLock final : public ForwardingDos {
public:
    // Forwards every call to the inner DOS except the two lock queries, whose answers the case
    // fixes.
    RefusedLock(platform::DosServices& inner, platform::DosError error, platform::LockHolder holder)
        : ForwardingDos(inner), error_(error), holder_(holder) {}
    // Refuses every lock, whatever the handle, with the chosen error.
    platform::DosError lockFile(platform::FileHandle) override { return error_; }
    // Reports who holds the lock, or that the file system cannot lock, for the run's notice.
    platform::LockHolder lockHolder(platform::FileHandle) override { return holder_; }

private:
    platform::DosError error_;
    platform::LockHolder holder_;
};

// Who holds MORVEL.CFG is told on standard error, beside the report; a file
// system without locks is told once for both files it cannot lock, and the
// run goes on, the lock file keeping other conversions out.
TEST(Installation, RefusedLockIsExplained) {
    using platform::DosError;
    using platform::LockHolder;
    struct LockCase {
        const char* name;
        DosError error;
        LockHolder holder;
        int status;
        const char* notice;
        // How many notices the run must give; every case expects one, including the no-locking
        // ones, where two files fail to lock.
        std::size_t notices;
    };
    // The two no-locking cases differ only in the error the lock returns; with
    // LockHolder::NoLocking both let the run continue to status 0.
    const LockCase cases[] = {
        {"a check reads it", DosError::AccessDenied, LockHolder::Readers, 255, "a check (mvcvt190 --check) is reading", 1},
        {"a conversion runs", DosError::AccessDenied, LockHolder::Writer, 255, "another conversion", 1},
        {"no locks (ENOLCK)", DosError::DeviceIoError, LockHolder::NoLocking, 0, "cannot lock files", 1},
        {"no locks (EINVAL)", DosError::BadFileName, LockHolder::NoLocking, 0, "cannot lock files", 1},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        InstallationBuilder installation;
        installation.write(Cfg, B::configRecord("Morvel 1.80   ", "", "Springfield Morvel BBS"));
        installation.write("MORVEL/MORVEL.ARE", B::areaRecord("General", "GENERAL"));
        installation.write("MORVEL/GENERAL.HDR", General);
        std::unique_ptr<platform::DosServices> dos = installation.open();
        RefusedLock refused(*dos, c.error, c.holder);
        RecordedConsole console;
        std::vector<std::string> notices;
        // Notices arrive through the callback, apart from the console, so the console output below
        // is checked on its own.
        int status = converter::runConverter(refused, console, [&](std::string_view text) { notices.emplace_back(text); });
        EXPECT_EQ(status, c.status) << console.output;
        ASSERT_EQ(notices.size(), c.notices);
        for (const std::string& notice : notices) EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
        // A refused lock leaves only the report at 0001:0010 on the console; a run without locks
        // goes on to the closing text.
        if (c.status == 255)
            EXPECT_EQ(console.output, report("Path/File access error", "0001:0010"));
        else
            EXPECT_NE(console.output.find("You can now run Morvel v1.9?."), std::string::npos) << console.output;
    }
}

}  // namespace
