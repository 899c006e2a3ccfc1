/*
 * Maps each DosError to the text the converter's error report prints. A value that no case names
 * falls through to the device I/O text.
 */
#include "platform/dos_error.h"

namespace platform {

std::string_view errorText(DosError error) {
    switch (error) {
    case DosError::None: return "No error";
    case DosError::BadFileName: return "Bad file name";
    case DosError::FileNotFound: return "File not found";
    case DosError::PathNotFound: return "Path not found";
    case DosError::TooManyFiles: return "Too many files";
    case DosError::AccessDenied: return "Path/File access error";
    case DosError::PermissionDenied: return "Permission denied";
    case DosError::FileExists: return "File already exists";
    case DosError::DiskFull: return "Disk full";
    case DosError::DiskNotReady: return "Disk not ready";
    case DosError::DiskMediaError: return "Disk-media error";
    case DosError::DeviceFault: return "Device fault";
    case DosError::DeviceUnavailable: return "Device unavailable";
    case DosError::DeviceIoError: return "Device I/O error";
    case DosError::NoMoreFiles: return "No more files";
    case DosError::InvalidHandle: return "Invalid file handle";
    }
    // Reached only for a value outside the enumerators, such as an integer cast to DosError. It
    // then reads the same as DeviceIoError.
    return "Device I/O error";
}

}  // namespace platform
