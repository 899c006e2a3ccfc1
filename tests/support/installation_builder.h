#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// A mail installation in a fresh temporary directory that is drive C: the
// configuration file in C:\MORVEL (the working directory), the area list and
// the header files in the directory that DataPath names. Files are written
// and read as raw bytes, by paths relative to the drive's root, so tests can
// compare every byte of every file.
class InstallationBuilder {
public:
    // DataPath blank, relative (DATA\) or absolute on C: (C:\MORVEL\DATA\).
    explicit InstallationBuilder(std::string_view dataPath = "");
    ~InstallationBuilder();
    InstallationBuilder(const InstallationBuilder&) = delete;
    InstallationBuilder& operator=(const InstallationBuilder&) = delete;

    std::string drives() const { return "C=" + root_; }  // the MORVEL_DRIVES value
    const std::string& root() const { return root_; }
    std::string installDirectory() const { return hostPath(InstallPrefix); }

    // Where the files are, relative to the root, with a trailing '/'.
    static constexpr std::string_view InstallPrefix = "MORVEL/";
    const std::string& dataPrefix() const { return dataPrefix_; }

    std::string hostPath(std::string_view relativePath) const;
    // Writes a file, making the directories above it.
    void write(std::string_view relativePath, std::string_view bytes) const;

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
    std::string root_;
    std::string dataPrefix_;
};
