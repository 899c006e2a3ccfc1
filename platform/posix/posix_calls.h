#pragma once

#include <time.h>

#include <cerrno>

#include "platform/dos/host_calls.h"
#include "platform/dos_error.h"

// What the Linux host calls share: the one place where an errno becomes a
// DOS error kind, and descriptors and times between the host's forms and
// the DOS view's.

namespace platform::posix {

// ENOENT reads as "File not found" here; a caller that knows the directory is
// missing too says "Path not found" instead.
DosError dosErrorFromErrno(int error);

// The error errno holds now, as a DOS error.
inline DosError lastError() { return dosErrorFromErrno(errno); }

inline int descriptorOf(host::NativeHandle handle) { return static_cast<int>(handle); }

// A descriptor a call gave back, handed to `owner`; a failed one (-1) is
// the errno it met.
inline DosError opened(int descriptor, host::OwnedHandle& owner) {
    if (descriptor < 0) return lastError();
    owner = host::OwnedHandle(descriptor);
    return DosError::None;
}

inline host::HostTime hostTimeOf(const timespec& time) { return {time.tv_sec, time.tv_nsec}; }

}  // namespace platform::posix
