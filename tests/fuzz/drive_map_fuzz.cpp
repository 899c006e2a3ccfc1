// MORVEL_DRIVES values of any bytes: each is a sound map or one clear error,
// never both, and a map read back from its own text is the same map.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/drive_map.h"
#include "tests/fuzz/fuzz_check.h"

using platform::dos::DriveMap;
using platform::dos::parseDriveMap;

namespace {

bool isEmpty(const DriveMap& map) {
    for (const auto& root : map.roots)
        if (!root.empty()) return false;
    return true;
}

// A mapped directory as the parser promises it: absolute, no doubled slash,
// no trailing one but the root's, and nothing that was a separator.
bool isTidyRoot(const std::string& root) {
    if (root.empty() || root.front() != '/') return false;
    if (root.size() > 1 && root.back() == '/') return false;
    if (root.find("//") != std::string::npos) return false;
    return root.find(';') == std::string::npos && root.find('\0') == std::string::npos;
}

// An error goes to standard error as one line: printable, so that no byte of
// the value can act on the terminal it is shown on.
bool isOneClearLine(const std::string& error) {
    if (error.rfind("MORVEL_DRIVES: ", 0) != 0) return false;
    for (std::size_t i = 0; i < error.size(); ++i) {
        const auto c = static_cast<unsigned char>(error[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // The C1 controls in UTF-8 (CSI among them).
        if (c == 0xC2 && i + 1 < error.size() && static_cast<unsigned char>(error[i + 1]) < 0xA0) return false;
    }
    return true;
}

std::string textOf(const DriveMap& map) {
    std::string text;
    for (int i = 0; i < 26; ++i)
        if (!map.roots[i].empty()) text += std::string(1, static_cast<char>('A' + i)) + "=" + map.roots[i] + ";";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The environment hands over a C string: it ends at the first NUL.
    const std::string value(reinterpret_cast<const char*>(data), size);
    const auto result = parseDriveMap(value.c_str());

    if (!result.error.empty()) {
        FUZZ_CHECK(isEmpty(result.map));
        FUZZ_CHECK(isOneClearLine(result.error));
        return 0;
    }
    FUZZ_CHECK(!isEmpty(result.map));
    for (int i = 0; i < 26; ++i) {
        const std::string& root = result.map.roots[i];
        if (root.empty()) continue;
        FUZZ_CHECK(isTidyRoot(root));
    }
    const auto again = parseDriveMap(textOf(result.map).c_str());
    FUZZ_CHECK(again.error.empty());
    FUZZ_CHECK(again.map.roots == result.map.roots);
    return 0;
}
