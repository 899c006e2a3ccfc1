/*
 * Lays out a test mail installation on a temporary drive C and reads it back. The constructor
 * makes the install and data directories. The record makers build fixed-size byte strings in which
 * named fields are placed over a filler pattern. snapshot reads every file back for byte-by-byte
 * comparison.
 */
#include "tests/support/installation_builder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Text longer than width is cut and shorter text is padded with blanks, so the record keeps its
// length. With width 8, "MAIL" becomes "MAIL" followed by four blanks.
void put(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    record.replace(offset, width, field);
}

std::string pattern(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    // Every byte falls in 1..255, never 0. Seed 0 starts 1, 8, 15; seed 1 starts 32, so seeds
    // differ at the same offsets.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(1 + (i * 7 + seed * 31) % 255);
    return bytes;
}

}  // namespace

InstallationBuilder::InstallationBuilder(std::string_view dataPath) {
    drives_.addDrive('C');
    drives_.makeDirectory('C', InstallDirectory);
    // A blank DataPath yields "MORVEL/", the install directory again, which makeDirectory accepts.
    drives_.makeDirectory('C', dataPrefix(dataPath));
}

// A DOS prefix below the drive root, or below the installation directory.
std::string InstallationBuilder::dataPrefix(std::string_view dataPath) {
    std::string prefix;
    // "C:\MORVEL\DATA\" and "DATA\" both become "MORVEL/DATA/"; a blank path gives just "MORVEL/".
    if (dataPath.size() >= 3 && dataPath[1] == ':' && dataPath[2] == '\\') {
        dataPath.remove_prefix(3);
    } else {
        prefix = std::string(InstallDirectory) + '/';
    }
    while (!dataPath.empty() && dataPath.back() == ' ') dataPath.remove_suffix(1);
    for (char c : dataPath) prefix += c == '\\' ? '/' : c;
    return prefix;
}

std::map<std::string, std::string> InstallationBuilder::snapshot() const {
    const std::string root = hostPath("");
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // '/' between the names on every host, as the tests write them.
        files[upperCasedAscii(fs::relative(entry.path(), root).generic_string())] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

std::string InstallationBuilder::configRecord(std::string_view versionText, std::string_view dataPath,
                                              std::string_view shortText) {
    std::string record = pattern(871, 0);
    put(record, 0, 14, versionText);
    put(record, 100, 40, dataPath);
    put(record, 274, 25, shortText);
    return record;
}

std::string InstallationBuilder::areaRecord(std::string_view title, std::string_view baseName) {
    std::string record = pattern(232, 1);
    put(record, 25, 59, title);
    put(record, 85, 8, baseName);
    return record;
}

// Adding 2 keeps header patterns apart from the config pattern (seed 0) and the area pattern (seed
// 1) for small seeds.
std::string InstallationBuilder::headerBytes(std::size_t length, unsigned seed) { return pattern(length, seed + 2); }

std::string upperCasedAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
