/*
 * Decides which links on a PDF page can be kept on the movie's slide and turns each kept one into
 * a SlideLink. Its rectangle becomes fractions of the slide with the top at zero. Its action
 * becomes a slide number, a next, previous or last move, or a URL with a target window. Web and
 * mail URLs pass, relative file paths only when they stay inside the presentation's folder, and
 * '#' names only when they match a known slide name. Any other link yields no SlideLink but a
 * reason, which DroppedLinkLine puts into a readable message line.
 */
#include "export/PageLinks.h"

#include "base/TextFormat.h"

#include <algorithm>
#include <cctype>

namespace slidewell {

namespace {

std::string Lower(std::string s)
{
    // Lowers the string byte by byte.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The scheme of an absolute URI in lower case, empty for a relative one.
std::string SchemeOf(const std::string& uri)
{
    // Only the text before the first colon can be a scheme. It must start with a letter and hold
    // only letters, digits, '+', '-' and '.', so 'C:\x' gives 'c', while 'a b:c' and ':x' give
    // none.
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0])))
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(uri[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return Lower(uri.substr(0, colon));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    // -1 marks a character that is not a hex digit.
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        int high = 0, low = 0;
        // A '%' is decoded only when followed by two hex digits, so '%2E' gives '.'. Any other '%'
        // is copied as it is.
        if (s[i] == '%' && i + 2 < s.size() && (high = HexValue(s[i + 1])) >= 0 && (low = HexValue(s[i + 2])) >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Whether a relative path stays in the presentation's folder: it never
// climbs above it and names no other root.
bool StaysInFolder(const std::string& encodedPath)
{
    // The query and fragment are cut off, and the path is decoded before it is checked, so
    // '%2e%2e/x' counts as '../x'.
    const std::string path = PercentDecoded(encodedPath.substr(0, encodedPath.find_first_of("?#")));
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    int depth = 0;
    std::size_t start = 0;
    // The <= lets the part after the last separator be counted too. Both '/' and '\' separate
    // parts, and empty and '.' parts do not change the depth.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        // A path that goes above the folder is refused even if it comes back later: 'a/../../b'
        // fails at the second '..'.
        if (depth < 0)
            return false;
        start = end + 1;
    }
    // The path must end inside the folder: 'docs/a.pdf' gives depth 2 and passes, while '.' and
    // 'a/..' give 0 and are refused.
    return depth > 0;
}

bool HasControlCharacters(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

std::optional<SlideLink> ToSlide(SlideLink link, int slide, int count, std::string& reason)
{
    // Slides count from 1, so a number outside 1..count is refused with the reason set.
    if (slide < 1 || slide > count) {
        reason = FormatText("the presentation has no slide %d.", slide);
        return std::nullopt;
    }
    link.kind = SlideLink::Kind::Slide;
    link.slide = slide;
    return link;
}

std::optional<SlideLink> ToUrl(SlideLink link, const std::string& url, const char* target)
{
    link.kind = SlideLink::Kind::Url;
    link.url = url;
    link.target = target;
    return link;
}

std::optional<SlideLink> MapUri(const SlideLink& area, const std::string& uri, const PageLinkContext& context,
                                std::string& reason)
{
    // The checks run in order, so the reason names the first test that fails.
    if (uri.size() > kMostLinkBytes) {
        reason = FormatText("links longer than %d bytes are not kept.", int(kMostLinkBytes));
        return std::nullopt;
    }
    if (HasControlCharacters(uri)) {
        reason = "the link holds control characters.";
        return std::nullopt;
    }
    // A '#name' link points to the slide whose name, once decoded, is in the context's list. Its
    // slide number is its place in that list plus one.
    if (!uri.empty() && uri[0] == '#') {
        const std::string name = PercentDecoded(uri.substr(1));
        const auto& names = context.slideNames;
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) {
            reason = "no slide of that name is known.";
            return std::nullopt;
        }
        return ToSlide(area, int(found - names.begin()) + 1, context.slideCount, reason);
    }
    const std::string scheme = SchemeOf(uri);
    if (scheme == "http" || scheme == "https")
        return ToUrl(area, uri, "_blank");
    // The mail program opens; the movie's own window stays.
    if (scheme == "mailto")
        return ToUrl(area, uri, "");
    // With no scheme this is a relative reference, kept only when it stays inside the folder.
    if (scheme.empty()) {
        if (StaysInFolder(uri))
            return ToUrl(area, uri, "_blank");
        reason = "the file lies outside the presentation's folder.";
        return std::nullopt;
    }
    // file: URLs are refused whatever their path.
    if (scheme == "file") {
        reason = "the file lies outside the presentation's folder.";
        return std::nullopt;
    }
    if (scheme == "javascript" || scheme == "vbscript")
        reason = "script links could run code in the viewer's browser.";
    else if (scheme == "data")
        reason = "data: links are not kept.";
    else
        reason = "the movie opens no " + scheme + ": links.";
    return std::nullopt;
}

} // namespace

std::optional<SlideLink> MapPageLink(const PageLink& link, const PageLinkContext& context, std::string& reason)
{
    SlideLink area;
    // PDF y grows upward, so the top edge is one minus the larger y. For example, on a 720x540
    // page, y1=500 and y2=400 give top 0.074 and bottom 0.259. The corners may come in either
    // order, and every edge is clamped to 0..1.
    if (context.pageWidth > 0 && context.pageHeight > 0) {
        area.left = std::clamp(std::min(link.x1, link.x2) / context.pageWidth, 0.0, 1.0);
        area.right = std::clamp(std::max(link.x1, link.x2) / context.pageWidth, 0.0, 1.0);
        area.top = std::clamp(1 - std::max(link.y1, link.y2) / context.pageHeight, 0.0, 1.0);
        area.bottom = std::clamp(1 - std::min(link.y1, link.y2) / context.pageHeight, 0.0, 1.0);
    }
    // An area of no width or height is refused, as when the rectangle lies wholly beside the page
    // after clamping. The negated comparisons also catch NaN.
    if (!(area.right > area.left) || !(area.bottom > area.top)) {
        reason = "its area lies outside the slide.";
        return std::nullopt;
    }
    switch (link.action) {
    case PageLink::Action::Uri:
        return MapUri(area, link.text, context, reason);
    case PageLink::Action::Page:
        return ToSlide(area, link.page, context.slideCount, reason);
    case PageLink::Action::NamedDestination:
        reason = "its destination is not in the presentation.";
        return std::nullopt;
    case PageLink::Action::Named: {
        // The viewer's named page moves are kept; FirstPage becomes slide 1 and is checked like
        // any slide number.
        SlideLink moved = area;
        if (link.text == "NextPage")
            moved.kind = SlideLink::Kind::Next;
        else if (link.text == "PrevPage")
            moved.kind = SlideLink::Kind::Previous;
        else if (link.text == "LastPage")
            moved.kind = SlideLink::Kind::Last;
        else if (link.text == "FirstPage")
            return ToSlide(area, 1, context.slideCount, reason);
        else {
            reason = "the movie has no viewer action " + link.text + ".";
            return std::nullopt;
        }
        return moved;
    }
    case PageLink::Action::File:
        // A link that opens a file must pass the same length, control-character, scheme and folder
        // tests as a relative URI.
        if (link.text.size() <= kMostLinkBytes && !HasControlCharacters(link.text) && SchemeOf(link.text).empty()
            && StaysInFolder(link.text))
            return ToUrl(area, link.text, "_blank");
        reason = "the file lies outside the presentation's folder.";
        return std::nullopt;
    case PageLink::Action::Other:
        break;
    }
    reason = "the movie cannot do what the link does.";
    return std::nullopt;
}

std::string DroppedLinkLine(int slide, int number, const PageLink& link, const std::string& reason)
{
    // Enough of the text to recognise it, never a whole long one.
    constexpr std::size_t kShown = 60;
    // The text is cut to about 60 bytes and followed by "...".
    std::string shown = link.text;
    if (shown.size() > kShown) {
        std::size_t cut = kShown;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut never splits a character.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown = shown.substr(0, cut) + "...";
    }
    for (char& c : shown) {
        // Control bytes become '?' so the message stays on one line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    const std::string what = shown.empty() ? "" : " (" + shown + ")";
    return FormatText("Slide %d, link %d", slide, number) + what + " is not in the movie: " + reason;
}

} // namespace slidewell
