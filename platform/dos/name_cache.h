#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_services.h"
#include "platform/dos/name_table.h"
#include "platform/dos/host_calls.h"

// The DOS view of host directories: each entry's one DOS name, unique in its
// directory and cached for the run, and what a stat of it says in DOS terms.

namespace platform::dos {

// The fields of a search record that a stat of an entry gives.
struct EntryDetails {
    std::uint8_t attribute = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t size = 0;
};

EntryDetails detailsOf(const host::EntryStatus& status, std::string_view hostName);

// One entry found by name, as the directory holds it now.
struct ListedEntry {
    std::string hostName;
    std::string dosName;  // "NAME.EXT", code page 437, upper case
    EntryDetails details;
};

class NameCache {
public:
    // The names of the directory as it is now: the cached ones, read again
    // when the directory changed since. `directory` is left open on it, for
    // a search to stat its entries by.
    DosResult<const dos::NameTable*> names(const std::string& hostDirectory, host::OwnedHandle& directory);

    // The entry with that DOS name (upper case), or that host name, as the
    // directory is now, with a stat of it made now. FileNotFound when there
    // is none.
    DosResult<ListedEntry> find(const std::string& hostDirectory, std::string_view dosName);
    DosResult<ListedEntry> findHostName(const std::string& hostDirectory, std::string_view hostName);

    // The host name of the entry with that DOS name (upper case) as the
    // names last read have it, without a look at the directory; null when
    // they have none such, or the directory was never read.
    const char* listedHostName(const std::string& hostDirectory, std::string_view dosName) const;

    // A change to the directory that the next look must read it again for.
    void invalidate(const std::string& hostDirectory);

    // In a directory that can be searched but not listed, where only the
    // names learnt one by one are known: looks for the entry a plain DOS
    // name stands for under the spellings a host gives such names, so that
    // a search for it finds it. Elsewhere nothing to do.
    void learn(const std::string& hostDirectory, std::string_view dosName);

    // Our own changes, written into the cached names instead of reading the
    // directory again (which would make a program that makes n files read
    // n directories of up to n names). inStep, asked just before the change,
    // says whether the cached names show the directory as it is: when another
    // program changed it since, the change reads it again as invalidate does.
    bool inStep(const std::string& hostDirectory);
    void added(const std::string& hostDirectory, std::string_view hostName, bool inStep);
    void removed(const std::string& hostDirectory, std::string_view hostName, bool inStep);

private:
    struct Directory {
        dos::NameTable names;
        host::DirectoryStamp stamp;
        bool read = false;     // the names hold a whole reading
        bool trusted = false;  // the stamp shows every change since the reading
        // The names follow our own changes since the reading. Another
        // program's change in the very clock tick of one of ours would hide
        // behind its times, so once the stamp has settled, one more reading
        // makes sure.
        bool recheck = false;
        // It cannot be listed (no read permission), only searched: its names
        // are those learnt by name, each still there when last looked at.
        bool unlisted = false;
        std::vector<std::string> learnt;
    };

    // The names of a directory that cannot be listed: those learnt, as far
    // as they are still there.
    static DosError readLearnt(const std::string& hostDirectory, Directory& directory);
    // The directory when it is one that cannot be listed; null otherwise.
    Directory* unlisted(const std::string& hostDirectory);
    // A host name of an entry found by a stat, made known in its directory.
    DosResult<ListedEntry> learnHostName(const std::string& hostDirectory, Directory& directory, std::string_view hostName);

    // After an own change: the directory's new stamp is ours.
    void restamp(const std::string& hostDirectory, Directory& directory);

    // The directory's names brought up to date: read again only when the
    // directory's stamp shows a change since the last reading (or cannot
    // show one). `directory`, when given, is left open on it.
    DosResult<Directory*> current(const std::string& hostDirectory, host::OwnedHandle* directory);
    static DosError update(host::NativeHandle opened, Directory& directory);
    DosResult<ListedEntry> entry(const std::string& hostDirectory, dos::NameTable::Slot slot, const dos::NameTable& names);
    template <class Find>
    DosResult<ListedEntry> findBy(const std::string& hostDirectory, Find find);

    std::unordered_map<std::string, Directory> directories_;
};

}  // namespace platform::dos
