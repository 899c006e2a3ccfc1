#include "platform/dos/short_alias.h"

#include <algorithm>
#include <array>
#include <cstring>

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
    // One walk over the name. Which dot is the last is known only at its
    // end, so the characters since the latest dot wait aside: another dot
    // makes them part of the base, the end makes them the extension.
    char waiting[AliasBasis::BaseKept];
    std::size_t waitingLength = 0;
    bool started = false;     // a character other than a dot came: dots from now on count
    bool extensionDot = false;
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
        if (code == '.') {
            if (!started) continue;
            for (std::size_t i = 0; i < waitingLength && basis.baseLength < AliasBasis::BaseKept; ++i)
                basis.base[basis.baseLength++] = waiting[i];
            waitingLength = 0;
            extensionDot = true;
            continue;
        }
        started = true;
        if (waitingLength < AliasBasis::BaseKept)
            waiting[waitingLength++] = code < 0 ? '_' : aliasByte[static_cast<std::uint8_t>(code)];
    }
    if (extensionDot) {
        basis.extensionLength = static_cast<std::uint8_t>(std::min(waitingLength, dos::ExtensionLength));
        std::copy_n(waiting, basis.extensionLength, basis.extension);
    } else {
        for (std::size_t i = 0; i < waitingLength && basis.baseLength < AliasBasis::BaseKept; ++i)
            basis.base[basis.baseLength++] = waiting[i];
    }
    if (basis.baseLength == 0) basis.base[basis.baseLength++] = '_';
    return basis;
}

namespace {

// The name so far, then the extension: "NAME" + ".EXT", NUL-padded.
void finishAlias(const AliasBasis& basis, std::size_t length, char (&dosName)[DosNameSize]) {
    if (basis.extensionLength != 0) {
        dosName[length++] = '.';
        std::copy_n(basis.extension, basis.extensionLength, dosName + length);
        length += basis.extensionLength;
    }
    std::fill(dosName + length, dosName + DosNameSize, '\0');
}

std::string paddedString(const char (&dosName)[DosNameSize]) { return {dosName, ::strnlen(dosName, DosNameSize)}; }

}  // namespace

void writeAlias(const AliasBasis& basis, AliasForm form, char (&dosName)[DosNameSize]) {
    bool hashed = form == AliasForm::Hashed;
    std::size_t digits = hashed ? HashedDigits : SecondDigits;
    // The second form takes the bits above those of the hashed one.
    std::uint64_t bits = hashed ? basis.hash : basis.hash >> (HashedDigits * DigitBits);
    std::size_t length = std::min<std::size_t>(basis.baseLength, hashed ? HashedStart : SecondStart);
    std::copy_n(basis.base, length, dosName);
    dosName[length++] = '~';
    for (std::size_t i = 0; i < digits; ++i, bits >>= DigitBits) dosName[length++] = HashDigits[bits & ((1u << DigitBits) - 1)];
    finishAlias(basis, length, dosName);
}

std::string aliasOf(const AliasBasis& basis, AliasForm form) {
    char dosName[DosNameSize];
    writeAlias(basis, form, dosName);
    return paddedString(dosName);
}

void writeNumberedAlias(const AliasBasis& basis, unsigned number, char (&dosName)[DosNameSize]) {
    char digits[8];
    std::size_t count = 0;
    for (unsigned rest = std::min(number, LargestAliasNumber); count == 0 || rest != 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    std::size_t length = std::min<std::size_t>(basis.baseLength, dos::BaseLength - 1 - count);
    std::copy_n(basis.base, length, dosName);
    dosName[length++] = '~';
    while (count != 0) dosName[length++] = digits[--count];
    finishAlias(basis, length, dosName);
}

std::string numberedAlias(const AliasBasis& basis, unsigned number) {
    char dosName[DosNameSize];
    writeNumberedAlias(basis, number, dosName);
    return paddedString(dosName);
}

}  // namespace platform::dos
