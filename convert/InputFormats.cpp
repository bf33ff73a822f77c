/*
 * Matches file names against the extensions in kPresentationExtensions, ignoring ASCII case, and
 * renders that list both as dialog patterns and as readable text, each in the list's order.
 */
#include "convert/InputFormats.h"

namespace slidewell {

std::size_t PresentationExtensionLength(std::string_view fileName)
{
    for (std::string_view ext : kPresentationExtensions) {
        const std::size_t n = ext.size() + 1;
        // A match needs at least one character before the dot. For "Deck.ABC" and an entry "abc",
        // n is 4, the size 8 exceeds it and index 4 is the dot, so 4 is returned.
        if (fileName.size() <= n || fileName[fileName.size() - n] != '.')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < ext.size() && same; ++i) {
            char c = fileName[fileName.size() - ext.size() + i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == ext[i];
        }
        if (same)
            return n;
    }
    return 0;
}

std::string PresentationPatterns()
{
    std::string lower, upper;
    for (std::string_view ext : kPresentationExtensions) {
        lower += " *.";
        upper += " *.";
        lower += ext;
        for (char c : ext)
            upper += char(c - 'a' + 'A');
    }
    // Only the lower half's leading space is dropped; the upper half's leading space separates the
    // two halves.
    return lower.substr(1) + upper;
}

std::string PresentationExtensionList()
{
    std::string out;
    for (std::string_view ext : kPresentationExtensions) {
        if (!out.empty())
            out += ' ';
        out += '.';
        out += ext;
    }
    return out;
}

} // namespace slidewell
