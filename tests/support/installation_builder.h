#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_services.h"
#include "tests/support/temp_drives.h"

// A mail installation on a temporary drive C: the configuration file in
// C:\MORVEL (the working directory), the area list and the header files in
// the directory that DataPath names. Files are written and read as raw bytes,
// by paths relative to the drive's root, so tests can compare every byte of
// every file.
class InstallationBuilder {
public:
    // DataPath blank, relative (DATA\) or absolute on C: (C:\MORVEL\DATA\).
    explicit InstallationBuilder(std::string_view dataPath = "");

    std::string drives() const { return drives_.drivesText(); }  // the MORVEL_DRIVES value
    std::string installDirectory() const { return hostPath(InstallDirectory); }
    // The DOS view of the drive, started in the installation directory; null
    // (and a failed test) when it cannot be set up.
    std::unique_ptr<platform::DosServices> open() const { return drives_.open('C', InstallDirectory); }

    static constexpr std::string_view InstallDirectory = "MORVEL";
    // Where DataPath puts the data directory, relative to the root, with a trailing '/'.
    static std::string dataPrefix(std::string_view dataPath);

    std::string hostPath(std::string_view relativePath) const { return drives_.path('C', relativePath); }
    // Writes a file, making the directories above it.
    void write(std::string_view relativePath, std::string_view bytes) { drives_.makeFile('C', relativePath, bytes); }

    // Every file below the root by its relative path in upper case (as DOS
    // sees names), with its bytes.
    std::map<std::string, std::string> snapshot() const;

    // An 871-byte configuration record: the fields given, every other byte a
    // pattern that must come back unchanged.
    static std::string configRecord(std::string_view versionText, std::string_view dataPath,
                                    std::string_view shortText);
    // A 232-byte area record with its title and base name, blank-filled, the
    // other bytes a pattern.
    static std::string areaRecord(std::string_view title, std::string_view baseName);
    // `length` bytes of old 160-byte header records, without zero bytes and
    // different from record to record and from seed to seed.
    static std::string headerBytes(std::size_t length, unsigned seed);

private:
    TempDrives drives_;
};

// A host name as snapshot() keys it: ASCII letters in upper case, every
// other byte (those of UTF-8 sequences included) as it is.
std::string upperCasedAscii(std::string text);
