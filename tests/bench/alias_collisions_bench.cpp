// How often two names of one directory give the same alias, over a real
// tree of names (every directory under /usr, say): per directory as the
// DOS view meets them, and pooled, as if every distinct name were in one
// directory. A clash can only happen between names with the same start and
// extension, so the rate is given per such pair; and the names that had to
// take their second form, or a number, as the name table gave them.
//   alias_collisions_bench [DIRECTORY]   (default /usr)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/name_table.h"
#include "platform/dos/short_alias.h"

namespace {

namespace dos = platform::dos;

struct Tally {
    std::uint64_t directories = 0;
    std::uint64_t names = 0;
    std::uint64_t aliased = 0;      // no valid 8.3 name of their own
    std::uint64_t startPairs = 0;   // pairs of them with the same start and extension
    std::uint64_t clashPairs = 0;   // pairs of them with the same hashed alias
    std::uint64_t secondForm = 0;   // names the table gave their second form
    std::uint64_t numbered = 0;     // names the table gave a number
    std::uint64_t clashDirectories = 0;
    std::uint64_t largest = 0;      // most names needing aliases in one directory
};

std::uint64_t pairsOf(std::uint64_t count) { return count * (count - 1) / 2; }

void tallyDirectory(const std::vector<std::string>& names, Tally& tally) {
    ++tally.directories;
    tally.names += names.size();
    std::map<std::string, std::uint64_t> byAlias;
    std::map<std::string, std::uint64_t> byStart;
    std::map<std::string, std::string> hashedOf;
    for (const auto& name : names) {
        if (dos::ownName(name).valid) continue;
        ++tally.aliased;
        auto basis = dos::aliasBasis(name);
        std::string alias = dos::aliasOf(basis, dos::AliasForm::Hashed);
        hashedOf[name] = alias;
        ++byAlias[alias];
        ++byStart[alias.substr(0, alias.rfind('~')) + '.' + basis.extension];
    }
    std::uint64_t clashes = 0;
    for (const auto& [alias, count] : byAlias) clashes += pairsOf(count);
    tally.clashPairs += clashes;
    tally.clashDirectories += clashes != 0 ? 1 : 0;
    tally.largest = std::max<std::uint64_t>(tally.largest, hashedOf.size());
    for (const auto& [start, count] : byStart) tally.startPairs += pairsOf(count);

    dos::NameTable table;
    table.beginReading();
    for (const auto& name : names) table.see(name, dos::EntryKind::File);
    table.endReading();
    for (const auto& [name, hashed] : hashedOf) {
        std::string given(table.dosName(table.findHostName(name)));
        if (given == hashed) continue;
        if (given == dos::aliasOf(dos::aliasBasis(name), dos::AliasForm::Second)) {
            ++tally.secondForm;
        } else {
            ++tally.numbered;
        }
    }
}

void print(const char* label, const Tally& tally) {
    double rate = tally.startPairs == 0 ? 0.0 : static_cast<double>(tally.clashPairs) / static_cast<double>(tally.startPairs);
    std::printf("%s: %llu directories, %llu names, %llu need aliases\n", label,
                static_cast<unsigned long long>(tally.directories), static_cast<unsigned long long>(tally.names),
                static_cast<unsigned long long>(tally.aliased));
    std::printf("  pairs with the same start and extension: %llu; with the same alias: %llu; rate %.3g per pair"
                " (1 in %.0f; 2^-20 is 1 in 1048576)\n",
                static_cast<unsigned long long>(tally.startPairs), static_cast<unsigned long long>(tally.clashPairs), rate,
                rate == 0 ? 0.0 : 1.0 / rate);
    std::printf("  names given their second form: %llu; given a number: %llu; directories with a clash: %llu;"
                " most aliases in one directory: %llu\n",
                static_cast<unsigned long long>(tally.secondForm), static_cast<unsigned long long>(tally.numbered),
                static_cast<unsigned long long>(tally.clashDirectories), static_cast<unsigned long long>(tally.largest));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path top = argc > 1 ? argv[1] : "/usr";
    Tally perDirectory;
    std::set<std::string> pooled;
    std::vector<std::filesystem::path> pending = {top};
    while (!pending.empty()) {
        std::filesystem::path directory = pending.back();
        pending.pop_back();
        std::error_code error;
        std::filesystem::directory_iterator entries(directory, std::filesystem::directory_options::skip_permission_denied, error);
        if (error) continue;
        std::vector<std::string> names;
        for (const auto& entry : entries) {
            std::string name = entry.path().filename().string();
            names.push_back(name);
            pooled.insert(name);
            if (entry.is_directory(error) && !entry.is_symlink(error)) pending.push_back(entry.path());
        }
        tallyDirectory(names, perDirectory);
    }
    print(("per directory under " + top.string()).c_str(), perDirectory);
    Tally all;
    tallyDirectory(std::vector<std::string>(pooled.begin(), pooled.end()), all);
    print("pooled (every distinct name in one directory)", all);
    return 0;
}
