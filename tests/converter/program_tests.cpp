#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "tests/converter/conversion_oracle.h"
#include "tests/support/installation_builder.h"
#include "tests/support/recorded_console.h"

namespace {

using B = InstallationBuilder;
namespace fs = std::filesystem;

// The program started as a user would: in the directory of MORVEL.CFG, with
// the drive map in the environment, its output going to files; as another
// user when `user` is given (the test running as root).
class Program {
public:
    Program(const std::string& drives, const std::string& directory, int user = -1) {
        std::string templ = (fs::temp_directory_path() / "mvcvt-out-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        outputs_ = templ;
        pid_ = fork();
        if (pid_ == 0) {
            int out = open((outputs_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((outputs_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
            if (user >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(user)) != 0 ||
                              setuid(static_cast<uid_t>(user)) != 0))
                _exit(127);
            if (chdir(directory.c_str()) != 0) _exit(127);
            setenv("MORVEL_DRIVES", drives.c_str(), 1);
            execl(MVCVT190_PATH, "mvcvt190", static_cast<char*>(nullptr));
            _exit(127);
        }
        ended_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (ended_ < 0) throw std::runtime_error("pidfd_open failed");
    }
    ~Program() {
        if (pid_ > 0) kill9();
        if (ended_ >= 0) close(ended_);
        std::error_code ignored;
        fs::remove_all(outputs_, ignored);
    }

    // Readable once the program has ended.
    int endDescriptor() const { return ended_; }

    // The exit status, or -1 after a signal.
    int wait() {
        if (!waited_) waitpid(pid_, &status_, 0);
        waited_ = true;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    bool exited() {
        if (!waited_ && waitpid(pid_, &status_, WNOHANG) == pid_) waited_ = true;
        return waited_;
    }
    // True when the kill ended the program, which was still running then.
    bool kill9() {
        if (!waited_) kill(pid_, SIGKILL);
        wait();
        return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
    }
    std::string output(const char* stream) const {
        std::ifstream in(outputs_ + "/" + stream, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string outputs_;
    pid_t pid_ = -1;
    int ended_ = -1;
    int status_ = 0;
    bool waited_ = false;
};

// What a running program changes in host directories, as the kernel tells
// it: entries made, renamed, removed, files written. Watched from before the
// program starts, so that nothing it does is missed.
class DirectoryChanges {
public:
    explicit DirectoryChanges(std::initializer_list<std::string> directories) : watch_(inotify_init1(IN_CLOEXEC)) {
        for (const std::string& directory : directories)
            inotify_add_watch(watch_, directory.c_str(),
                              IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE);
    }
    ~DirectoryChanges() { close(watch_); }
    DirectoryChanges(const DirectoryChanges&) = delete;
    DirectoryChanges& operator=(const DirectoryChanges&) = delete;

    struct Change {
        std::uint32_t mask;
        std::string upperName;
    };
    // Waits for the next changes and gives them, or gives none once the
    // program has ended with none left to tell.
    std::vector<Change> next(const Program& program) {
        pollfd waits[] = {{watch_, POLLIN, 0}, {program.endDescriptor(), POLLIN, 0}};
        while (poll(waits, 2, -1) < 0 && errno == EINTR) {
        }
        std::vector<Change> changes;
        if ((waits[0].revents & POLLIN) == 0) return changes;
        alignas(inotify_event) char buffer[16 * 1024];
        const ssize_t got = read(watch_, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            changes.push_back({event->mask, upperCasedAscii(event->len > 0 ? event->name : "")});
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        return changes;
    }

private:
    int watch_;
};

TEST(Program, RunsInTheDirectoryOfTheConfiguration) {
    const std::string config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
    const std::string areas = B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL");
    const std::string general = B::headerBytes(480, 1);
    const std::string local = B::headerBytes(250, 2);
    struct Case {
        const char* name;
        bool withConfig;
        mode_t configMode;
        bool driveHoldsDirectory;
        int status;
        std::string stdoutText;
        bool converted;
    };
    const Case cases[] = {
        {"complete run", true, 0644, true, 0,
         oracle::opening(config, "DATA\\MORVEL.ARE") + oracle::progress("General", "DATA\\GENERAL.HDR") +
             oracle::progress("Local", "DATA\\LOCAL.HDR") + oracle::closing(),
         true},
        {"no configuration file", false, 0644, true, 0, "MORVEL.CFG not found\r\n", false},
        {"read-only configuration file", true, 0444, true, 255,
         oracle::report("Path/File access error", "0001:0030"), false},
        {"working directory outside every drive", true, 0644, false, 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallationBuilder installation("DATA\\");
        if (c.withConfig) installation.write("MORVEL/morvel.cfg", config);
        installation.write("MORVEL/DATA/MORVEL.ARE", areas);
        installation.write("MORVEL/DATA/GENERAL.HDR", general);
        installation.write("MORVEL/DATA/LOCAL.HDR", local);
        chmod(installation.hostPath("MORVEL/morvel.cfg").c_str(), c.configMode);
        std::string drives = c.driveHoldsDirectory ? installation.drives()
                                                   : "C=" + installation.hostPath("MORVEL/DATA");
        Program program(drives, installation.installDirectory());
        EXPECT_EQ(program.wait(), c.status);
        EXPECT_EQ(program.output("stdout"), c.stdoutText);
        std::string errors = program.output("stderr");
        if (c.status == 1) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
        std::map<std::string, std::string> files = installation.snapshot();
        EXPECT_EQ(files["MORVEL/DATA/GENERAL.HDR"] == oracle::widened(general, 3), c.converted);
        EXPECT_EQ(files["MORVEL/DATA/LOCAL.HDR"] == oracle::widened(local, 2), c.converted);
    }
}

// Whenever the program is killed, every area's old records are still there
// under the header file's name or the backup name.
TEST(Program, KilledAtAnyMomentKeepsTheOldRecords) {
    const std::string config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
    const std::string names[] = {"GENERAL", "LOCAL", "NETMAIL"};
    std::string areas;
    std::map<std::string, std::string> old;
    for (unsigned i = 0; i < std::size(names); ++i) {
        areas += B::areaRecord(names[i], names[i]);
        old[names[i]] = B::headerBytes(2'000'000 + 37 * i, i);
    }
    auto build = [&](InstallationBuilder& installation) {
        installation.write("MORVEL/MORVEL.CFG", config);
        installation.write("MORVEL/DATA/MORVEL.ARE", areas);
        for (const auto& [name, bytes] : old) installation.write("MORVEL/DATA/" + name + ".HDR", bytes);
    };
    auto checkInvariant = [&](const InstallationBuilder& installation) {
        std::map<std::string, std::string> files = installation.snapshot();
        for (const auto& [name, bytes] : old) {
            EXPECT_TRUE(files["MORVEL/DATA/" + name + ".HDR"] == bytes ||
                        files["MORVEL/DATA/" + name + ".BAK"] == bytes)
                << name << " lost its old records";
        }
        const std::string& cfg = files["MORVEL/MORVEL.CFG"];
        EXPECT_TRUE(cfg == config || cfg == oracle::stamped(config)) << "configuration file half written";
    };

    // Moments given by what has appeared on disk: each area's work file, then
    // its backup file (between the two renames, or later).
    int kills = 0;  // that ended a running program
    for (const std::string& name : names) {
        for (const char* extension : {".H$$", ".BAK"}) {
            SCOPED_TRACE("killed when " + name + extension + " appears");
            InstallationBuilder installation("DATA\\");
            build(installation);
            const std::string awaited = name + extension;
            DirectoryChanges changes{installation.hostPath("MORVEL/DATA")};
            Program program(installation.drives(), installation.installDirectory());
            for (bool appeared = false; !appeared;) {
                const std::vector<DirectoryChanges::Change> next = changes.next(program);
                if (next.empty()) break;
                for (const auto& change : next)
                    appeared = appeared || ((change.mask & (IN_CREATE | IN_MOVED_TO)) && change.upperName == awaited);
            }
            kills += program.kill9();
            checkInvariant(installation);
        }
    }
    EXPECT_GT(kills, 0) << "every run ended before its kill";
    // Then moments given by a growing count of changes on disk (the
    // configuration file's too), until a run ends before its kill.
    kills = 0;
    for (int count = 1, run = 0; run < 60; ++run, count = count * 5 / 4 + 1) {
        SCOPED_TRACE("killed after " + std::to_string(count) + " changes");
        InstallationBuilder installation("DATA\\");
        build(installation);
        DirectoryChanges changes{installation.installDirectory(), installation.hostPath("MORVEL/DATA")};
        Program program(installation.drives(), installation.installDirectory());
        bool ended = false;
        for (int seen = 0; seen < count && !ended;) {
            const std::size_t next = changes.next(program).size();
            seen += static_cast<int>(next);
            ended = next == 0;
        }
        if (!ended) kills += program.kill9();
        checkInvariant(installation);
        if (ended) break;
    }
    EXPECT_GT(kills, 0) << "every run ended before its kill";
}

// The new header file takes the old one's place whole: its owner, group,
// mode and extended attributes, the access control list among them. Here
// root converts header files of the mail program's user, mode 0660.
TEST(NewHeaderFile, TakesTheOldOnesOwnerModeAndAttributes) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
    const std::string general = B::headerBytes(480, 1);
    InstallationBuilder installation("DATA\\");
    installation.write("MORVEL/MORVEL.CFG", config);
    installation.write("MORVEL/DATA/MORVEL.ARE", B::areaRecord("General", "GENERAL"));
    installation.write("MORVEL/DATA/GENERAL.HDR", general);
    const std::string header = installation.hostPath("MORVEL/DATA/GENERAL.HDR");
    ASSERT_EQ(chown(header.c_str(), 1234, 2345), 0);
    ASSERT_EQ(chmod(header.c_str(), 0660), 0);
    // Where the file system keeps them: a user attribute, and an access list
    // that lets user 4321 read (the kernel's form of system.posix_acl_access).
    const std::string attribute = "mail index 7";
    const bool extended = setxattr(header.c_str(), "user.morvel", attribute.data(), attribute.size(), 0) == 0;
    std::string acl;
    auto entry = [&acl](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        for (int i = 0; i < 2; ++i) acl += static_cast<char>(tag >> (8 * i));
        for (int i = 0; i < 2; ++i) acl += static_cast<char>(perm >> (8 * i));
        for (int i = 0; i < 4; ++i) acl += static_cast<char>(id >> (8 * i));
    };
    acl = std::string("\x02\0\0\0", 4);
    entry(0x01, 6, ~0u);   // the owner: read and write
    entry(0x02, 4, 4321);  // user 4321: read
    entry(0x04, 6, ~0u);   // the group
    entry(0x10, 6, ~0u);   // the mask
    entry(0x20, 0, ~0u);   // others: nothing
    const bool listed = setxattr(header.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

    std::unique_ptr<platform::DosServices> dos = installation.open();
    ASSERT_TRUE(dos);
    RecordedConsole console;
    std::vector<std::string> notices;
    ASSERT_EQ(converter::runConverter(*dos, console, [&](std::string_view text) { notices.emplace_back(text); }), 0)
        << console.output;
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_TRUE(installation.snapshot()["MORVEL/DATA/GENERAL.HDR"] == oracle::widened(general, 3));
    struct stat made {};
    ASSERT_EQ(stat(header.c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, 1234u);
    EXPECT_EQ(made.st_gid, 2345u);
    EXPECT_EQ(made.st_mode & 07777, 0660u);
    auto attributeOf = [&header](const char* name) {
        std::string value(256, '\0');
        const ssize_t length = getxattr(header.c_str(), name, value.data(), value.size());
        value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
        return value;
    };
    if (extended) {
        EXPECT_EQ(attributeOf("user.morvel"), attribute);
    }
    if (listed) {
        EXPECT_TRUE(attributeOf("system.posix_acl_access") == acl);
    }
    if (!extended || !listed)
        std::printf("not kept by this file system, not checked:%s%s\n", extended ? "" : " user attributes",
                    listed ? "" : " access control lists");
}

// A user who may not give a file away converts header files of another
// user: the new ones are that user's, with the old mode, and the run says
// so once on standard error, however many areas it converts.
TEST(NewHeaderFile, AnOwnerNotGivenIsToldOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make files of two other users";
    constexpr int Nobody = 65534;
    const std::string config = B::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
    InstallationBuilder installation("DATA\\");
    installation.write("MORVEL/MORVEL.CFG", config);
    installation.write("MORVEL/DATA/MORVEL.ARE", B::areaRecord("General", "GENERAL") + B::areaRecord("Local", "LOCAL"));
    installation.write("MORVEL/DATA/GENERAL.HDR", B::headerBytes(480, 1));
    installation.write("MORVEL/DATA/LOCAL.HDR", B::headerBytes(250, 2));
    // Everything open to the other user; the header files another's, mode 0666.
    const fs::path base = fs::path(installation.hostPath("")).parent_path();  // the test's own directory
    for (fs::path at = base.parent_path(); at != at.root_path(); at = at.parent_path()) {
        struct stat status {};
        if (stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << at << " cannot be entered by other users (TMPDIR)";
    }
    for (fs::path at = installation.hostPath("MORVEL/DATA");; at = at.parent_path()) {
        ASSERT_EQ(chmod(at.c_str(), 0777), 0) << at;
        if (at == base) break;
    }
    for (const char* name : {"MORVEL/MORVEL.CFG", "MORVEL/DATA/MORVEL.ARE"}) chmod(installation.hostPath(name).c_str(), 0666);
    for (const char* name : {"MORVEL/DATA/GENERAL.HDR", "MORVEL/DATA/LOCAL.HDR"}) {
        ASSERT_EQ(chown(installation.hostPath(name).c_str(), 1234, 1234), 0);
        ASSERT_EQ(chmod(installation.hostPath(name).c_str(), 0666), 0);
    }
    Program program(installation.drives(), installation.installDirectory(), Nobody);
    ASSERT_EQ(program.wait(), 0) << program.output("stdout") << program.output("stderr");
    const std::string errors = program.output("stderr");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("only an administrator (root) may give a file away"), std::string::npos) << errors;
    for (const char* name : {"MORVEL/DATA/GENERAL.HDR", "MORVEL/DATA/LOCAL.HDR"}) {
        struct stat made {};
        ASSERT_EQ(stat(installation.hostPath(name).c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, static_cast<uid_t>(Nobody)) << name;
        EXPECT_EQ(made.st_mode & 07777, 0666u) << name;
    }
}

}  // namespace
