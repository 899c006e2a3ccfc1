#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a conversion must produce, worked out from the inputs the way a user
// would check it by hand: the files' bytes and the program's lines.
namespace oracle {

inline const std::string CrLf = "\r\n";

// The configuration file after the update: at least 871 bytes (missing ones
// zero), the version stamped, ShortText copied into LongText with 25 blanks.
inline std::string stamped(std::string config) {
    if (config.size() < 871) config.resize(871, '\0');
    config.replace(0, 14, "Morvel 1.90   ");
    config.replace(671, 50, config.substr(274, 25) + std::string(25, ' '));
    return config;
}

inline std::string longText(const std::string& config) { return stamped(config).substr(671, 50); }

// `count` new records from old header bytes: each old record, zero-filled
// past the end of the file, with 25 blanks put in after old byte 56 and 25
// after old byte 81.
inline std::string widened(const std::string& old, std::size_t count) {
    std::string result;
    for (std::size_t n = 0; n < count; ++n) {
        std::string record = n * 160 < old.size() ? old.substr(n * 160, 160) : std::string();
        record.resize(160, '\0');
        record.insert(82, 25, ' ');
        record.insert(57, 25, ' ');
        result += record;
    }
    return result;
}

// The lines up to the area pass, for a configuration record as it was read.
inline std::string opening(const std::string& config, std::string_view areaListName) {
    return "Morvel 1.90   " + CrLf + longText(config) + CrLf + CrLf +
           "Converting Morvel mail databases to v1.90 format" + CrLf + CrLf + "Reading: " + std::string(areaListName) +
           CrLf + CrLf;
}

// An area's line: label, 30 characters of title, blanks up to the print zone
// at column 57, then the name, on a line of its own when it is longer than
// the 24 columns left.
inline std::string areaLine(std::string_view label, std::string_view title, std::string_view fileName) {
    std::string line(label);
    std::string shown(title.substr(0, 30));
    shown.resize(30, ' ');
    line += shown;
    line.resize(56, ' ');
    if (fileName.size() > 24) line += CrLf;
    return line + std::string(fileName) + CrLf;
}

inline std::string progress(std::string_view title, std::string_view fileName) {
    return areaLine("Converting: ", title, fileName);
}

inline std::string closing() {
    return CrLf + "From and To fields have been lengthed from 25 to 50 characters." + CrLf + CrLf + "Finished!" + CrLf +
           CrLf + "You can now run Morvel v1.9?." + CrLf;
}

inline std::string report(std::string_view text, std::string_view location) {
    return CrLf + std::string(text) + " in module MVCVT190 at address " + std::string(location) + CrLf;
}

}  // namespace oracle
