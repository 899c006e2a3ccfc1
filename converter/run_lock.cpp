#include "converter/run_lock.h"

#include <string>
#include <utility>

#include "converter/records.h"
#include "platform/process.h"

namespace converter {
namespace {

using platform::DosError;
using platform::FileHandle;

// What the lock file found says of its holder: its first line, controls shown as '?'.
std::string holderOf(Walk& walk, const std::string& name) {
    platform::DosResult<FileHandle> file = walk.dos.openForReading(name);
    if (!file.ok()) return {};
    char text[200];
    platform::DosResult<std::uint32_t> got = walk.dos.readAt(file.value, 0, text, sizeof text);
    walk.dos.closeFile(file.value);
    std::string holder;
    for (std::uint32_t i = 0; got.ok() && i < got.value && text[i] != '\r' && text[i] != '\n'; ++i)
        holder += static_cast<unsigned char>(text[i]) < 32 ? '?' : text[i];
    return holder;
}

}  // namespace

void takeRunLock(Walk& walk, std::string_view dataPath, bool stamped) {
    const std::string name = std::string(dataDirectoryOf(dataPath)) + std::string(RunLockName);
    platform::DosResult<FileHandle> made = walk.dos.createFile(name);
    if (made.error == DosError::FileExists) {
        const std::string holder = holderOf(walk, name);
        walk.notice("mvcvt190: " + name + " shows that another conversion of this data directory is running" +
                    (holder.empty() ? std::string() : " (" + holder + ")") +
                    "; nothing was changed. Wait for it and look at its output. If it is not running (it was "
                    "killed, or the machine stopped), delete " + name + " and run " +
                    (stamped ? "mvcvt190 --resume." : "mvcvt190 again."));
    }
    FileHandle lock = walk.must(made, Step::TakeRunLock);
    // Held from here: whatever ends the run takes the file away again, an
    // interrupt (Ctrl+C, SIGTERM) too; only a kill or a crash leaves it.
    walk.heldLock = name;
    walk.dos.removeWhenInterrupted(name);
    const std::string holder = "mvcvt190 " + platform::processIdentity() + "\r\n";
    walk.must(walk.dos.writeAt(lock, 0, holder.data(), static_cast<std::uint32_t>(holder.size())), Step::TakeRunLock);
    // Only a run alive needs it: nothing waits for the disk.
    walk.must(walk.dos.closeUnsynced(lock), Step::TakeRunLock);
}

void endRunLock(Walk& walk) {
    if (walk.heldLock.empty()) return;
    const std::string name = std::exchange(walk.heldLock, {});
    walk.dos.removeWhenInterrupted({});
    walk.must(walk.dos.deleteFile(name), Step::EndRun);
}

void letGoOfRunLock(Walk& walk) {
    if (walk.heldLock.empty()) return;
    const std::string name = std::exchange(walk.heldLock, {});
    walk.dos.removeWhenInterrupted({});
    DosError error = walk.dos.deleteFile(name);
    if (error != DosError::None)
        walk.notice("mvcvt190: " + name + " could not be deleted (" + std::string(platform::errorText(error)) +
                    "); delete it before mvcvt190 runs again.");
}

}  // namespace converter
