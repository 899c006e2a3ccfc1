/*
 * Gives a host name its DOS name when it already is a valid one, and otherwise the parts and
 * candidates of a generated alias. ownName checks and upper-cases a name that fits as it stands;
 * aliasBasis reduces any name to a base, an extension and a hash; aliasCandidate turns that basis
 * and an attempt number into one alias, so a caller can step the attempt until a free name turns
 * up.
 */
#include "platform/host/short_alias.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/dos/short_name.h"

namespace platform::host {
namespace {

// Attempts up to this count use the whole base with "~n"; later ones use the hashed stem.
constexpr unsigned PlainAttempts = 4;
// Base characters kept in front of the hash's four hex digits.
constexpr std::size_t HashedPrefixLength = 2;

// One code point from the front of `text`, or -1 (consuming one byte) where
// the bytes are not UTF-8.
long nextCodePoint(std::string_view& text) {
    // Needs a non-empty text; the lead byte alone sets the length, 0 for a continuation or invalid
    // byte.
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    std::string out;
    if (length == 0 || length > text.size() || !utf8ToCp437(text.substr(0, length), out)) {
        // Either not UTF-8 or a character the code page lacks: both are a '_'.
        bool decodable = length > 1 && length <= text.size();
        for (std::size_t k = 1; decodable && k < length; ++k)
            decodable = (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
        text.remove_prefix(decodable ? length : 1);
        return -1;
    }
    text.remove_prefix(length);
    return static_cast<unsigned char>(out[0]);
}

// FNV-1a folded to 16 bits: the same name always gives the same hashed alias.
std::uint16_t hashOf(std::string_view text) {
    // The 32-bit FNV-1a offset basis and prime; the high half is folded into the low with xor.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

OwnName ownName(std::string_view hostName) {
    OwnName own;
    // Most host names are plain ASCII: they are their own code page 437 text.
    std::string converted;
    std::string_view text = hostName;
    if (std::any_of(hostName.begin(), hostName.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        // A non-ASCII name that does not convert is left invalid.
        if (!utf8ToCp437(hostName, converted)) return own;
        text = converted;
    }
    // A name longer than own.dos holds has no name of its own.
    if (text.size() > sizeof own.dos) return own;
    // Split at the first dot, so any further dot lands in the extension, where the character check
    // decides it.
    std::size_t dot = text.find('.');
    std::string_view base = text.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // "README." would read as "README": a name that needs the dot dropped is no name of its own.
    if (base.empty() || base.size() > dos::BaseLength || extension.size() > dos::ExtensionLength ||
        (dot != std::string_view::npos && extension.empty()))
        return own;
    auto nameCharacters = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return dos::isNameCharacter(static_cast<std::uint8_t>(c)); });
    };
    // Device names are refused even when well formed.
    if (!nameCharacters(base) || !nameCharacters(extension) || dos::isDeviceName(text)) return own;
    own.upperCase = true;
    // upperCase stays true only if no character changed: "README.TXT" gives true, "readme.txt" the
    // same DOS name with false.
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto upper = static_cast<char>(dos::upperCase(static_cast<std::uint8_t>(text[i])));
        own.dos[i] = upper;
        own.upperCase = own.upperCase && upper == text[i];
    }
    own.valid = true;
    return own;
}

AliasBasis aliasBasis(std::string_view hostName) {
    AliasBasis basis;
    // The hash is of the raw host bytes, so names that differ only in dropped or replaced
    // characters still hash apart.
    basis.hash = hashOf(hostName);
    std::string characters;
    std::string_view rest = hostName;
    while (!rest.empty()) {
        long code = nextCodePoint(rest);
        // Spaces vanish, dots are kept for the split below, and undecodable or unfit characters
        // become '_'.
        if (code == ' ') continue;
        if (code == '.') {
            characters += '.';
            continue;
        }
        auto byte = static_cast<std::uint8_t>(code);
        characters += code < 0 || !dos::isNameCharacter(byte) ? '_' : static_cast<char>(dos::upperCase(byte));
    }
    // Leading dots go, the last dot splits base from extension (cut to ExtensionLength), and other
    // dots leave the base: ".my file.tar.gz" gives ".MYFILE.TAR.GZ", then base "MYFILETAR" and
    // extension "GZ".
    std::size_t first = characters.find_first_not_of('.');
    characters.erase(0, first == std::string::npos ? characters.size() : first);
    std::size_t lastDot = characters.rfind('.');
    std::string base = characters.substr(0, lastDot);
    if (lastDot != std::string::npos) basis.extension = characters.substr(lastDot + 1, dos::ExtensionLength);
    for (char c : base)
        if (c != '.') basis.base += c;
    // A name of only dots, spaces or nothing still gets a base.
    if (basis.base.empty()) basis.base = "_";
    return basis;
}

std::string aliasCandidate(const AliasBasis& basis, unsigned attempt) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string stem = basis.base;
    unsigned number = attempt;
    // Past PlainAttempts the numbering starts again from 1: with hash 1A2Bh, base "MYFILETAR" and
    // attempt 5, the stem is "MY1A2B" and the tail "~1".
    if (attempt > PlainAttempts) {
        stem = basis.base.substr(0, HashedPrefixLength);
        for (int shift = 12; shift >= 0; shift -= 4) stem += Hex[(basis.hash >> shift) & 0xF];
        number = attempt - PlainAttempts;
    }
    std::string tail = "~" + std::to_string(number);
    // The stem is cut so stem and tail fit BaseLength together; a longer number takes more of the
    // stem.
    std::string name = stem.substr(0, dos::BaseLength - tail.size()) + tail;
    if (!basis.extension.empty()) name += '.' + basis.extension;
    return name;
}

}  // namespace platform::host
