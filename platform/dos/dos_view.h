#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos_paths.h"
#include "platform/dos_services.h"
#include "platform/dos/buffered_file.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/search_table.h"

// The DOS services over host directories: drive letters from the drive map,
// each with its own current directory, names through the name cache. What
// each service accepts or refuses is decided here; the host is reached only
// through its calls (host_calls.h).

namespace platform::dos {

// A name for a new entry, or for a file to open: a valid 8.3 name, no
// wildcards, no device.
struct NewName {
    std::string dosName;   // upper case, to compare with the directory's names
    std::string hostName;  // as given, in UTF-8: the host keeps the case the program chose
};

DosResult<NewName> newName(std::string_view name);

class DosView final : public DosServices, public PathTranslator {
public:
    // Every drive starts at its root; none is current until startIn.
    explicit DosView(dos::DriveMap drives);
    ~DosView() override;
    DosView(const DosView&) = delete;
    DosView& operator=(const DosView&) = delete;

    // Makes `drive` current with the host directory below its root (given by
    // its host components) as its current directory. False when one of them
    // cannot be found in its parent.
    bool startIn(char drive, const std::vector<std::string>& hostComponents);

    DosResult<std::string> hostPathOf(std::string_view dosPath) override;
    DosResult<std::string> dosPathOf(std::string_view hostPath) override;

    char currentDrive() override;
    void selectDrive(char letter) override;
    std::string currentDirectory(char drive = 0) override;
    DosError changeDirectory(std::string_view path) override;

    DosError findFirst(std::string_view pattern, std::uint8_t attributeMask, SearchRecord& record) override;
    DosError findNext(SearchRecord& record) override;
    DosError findFirstKept(std::string_view pattern, std::uint8_t attributeMask, SearchKeep keep,
                           SearchRecord& record) override;
    DosError findNextKept(SearchRecord& record, SearchKeep keep) override;
    bool fileExists(std::string_view name) override;

    DosError deleteFile(std::string_view name) override;
    DosError renameFile(std::string_view from, std::string_view to) override;
    DosResult<FileHandle> createFile(std::string_view name) override;
    DosResult<FileHandle> openFile(std::string_view name) override;
    DosResult<std::uint32_t> fileLength(FileHandle file) override;
    DosResult<std::uint32_t> readAt(FileHandle file, std::uint32_t position, void* buffer,
                                    std::uint32_t count) override;
    DosError writeAt(FileHandle file, std::uint32_t position, const void* data, std::uint32_t count) override;
    DosError closeFile(FileHandle file) override;
    void closeAll() override;

    std::unique_ptr<std::uint8_t[]> allocateMemory(std::uint16_t paragraphs) override;

    DosError holdCurrentDirectory() override;
    DosError returnToHeldDirectory() override;
    HostFileType hostFileType(std::string_view name) override;
    DosResult<std::string> hostName(std::string_view name) override;
    DosError lockFile(FileHandle file) override;
    LockHolder lockHolder(FileHandle file) override;
    DosResult<FileHandle> openForReading(std::string_view name) override;
    void reserveSpace(FileHandle file, std::uint32_t length) override;
    DosResult<DiskSpace> diskSpace(std::string_view directory) override;
    DosError mayCreateIn(std::string_view directory) override;
    DosResult<FileStamp> fileStamp(FileHandle file) override;

    // Handles as MS-DOS numbers them: 0 to 4 are its standard devices, and
    // its usual 20 handles leave 15 for files.
    static constexpr FileHandle FirstHandle = 5;
    static constexpr FileHandle HandleLimit = 20;

private:
    // A directory of the DOS view and the host directory it stands for.
    struct Directory {
        char drive = 0;
        std::vector<std::string> components;  // DOS names below the root
        std::string hostPath;
        // What the stats of the walk that found it gave for it and for its
        // parent (none at the root): the dates "." and ".." show.
        EntryDetails details;
        EntryDetails parentDetails;
    };

    // What hostPathOf answers, in the form the host calls take.
    DosResult<std::string> hostPathFor(std::string_view dosPath);
    // A path whose directories were found; `name` is its last part as given.
    struct Target {
        Directory directory;
        std::string name;
    };

    // The letter, in upper case, when it names a mapped drive; 0 otherwise.
    char mappedDrive(char letter) const;
    DosResult<Directory> resolveDirectory(char drive, const std::vector<std::string>& components);
    // The directory reached by `steps` from the root of the path's drive, or
    // from that drive's current directory.
    DosResult<Directory> resolvePath(const dos::DosPath& path, const std::vector<std::string>& steps);
    DosResult<Target> resolveTarget(std::string_view path);
    // A directory named by a path ("" the current one; a closing '\' allowed).
    DosResult<Directory> resolveDirectoryPath(std::string_view path);
    // ENOENT of a host call inside `directory`: the file is missing, or the
    // directory itself is gone.
    DosError hostFailure(DosError error, const Directory& directory);
    // The entry of `name` (in any case), or the reason there is none.
    DosResult<ListedEntry> findEntry(const Directory& directory, std::string_view name);

    // The entries of `names` that may match: the pattern decides by name,
    // the mask as far as the type the directory gives can tell.
    static void selectEntries(const dos::NameTable& names, const dos::FcbName& pattern, std::uint8_t mask,
                              std::vector<dos::NameTable::Slot>& entries);
    // `inTable`: the search goes on after its first match (find-first), so
    // it is placed in a slot of the search table.
    DosError startSearch(std::string_view pattern, std::uint8_t mask, SearchKeep keep, SearchRecord& record,
                         bool inTable);
    // find-next, with what the caller keeps from now on when given.
    DosError resumeSearch(SearchRecord& record, std::optional<SearchKeep> keep);
    // `inTable`: the search has a slot, to let go of at its end.
    DosError continueSearch(SearchState state, const SearchSource& source, SearchRecord& record, bool inTable);
    // An entry of an open directory as a stat sees it now: false when it is
    // gone or the mask does not admit it.
    static bool admittedNow(host::NativeHandle directory, const char* hostName, std::uint8_t mask, EntryDetails& details);

    // The first free place in files_; files_.size() when every handle is taken.
    std::size_t freeSlot() const;
    FileHandle addFile(std::size_t slot, host::OwnedHandle opened, bool readOnly, std::string syncDirectory);
    // A file to open: where it is, the name it has or gets, the handle slot
    // it takes, and its entry when it exists (FileNotFound when it does not).
    struct Opening {
        Directory directory;
        NewName name;
        std::size_t slot = 0;
        DosResult<ListedEntry> existing;
    };
    DosResult<Opening> locateFile(std::string_view name);
    // `forWriting`: opened for reading and writing unless it is read-only.
    DosResult<FileHandle> openExisting(std::size_t slot, const Directory& directory, const ListedEntry& entry,
                                       bool forWriting);
    DosResult<FileHandle> createIn(std::size_t slot, const Directory& directory, const std::string& hostName);
    BufferedFile* file(FileHandle handle);

    dos::DriveMap drives_;
    char currentDrive_ = 0;
    std::array<std::vector<std::string>, 26> currentDirectories_;
    NameCache names_;
    SearchTable searches_;
    std::array<std::unique_ptr<BufferedFile>, HandleLimit - FirstHandle> files_;
    // Copies of locked files' handles: they keep the locks until the end.
    std::vector<host::OwnedHandle> lockedFiles_;
    host::OwnedHandle heldDirectory_;  // the directory to return to, and its drive
    char heldDrive_ = 0;
};

}  // namespace platform::dos
