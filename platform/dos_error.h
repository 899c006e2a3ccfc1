#pragma once

#include <string_view>

namespace platform {

// The kinds of failure a DOS service can report. Each carries the text that
// the converter's error report prints; the picker passes over all of them.
enum class DosError {
    None,
    BadFileName,        // a name that cannot be a DOS name, or one with wildcards
    FileNotFound,       // missing file in an existing directory
    PathNotFound,       // missing directory in the name
    TooManyFiles,       // no handle left
    AccessDenied,       // "Path/File access error": read-only file, EACCES, EPERM
    PermissionDenied,   // write-protected medium (EROFS), sharing
    FileExists,         // rename onto a taken name, exclusive create
    DiskFull,           // short write, ENOSPC, EDQUOT
    DiskNotReady,
    DiskMediaError,
    DeviceFault,
    DeviceUnavailable,  // a drive letter that is not mapped
    DeviceIoError,      // EIO and every other device failure
    NoMoreFiles,        // a directory search has no (more) matches
    InvalidHandle,      // a handle that is not open
};

// The error text as the converter's report shows it ("Disk full").
std::string_view errorText(DosError error);

}  // namespace platform
