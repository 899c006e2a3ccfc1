#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

// The raw host calls of the DOS view, each giving 0 or the errno it met, and
// the one place where an errno becomes a DOS error kind.

namespace platform::host {

// ENOENT reads as "File not found" here; a caller that knows the directory is
// missing too says "Path not found" instead.
DosError dosErrorFromErrno(int error);

// One entry of a host directory as a single stat sees it (the target of a
// symbolic link; the link itself when the target is missing).
struct HostEntry {
    std::string name;
    mode_t mode = 0;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// Every entry but "." and "..": one pass of readdir, one stat per entry, no
// file opened. An entry that vanishes between the two is left out.
int readDirectory(const std::string& path, std::vector<HostEntry>& entries);

// stat, following symbolic links.
int statPath(const std::string& path, struct stat& status);

// Whether the entry itself is there (a broken link is).
bool entryExists(const std::string& path);

std::string joinHostPath(const std::string& directory, std::string_view name);

// An existing regular file, for reading only or for reading and writing.
// Anything else (a directory, a fifo, a device) is refused with EISDIR or
// EACCES, and a fifo never blocks the open.
int openRegularFile(const std::string& path, bool writable, int& descriptor);

// A new file for reading and writing: never an existing one, never through a
// symbolic link planted under the name (EEXIST for both).
int createNewFile(const std::string& path, int& descriptor);

// Reads until `count` bytes or the end of the file; `got` says how many.
int readFully(int descriptor, std::uint64_t position, void* buffer, std::size_t count, std::size_t& got);

// Writes all `count` bytes or fails; a write that stops short gives ENOSPC.
int writeFully(int descriptor, std::uint64_t position, const void* data, std::size_t count);

int fileSize(int descriptor, std::uint64_t& size);
int syncFile(int descriptor);
int syncDirectory(const std::string& path);
int closeDescriptor(int descriptor);

// Renames without ever replacing: EEXIST when the new name is taken.
int renameNoReplace(const std::string& from, const std::string& to);

int removeFile(const std::string& path);

}  // namespace platform::host
