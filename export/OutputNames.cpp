#include "export/OutputNames.h"

#include "base/TextFormat.h"
#include "base/Utf8.h"

#include <QString>

namespace slidewell {
namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// Whitespace is ASCII and never part of a multibyte character, so trimming
// by bytes is trimming by characters.
void Trim(std::string& s)
{
    std::size_t b = 0;
    while (b < s.size() && IsSpace(s[b]))
        ++b;
    std::size_t e = s.size();
    while (e > b && IsSpace(s[e - 1]))
        --e;
    s = s.substr(b, e - b);
}

bool IsReplaced(char c)
{
    switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        // Control characters (vertical tab, line breaks, NUL) cannot
        // stand in a file name either.
        return static_cast<unsigned char>(c) <= 31;
    }
}

// Keeps the first kMaxTitleNameBytes bytes, ending on a whole character.
void Cut(std::string& s)
{
    s.resize(Utf8PrefixLength(s, kMaxTitleNameBytes));
}

void Clean(std::string& s)
{
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t n = Utf8CharLength(s, pos);
        if (n == 1 && IsReplaced(s[pos]))
            s[pos] = '_';
        pos += n;
    }
}

bool IsValidUtf8(const std::string& s)
{
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t n = Utf8CharLength(s, pos);
        if (n == 1 && static_cast<unsigned char>(s[pos]) >= 0x80)
            return false;
        pos += n;
    }
    return true;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (IsValidUtf8(a) && IsValidUtf8(b))
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
    // Invalid text keeps its bytes; only ASCII letters fold.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

void MakeNamesFromTitles(std::vector<std::string>& titles)
{
    for (std::string& t : titles)
        Trim(t);
    for (std::string& t : titles) {
        Clean(t);
        Cut(t);
        Trim(t);
    }
    int untitled = 0;
    for (std::string& t : titles) {
        Trim(t);
        if (t.empty())
            t = FormatText("(untitled_%d)", ++untitled);
    }
    for (std::size_t k = 0; k + 1 < titles.size(); ++k) {
        int counter = 1;
        bool copies = false;
        for (std::size_t j = k + 1; j < titles.size(); ++j) {
            if (EqualIgnoringCase(titles[j], titles[k])) {
                copies = true;
                ++counter;
                titles[j] = FormatText("%s_%d", titles[j].c_str(), counter);
            }
        }
        if (copies)
            titles[k] += "_1";
    }
}

} // namespace slidewell
