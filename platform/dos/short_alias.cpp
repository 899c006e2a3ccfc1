#include "platform/dos/short_alias.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/dos/short_name.h"

namespace platform::dos {
namespace {

// Characters of the name's start, and hash digits, in each form.
constexpr std::size_t HashedStart = 3;
constexpr std::size_t HashedDigits = 4;
constexpr std::size_t SecondStart = 2;
constexpr std::size_t SecondDigits = 5;
constexpr unsigned DigitBits = 5;
// 32 digits, as Crockford's base 32 has them: no I, L or O, which read
// like 1 and 0, and no U.
constexpr char HashDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(sizeof HashDigits - 1 == 1u << DigitBits);

// The code page 437 byte of the character at the front of `text`, which it
// then drops; -1 for a character the code page lacks, and for a byte that is
// not UTF-8 (dropping only that byte): both become a '_'.
int nextCharacter(std::string_view& text) {
    char32_t codePoint = 0;
    std::size_t length = decodeUtf8(text, codePoint);
    text.remove_prefix(length != 0 ? length : 1);
    if (length == 0) return -1;
    return codePoint < 0x80 ? static_cast<int>(codePoint) : cp437FromUnicode(codePoint);
}

}  // namespace

std::uint32_t nameHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

std::uint64_t aliasHash(std::string_view hostName) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : hostName) hash = (hash ^ c) * 1099511628211ull;
    // FNV's low bits hear only the low bits of each step: mixed, each bit
    // taken hears every byte.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return hash;
}

OwnName ownName(std::string_view hostName) {
    OwnName own;
    // Most host names are plain ASCII: they are their own code page 437 text.
    std::string converted;
    std::string_view text = hostName;
    if (std::any_of(hostName.begin(), hostName.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        if (!utf8ToCp437(hostName, converted)) return own;
        text = converted;
    }
    // Longer is never 8.3, and would not fit own.dos below.
    if (text.size() > sizeof own.dos) return own;
    auto parts = dos::parseShortName(text);
    // "README." would read as "README": a name that needs the dot dropped is no name of its own.
    if (!parts || (parts->extension.empty() && text.back() == '.') || dos::isDeviceName(text)) return own;
    own.upperCase = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto upper = static_cast<char>(dos::upperCase(static_cast<std::uint8_t>(text[i])));
        own.dos[i] = upper;
        own.upperCase = own.upperCase && upper == text[i];
    }
    own.valid = true;
    return own;
}

AliasBasis aliasBasis(std::string_view hostName) {
    // Each code page 437 byte as it stands in an alias: upper case, or '_'
    // for one MS-DOS forbids. Made once: every name of a directory of many
    // long names comes through here.
    static const auto aliasByte = [] {
        std::array<char, 256> table{};
        for (int code = 0; code < 256; ++code) {
            auto byte = static_cast<std::uint8_t>(code);
            table[code] = dos::isNameCharacter(byte) ? static_cast<char>(dos::upperCase(byte)) : '_';
        }
        return table;
    }();
    AliasBasis basis;
    basis.hash = aliasHash(hostName);
    // The characters in a buffer on the stack: host names are at most 255
    // bytes, and each gives at most one character.
    constexpr std::size_t Room = 256;
    char stackRoom[Room];
    std::string heapRoom;
    char* characters = stackRoom;
    if (hostName.size() > Room) {
        heapRoom.resize(hostName.size());
        characters = heapRoom.data();
    }
    std::size_t length = 0;
    std::string_view rest = hostName;
    while (!rest.empty()) {
        auto first = static_cast<unsigned char>(rest.front());
        int code = first;
        if (first < 0x80) {
            rest.remove_prefix(1);
        } else {
            code = nextCharacter(rest);
        }
        if (code == ' ') continue;
        characters[length++] = code == '.' ? '.' : code < 0 ? '_' : aliasByte[static_cast<std::uint8_t>(code)];
    }
    std::string_view kept(characters, length);
    std::size_t firstKept = kept.find_first_not_of('.');
    kept.remove_prefix(firstKept == std::string_view::npos ? kept.size() : firstKept);
    std::size_t lastDot = kept.rfind('.');
    if (lastDot != std::string_view::npos) basis.extension = kept.substr(lastDot + 1, dos::ExtensionLength);
    std::string_view base = kept.substr(0, lastDot);
    basis.base.reserve(base.size());
    for (char c : base)
        if (c != '.') basis.base += c;
    if (basis.base.empty()) basis.base = "_";
    return basis;
}

namespace {

std::string withExtension(std::string name, const AliasBasis& basis) {
    if (!basis.extension.empty()) name += '.' + basis.extension;
    return name;
}

}  // namespace

std::string aliasOf(const AliasBasis& basis, AliasForm form) {
    bool hashed = form == AliasForm::Hashed;
    std::size_t digits = hashed ? HashedDigits : SecondDigits;
    // The second form takes the bits above those of the hashed one.
    std::uint64_t bits = hashed ? basis.hash : basis.hash >> (HashedDigits * DigitBits);
    std::string name = basis.base.substr(0, hashed ? HashedStart : SecondStart) + '~';
    for (std::size_t i = 0; i < digits; ++i, bits >>= DigitBits) name += HashDigits[bits & ((1u << DigitBits) - 1)];
    return withExtension(std::move(name), basis);
}

std::string numberedAlias(const AliasBasis& basis, unsigned number) {
    std::string tail = "~" + std::to_string(number);
    return withExtension(basis.base.substr(0, dos::BaseLength - tail.size()) + tail, basis);
}

}  // namespace platform::dos
