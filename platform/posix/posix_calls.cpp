/*
 * Maps each errno value onto the DOS error kind that the DOS view reports, with several host
 * errors sharing one kind.
 */
#include "platform/posix/posix_calls.h"

namespace platform::posix {

DosError dosErrorFromErrno(int error) {
    switch (error) {
    case 0: return DosError::None;
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    // A link loop or a move across file systems also reads as access denied.
    case EXDEV: return DosError::AccessDenied;
    case EROFS:
    case ETXTBSY:
    case EBUSY: return DosError::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    case EMFILE:
    case ENFILE: return DosError::TooManyFiles;
    case EEXIST:
    // A directory that still holds entries reads as a taken name.
    case ENOTEMPTY: return DosError::FileExists;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return DosError::BadFileName;
    case ENOMEDIUM: return DosError::DiskNotReady;
    case EMEDIUMTYPE: return DosError::DiskMediaError;
    case ENXIO:
    case ENODEV: return DosError::DeviceUnavailable;
    case EBADF: return DosError::InvalidHandle;
    default: return DosError::DeviceIoError;  // EIO and every other device failure
    }
}

}  // namespace platform::posix
