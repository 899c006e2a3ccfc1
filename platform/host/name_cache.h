#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/wildcard.h"
#include "platform/dos_services.h"

// The DOS view of host directories: each entry's one DOS name, unique in its
// directory, and the search data of its stat, read once per listing.

namespace platform::host {

// Gives the host names of one directory their DOS names, and keeps every
// name handed out for the rest of the run: a name never changes under a
// program that has seen it, whatever appears beside it later.
class DirectoryNames {
public:
    // The DOS names of the host names present now, in the same order. New
    // names are settled over the host names in sorted order: first the ones
    // already in upper case that are valid 8.3 names, then the other valid
    // ones, then aliases for the rest, so that the same contents always give
    // the same names (and "README.TXT" keeps its name beside "readme.txt").
    std::vector<std::string> assign(const std::vector<std::string>& hostNames);

private:
    std::unordered_map<std::string, std::string> given_;  // host name -> DOS name
};

struct ListedEntry {
    std::string hostName;
    std::string dosName;  // "NAME.EXT", code page 437, upper case
    dos::FcbName fcb{};
    std::uint8_t attribute = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t size = 0;
};

// One reading of a directory, in DOS name order. Never changed once made:
// a search holds on to the listing it started with.
struct Listing {
    std::vector<ListedEntry> entries;

    const ListedEntry* find(std::string_view dosName) const;
    const ListedEntry* findHostName(std::string_view hostName) const;
};

// The attribute byte of a host entry: directory 16; regular file archive 32,
// plus read-only 1 when it has no write permission bit; system 4 for the rest
// (fifo, socket, device, broken link); hidden 2 when the name starts with a dot.
std::uint8_t attributeOf(mode_t mode, std::string_view hostName);

class NameCache {
public:
    // The directory's listing: the one kept, or read afresh when `fresh` is
    // set, when none is kept, or when it went stale.
    DosResult<std::shared_ptr<const Listing>> listing(const std::string& hostDirectory, bool fresh);

    // The entry with that DOS name (upper case), as the directory is now:
    // a kept listing is read afresh when it lacks the name or names an entry
    // that has gone. FileNotFound when there is none.
    DosResult<ListedEntry> find(const std::string& hostDirectory, std::string_view dosName);

    // Our own change to the directory: the next look reads it again.
    void invalidate(const std::string& hostDirectory);

private:
    struct Directory {
        DirectoryNames names;
        std::shared_ptr<const Listing> listing;
        bool stale = true;
    };

    DosError read(const std::string& hostDirectory, Directory& directory);

    std::unordered_map<std::string, Directory> directories_;
};

}  // namespace platform::host
