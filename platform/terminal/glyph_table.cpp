#include "platform/terminal/glyph_table.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// The graphic characters of the code page that a VT100-style alternate
// character set can draw (by its letter: 'x' a vertical line, 'a' the
// checker board...), with the ASCII character that stands in for each where
// it cannot. Double lines are drawn single.
struct Drawing {
    std::uint8_t code;
    char alternate;  // 0: none
    char ascii;
};
constexpr Drawing Drawings[] = {
    {0x04, '`', '*'},  // diamond
    {0x10, '+', '>'},  // right-pointing triangle
    {0x11, ',', '<'},  // left-pointing triangle
    {0x18, '-', '^'},  {0x19, '.', 'v'},  {0x1A, '+', '>'},  {0x1B, ',', '<'},  // arrows
    {0x1E, '-', '^'},  {0x1F, '.', 'v'},                                      // triangles up, down
    {0xB0, 'a', ':'},  {0xB1, 'a', '%'},  {0xB2, 'a', '#'},                   // shades
    {0xDB, '0', '#'},  {0xDC, 0, '#'},    {0xDD, 0, '#'},    {0xDE, 0, '#'},    {0xDF, 0, '#'},  // blocks
    {0xB3, 'x', '|'},  {0xBA, 'x', '|'},  {0xC4, 'q', '-'},  {0xCD, 'q', '='},  // lines
    {0xDA, 'l', '+'},  {0xC9, 'l', '+'},  {0xD5, 'l', '+'},  {0xD6, 'l', '+'},  // corners
    {0xBF, 'k', '+'},  {0xBB, 'k', '+'},  {0xB7, 'k', '+'},  {0xB8, 'k', '+'},
    {0xC0, 'm', '+'},  {0xC8, 'm', '+'},  {0xD3, 'm', '+'},  {0xD4, 'm', '+'},
    {0xD9, 'j', '+'},  {0xBC, 'j', '+'},  {0xBD, 'j', '+'},  {0xBE, 'j', '+'},
    {0xC3, 't', '+'},  {0xCC, 't', '+'},  {0xC6, 't', '+'},  {0xC7, 't', '+'},  // tees
    {0xB4, 'u', '+'},  {0xB9, 'u', '+'},  {0xB5, 'u', '+'},  {0xB6, 'u', '+'},
    {0xC1, 'v', '+'},  {0xCA, 'v', '+'},  {0xCF, 'v', '+'},  {0xD0, 'v', '+'},
    {0xC2, 'w', '+'},  {0xCB, 'w', '+'},  {0xD1, 'w', '+'},  {0xD2, 'w', '+'},
    {0xC5, 'n', '+'},  {0xCE, 'n', '+'},  {0xD7, 'n', '+'},  {0xD8, 'n', '+'},  // crossings
    {0xF8, 'f', 'o'},  {0xF1, 'g', '+'},  {0xF2, 'z', '>'},  {0xF3, 'y', '<'},  // degree, plus-minus, >=, <=
    {0xE3, '{', 'n'},  {0x9C, '}', 'L'},  {0xF9, '~', '.'},  {0xFA, '~', '.'},  {0x07, '~', '*'},
    {0xFF, 0, ' '},  // no-break space
};
constexpr char Unknown = '?';

// Bytes a terminal takes as controls, not characters: C0, DEL and C1.
bool safe(std::string_view bytes) {
    if (bytes.empty()) return false;
    for (unsigned char byte : bytes)
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) return false;
    return true;
}

// What the terminal sends for VT100 alternate character `wanted`, or 0.
char alternateFor(std::string_view pairs, char wanted) {
    for (std::size_t at = 0; at + 1 < pairs.size(); at += 2)
        if (pairs[at] == wanted && safe(pairs.substr(at + 1, 1))) return pairs[at + 1];
    return 0;
}

}  // namespace

GlyphTable utf8Glyphs() {
    GlyphTable table;
    for (int code = 0; code < 256; ++code) appendUtf8(table[code].bytes, cp437Glyph(static_cast<std::uint8_t>(code)));
    return table;
}

GlyphTable localGlyphs(const CharacterEncoder& encode, std::string_view alternatePairs) {
    GlyphTable table;
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = table[code];
        const char32_t character = cp437Glyph(static_cast<std::uint8_t>(code));
        if (character >= 0x20 && character < 0x7F) {
            glyph.bytes = std::string(1, static_cast<char>(character));
            continue;
        }
        if (std::string own = encode(character); safe(own)) {
            glyph.bytes = std::move(own);
            continue;
        }
        glyph.bytes = std::string(1, Unknown);
        for (const Drawing& drawing : Drawings) {
            if (drawing.code != code) continue;
            const char alternate = drawing.alternate != 0 ? alternateFor(alternatePairs, drawing.alternate) : 0;
            glyph.bytes = std::string(1, alternate != 0 ? alternate : drawing.ascii);
            glyph.alternate = alternate != 0;
        }
    }
    return table;
}

GlyphTable asciiGlyphs(std::string_view alternatePairs) {
    std::string asciiPairs;
    for (std::size_t at = 0; at + 1 < alternatePairs.size(); at += 2)
        if (static_cast<unsigned char>(alternatePairs[at + 1]) < 0x80) asciiPairs += alternatePairs.substr(at, 2);
    return localGlyphs([](char32_t) { return std::string(); }, asciiPairs);
}

}  // namespace platform
