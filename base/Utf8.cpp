/*
 * Measures UTF-8 text by whole characters: each step takes one well-formed sequence, or a single
 * byte when a sequence is malformed or cut off, so text can be cut without splitting a character.
 */
#include "base/Utf8.h"

#include <vector>

namespace slidewell {

std::size_t Utf8CharLength(std::string_view text, std::size_t pos)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 < 0x80)
        return 1;
    else if (b0 >= 0xC2 && b0 <= 0xDF)
        need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else
        return 1;
    // The need bytes after pos must all lie inside the text.
    if (pos + need >= text.size())
        return 1;
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        // Only the second byte has a narrowed range; later ones take 80 to BF.
        const unsigned char l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (b < l || b > h)
            return 1;
    }
    return need + 1;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes)
{
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t next = pos + Utf8CharLength(text, pos);
        // Stops before the character that would pass maxBytes; e.g. "aé" with maxBytes 2 gives 1.
        if (next > maxBytes)
            break;
        end = pos = next;
    }
    return end;
}

std::size_t Utf8OffsetFromEnd(std::string_view text, std::size_t n)
{
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos))
        starts.push_back(pos);
    // E.g. on "aé", n of 1 gives 1, where é starts; n of 2 or more gives 0.
    if (n >= starts.size())
        return 0;
    return starts[starts.size() - n];
}

std::size_t FileNameOffset(std::string_view path)
{
    // "/" never occurs inside a UTF-8 sequence, so a byte search is a character search.
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace slidewell
