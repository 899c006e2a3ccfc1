// The DOS names of one host directory whose entries have names of any bytes
// (the input: host names with '/' between them). What must hold: every DOS
// name is a legal 8.3 name in upper case and no device, no two are the same,
// the same entries read in any order get the same names, and a name once
// given stays while new entries arrive.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/short_name.h"
#include "platform/dos/name_table.h"
#include "tests/fuzz/fuzz_check.h"

using platform::dos::NameTable;
using Kind = platform::dos::EntryKind;
namespace dos = platform::dos;

namespace {

// Names a directory can hold: no '/', no NUL, not "." or "..", each once.
std::vector<std::string> hostNames(std::string_view data) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= data.size(); ++i) {
        if (i < data.size() && data[i] != '/' && data[i] != '\0') continue;
        std::string name(data.substr(start, i - start));
        start = i + 1;
        if (name.empty() || name == "." || name == ".." || !seen.insert(name).second) continue;
        names.push_back(std::move(name));
    }
    return names;
}

std::map<std::string, std::string> readAll(NameTable& table, const std::vector<std::string>& names) {
    table.beginReading();
    for (std::size_t i = 0; i < names.size(); ++i)
        table.see(names[i], i % 3 == 0 ? Kind::Directory : Kind::File);
    table.endReading();

    std::map<std::string, std::string> given;  // host name -> DOS name
    std::set<std::string> dosNames;
    FUZZ_CHECK(table.size() == names.size());
    for (std::size_t position = 0; position < table.size(); ++position) {
        const auto slot = table.slotAt(position);
        const std::string dosName(table.dosName(slot));
        const auto parts = dos::parseShortName(dosName);
        FUZZ_CHECK(parts.has_value());
        FUZZ_CHECK(dos::dosNameOf(*parts) == dosName);  // upper case, no stray dot
        FUZZ_CHECK(!dos::isDeviceName(dosName));
        FUZZ_CHECK(dosNames.insert(dosName).second);
        FUZZ_CHECK(given.emplace(table.hostName(slot), dosName).second);
        FUZZ_CHECK(table.findDosName(dosName) == slot);
        FUZZ_CHECK(table.findHostName(table.hostName(slot)) == slot);
    }
    for (const auto& name : names) FUZZ_CHECK(given.count(name) == 1);
    return given;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto names = hostNames({reinterpret_cast<const char*>(data), size});

    NameTable forward;
    const auto given = readAll(forward, names);

    std::vector<std::string> reversed(names.rbegin(), names.rend());
    NameTable backward;
    FUZZ_CHECK(readAll(backward, reversed) == given);

    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    NameTable ordered;
    FUZZ_CHECK(readAll(ordered, sorted) == given);

    // A second reading with more entries: the first half of the names now
    // arrives once more beside their variants in other letter cases and
    // with a suffix. Names already given stay as they were.
    std::vector<std::string> grown = names;
    std::set<std::string> present(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size() / 2 + 1 && i < names.size(); ++i) {
        for (std::string variant : {names[i] + "~1", dos::upperCased(names[i]), names[i] + ".x"}) {
            if (variant == "." || variant == ".." || !present.insert(variant).second) continue;
            grown.push_back(variant);
        }
    }
    const auto regiven = readAll(forward, grown);
    for (const auto& [host, dosName] : given) FUZZ_CHECK(regiven.at(host) == dosName);
    return 0;
}
